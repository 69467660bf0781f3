// The back-end of the system's own windows, for a process that has none
// installed when the platform is first used: a module that carries the
// platform in its own file (Evalon.dll, where a real host shares no
// platform library with its plug-ins) shows its windows this way. On
// Windows that is the Win32 back-end (platform/win32); elsewhere there is
// none, and the host must install one (platform/Backend.h).
#pragma once

#include <memory>

namespace platform {

class Backend;

// A new back-end of the system's windows, or null where the system has none
// of ours.
std::unique_ptr<Backend> MakeNativeBackend();

}  // namespace platform
