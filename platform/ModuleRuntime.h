// What a module that links the C++ runtime into its own file needs before
// it throws its first exception. Evalon.dll calls this as it is loaded.
//
// On Windows, the runtime linked into a DLL registers the DLL's exception
// tables with the process's shared runtime when one is loaded already
// (libgcc_s_dw2-1.dll, which a host built with MinGW brings, as the host
// stand-in and the tests do), and the DLL's own copy, which its throws use,
// then finds none: every exception would end the process. This registers
// them with the DLL's own copy as well. Where there is no shared runtime (a
// host of another make) and on other systems it does nothing. Never fails,
// never throws.
#pragma once

#include "platform/Export.h"

namespace platform {

EVALON_PLATFORM_API void PrepareModuleRuntime() noexcept;

}  // namespace platform
