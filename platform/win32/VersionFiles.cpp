// The file version functions of platform/VersionResource.h on Windows: the
// system's own (version.dll), which read the VERSIONINFO resource that
// windres puts into a module. The ANSI query gives texts in the code page
// of the process, 1251; the last error is the system's.
#include "platform/VersionResource.h"

#include <string>

#include "platform/win32/WindowsApi.h"

namespace platform {

std::uint32_t GetFileVersionInfoSize(const std::string& path) {
  DWORD unused = 0;
  return ::GetFileVersionInfoSizeA(path.c_str(), &unused);
}

bool GetFileVersionInfo(const std::string& path, std::uint32_t size, void* data) {
  return ::GetFileVersionInfoA(path.c_str(), 0, size, data) != FALSE;
}

bool VerQueryValue(void* block, std::string_view subBlock, const void** value,
                   std::uint32_t* length) {
  if (block == nullptr) return false;
  const std::string path(subBlock);
  void* found = nullptr;
  UINT size = 0;
  if (!::VerQueryValueA(block, path.c_str(), &found, &size) || found == nullptr) return false;
  *value = found;
  *length = size;
  return true;
}

}  // namespace platform
