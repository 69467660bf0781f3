// A module's C++ runtime needs nothing of its own here.
#include "platform/ModuleRuntime.h"

namespace platform {

void PrepareModuleRuntime() noexcept {}

}  // namespace platform
