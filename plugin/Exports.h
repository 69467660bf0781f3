// The eight exports of the module, by name: what the host's loader resolves
// and calls. One truth of the ABI for the module (module/Evalon.cpp) and the
// host stand-in (host/loader).
//
// Every export is extern "C", stdcall on 32-bit x86 (one 32-bit slot per
// argument, removed by the callee; the host shell object is pointer-sized), and
// never lets an exception out. A Boolean result is one byte, 1 for true.
// Arguments the module does not read are named `unused` below; the host may
// put anything there.
#pragma once

#include <cstdint>

#include "plugin/CallConv.h"
#include "plugin/HostShell.h"

namespace exports {
using InitializeFn = std::uint8_t(EVALON_STDCALL*)(std::uint32_t unused, HostShellObject* shell,
                                                   std::uint32_t unused3, std::uint32_t unused4);
using StartEventFn = std::uint8_t(EVALON_STDCALL*)(std::uint32_t window, std::uint32_t unused2,
                                                   std::uint32_t unused3, std::uint32_t process);
using StopEventFn = void(EVALON_STDCALL*)(std::uint32_t window);
using ChangeEventFn = void(EVALON_STDCALL*)(std::uint32_t window, std::uint32_t process);
using ShutdownFn = void(EVALON_STDCALL*)(std::uint32_t unused);
using ProcessParamsFn = std::int32_t(EVALON_STDCALL*)(std::uint32_t, std::uint32_t, std::uint32_t);
using PrintProcessFn = void(EVALON_STDCALL*)(std::uint32_t, std::uint32_t, std::uint32_t,
                                             std::uint32_t, std::uint32_t, std::uint32_t);

inline constexpr const char* kInitialize = "WPluginInitialize";
inline constexpr const char* kStartEvent = "WProcessStartEvent";
inline constexpr const char* kStopEvent = "WProcessStopEvent";
inline constexpr const char* kChangeEvent = "WProcessChangeEvent";
inline constexpr const char* kShutdown = "WPluginShutdown";
inline constexpr const char* kLoadParams = "WPluginLoadProcessParams";
inline constexpr const char* kSaveParams = "WPluginSaveProcessParams";
inline constexpr const char* kPrintProcess = "WPluginPrintProcess";
}  // namespace exports

EVALON_EXPORT std::uint8_t EVALON_STDCALL WPluginInitialize(std::uint32_t, HostShellObject* shell,
                                                            std::uint32_t, std::uint32_t);
EVALON_EXPORT std::uint8_t EVALON_STDCALL WProcessStartEvent(std::uint32_t window, std::uint32_t,
                                                             std::uint32_t,
                                                             std::uint32_t process);
EVALON_EXPORT void EVALON_STDCALL WProcessStopEvent(std::uint32_t window);
EVALON_EXPORT void EVALON_STDCALL WProcessChangeEvent(std::uint32_t window,
                                                      std::uint32_t process);
EVALON_EXPORT void EVALON_STDCALL WPluginShutdown(std::uint32_t);
EVALON_EXPORT std::int32_t EVALON_STDCALL WPluginLoadProcessParams(std::uint32_t, std::uint32_t,
                                                                   std::uint32_t);
EVALON_EXPORT std::int32_t EVALON_STDCALL WPluginSaveProcessParams(std::uint32_t, std::uint32_t,
                                                                   std::uint32_t);
EVALON_EXPORT void EVALON_STDCALL WPluginPrintProcess(std::uint32_t, std::uint32_t, std::uint32_t,
                                                      std::uint32_t, std::uint32_t,
                                                      std::uint32_t);
