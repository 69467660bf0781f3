// Finding a function beside a known one on Windows: the module (DLL) that
// holds the known address, without a reference of our own, and its export
// table, which holds only that DLL's own functions. The known address must be
// the DLL's own, as the caller's import table holds it: the address of the
// jump stub a module links in for an import it did not declare dllimport lies
// in the module itself, and that module's exports are not the host's.
#include "platform/SharedLibrary.h"

#include "platform/win32/WindowsApi.h"

namespace platform {

void* FunctionBeside(const void* known, const char* name) {
  constexpr DWORD kByAddress =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  HMODULE module = nullptr;
  if (known == nullptr || name == nullptr ||
      !GetModuleHandleExA(kByAddress, static_cast<LPCSTR>(known), &module))
    return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(module, name));
}

}  // namespace platform
