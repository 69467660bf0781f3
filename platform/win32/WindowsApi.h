// <windows.h> for the Windows bodies of the platform layer and the host
// stand-in: the ANSI API, without min/max macros, and without the macros
// that would rename our own functions of the same names (the platform's
// MessageBox and version functions, the store's CreateProcess). Code that
// means the system's function calls it by its ANSI name (::MessageBoxA).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef MessageBox
#undef GetFileVersionInfo
#undef GetFileVersionInfoSize
#undef VerQueryValue
#undef CreateProcess
#undef DrawText
#undef GetMessage
#undef PostMessage
#undef SendMessage
#undef LoadLibrary
