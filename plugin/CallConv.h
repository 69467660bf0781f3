// The calling convention and export macros of the binary boundary.
//
// Exports of the module and functions of the host's signal library use the
// platform's standard calling convention where one exists: stdcall on 32-bit
// x86 (arguments pushed right to left, one 32-bit slot each, removed by the
// callee), the ordinary C convention elsewhere.
#pragma once

#if defined(__i386__)
#define EVALON_STDCALL __attribute__((stdcall))
#else
#define EVALON_STDCALL
#endif

#define EVALON_EXPORT extern "C" __attribute__((visibility("default")))
