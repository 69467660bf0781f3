// Functions of the shared libraries already loaded into the process, found
// by name at run time: how a module reaches an optional function of a host
// library, one that an older host does not have and that the module must
// therefore not import.
#pragma once

#include "platform/Export.h"

namespace platform {

// The address of the function `name` exported by the shared library that
// holds the address `known` (a function the module imports from it, declared
// EVALON_IMPORTED so that its address is the library's own), or
// null when that library has no such export, or `known` lies in no library.
// Never throws; looks nothing up in any other library.
EVALON_PLATFORM_API void* FunctionBeside(const void* known, const char* name);

}  // namespace platform
