// The host installs the back-end: no native one on these systems.
#include "platform/NativeBackend.h"

#include "platform/Backend.h"

namespace platform {

std::unique_ptr<Backend> MakeNativeBackend() { return nullptr; }

}  // namespace platform
