// Finding a function beside a known one: the dynamic loader names the
// library that holds the known address; a handle to that library (already
// loaded, so no new load) answers the name, and the answer must lie in that
// same library.
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

void* FunctionBeside(const void* known, const char* name) {
  Dl_info info{};
  if (known == nullptr || name == nullptr || dladdr(known, &info) == 0 || info.dli_fname == nullptr)
    return nullptr;
  void* library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  void* function = dlsym(library, name);
  dlclose(library);  // the library stays: NOLOAD only added a reference
  // dlsym also searches the library's own dependencies: keep only a
  // function of the library itself.
  Dl_info found{};
  if (function == nullptr || dladdr(function, &found) == 0 || found.dli_fbase != info.dli_fbase)
    return nullptr;
  return function;
}

}  // namespace platform
