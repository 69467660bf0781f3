// On Windows the system's windows are the Win32 back-end's.
#include "platform/NativeBackend.h"

#include "platform/win32/Win32Backend.h"

namespace platform {

std::unique_ptr<Backend> MakeNativeBackend() { return std::make_unique<win32::Win32Backend>(); }

}  // namespace platform
