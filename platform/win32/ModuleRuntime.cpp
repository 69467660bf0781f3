// The DLL's exception tables, registered with the DLL's own copy of the
// unwinder (platform/ModuleRuntime.h). The tables are the .eh_frame section
// of the DLL's image, found by what it starts with (the section's long name
// lives in the file's string table, which is not loaded): a CIE, its length,
// the id 0 and version 1.
#include "platform/ModuleRuntime.h"

#include <cstdint>
#include <cstring>

#include "platform/win32/WindowsApi.h"

// The unwinder's own registration, linked into the DLL with the runtime.
extern "C" void __register_frame_info(const void* begin, void* object);

namespace platform {

namespace {

// The unwinder's record of one registered table (struct object of libgcc:
// six pointers and a word or two); owned by the unwinder once registered.
alignas(16) unsigned char frameObject[64];

const unsigned char* ExceptionTables() {
  static const char anchor = 0;
  HMODULE self = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          &anchor, &self))
    return nullptr;
  const auto* base = reinterpret_cast<const unsigned char*>(self);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto* section = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
      reinterpret_cast<const unsigned char*>(&nt->OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader);
  for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const unsigned char* data = base + section->VirtualAddress;
    const DWORD size = section->Misc.VirtualSize;
    if (size < 12 || (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0) continue;
    std::uint32_t length = 0, id = 0;
    std::memcpy(&length, data, 4);
    std::memcpy(&id, data + 4, 4);
    if (length >= 8 && length < size && id == 0 && data[8] == 1) return data;
  }
  return nullptr;
}

}  // namespace

void PrepareModuleRuntime() noexcept {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  // Only where the start-up code gave the tables to the shared runtime.
  if (GetModuleHandleA("libgcc_s_dw2-1.dll") == nullptr) return;
  if (const unsigned char* tables = ExceptionTables()) __register_frame_info(tables, frameObject);
}

}  // namespace platform
