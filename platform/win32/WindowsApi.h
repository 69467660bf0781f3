// <windows.h> for the Windows bodies of the platform layer and the host
// stand-in: the ANSI API, without min/max macros, and without the macros
// that would rename our own functions of the same names (the platform's
// MessageBox and version functions, the store's CreateProcess). Code that
// means the system's function calls it by its ANSI name (::MessageBoxA).
#pragma once

// The platform's own names of the message box values (MB_OK, IDOK, ...)
// must be declared before the system's macros of the same names exist;
// after this header those names are the macros, of the same values.
#include "platform/Dialogs.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// The common controls, after the declarations they build on.
#include <commctrl.h>
// The shell's command-line splitter (the host's wide arguments).
#include <shellapi.h>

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
// winbase.h's Yield is an empty macro (a leftover of 16-bit Windows).
#undef Yield
