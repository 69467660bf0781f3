// Paths and the last system error on Windows: the ANSI API, whose code page
// is 1251 on the Russian systems the module runs on, so its paths and
// message texts are already in the module's own encoding.
//
// A module that carries its own platform (Evalon.dll) does not share the
// host's override of the host executable's path: it asks the program of
// the process, which says where it is "installed" by exporting
// kHostExecutableExport (a function returning a 1251 path, or null or an
// empty text for its own file). A real host exports nothing of the kind and
// is where its file is.
#include "platform/Paths.h"

#include <windows.h>

#include <mutex>

#include "support/Text1251.h"

namespace platform {

namespace {

std::mutex hostPathMutex;
std::string hostPathOverride;  // empty: the process's own file

// The file name of a loaded module (nullptr: the process's executable),
// at most MAX_PATH characters as the ANSI API gives them; empty on failure.
std::string ModuleFileName(HMODULE module) {
  char buffer[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(module, buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::string(buffer, n);
}

}  // namespace

std::string HostExecutablePath() {
  {
    std::lock_guard lock(hostPathMutex);
    if (!hostPathOverride.empty()) return hostPathOverride;
  }
  using HostExecutableFn = const char* (*)();
  if (const auto said = reinterpret_cast<HostExecutableFn>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), kHostExecutableExport)))) {
    const char* path = said();
    if (path != nullptr && path[0] != '\0') return path;
  }
  return ModuleFileName(nullptr);
}

void SetHostExecutablePath(const std::string& path) {
  std::lock_guard lock(hostPathMutex);
  hostPathOverride = path;
}

std::string ModuleFilePath(const void* addressInModule) {
  HMODULE module = nullptr;
  if (addressInModule == nullptr ||
      !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(addressInModule), &module))
    return {};
  return ModuleFileName(module);
}

std::uint32_t LastErrorCode() { return GetLastError(); }
void SetLastErrorCode(std::uint32_t code) { SetLastError(code); }

std::string SystemErrorText(std::uint32_t code) {
  if (code == 0) return {};
  if (code == kErrorNotRegularFile)
    return "Указанный путь не является обычным файлом (это устройство, канал или сокет)."_w;
  const DWORD saved = GetLastError();
  char buffer[256] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                           sizeof buffer, nullptr);
  SetLastError(saved);
  // The system ends its texts with a line break.
  while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n')) --n;
  return std::string(buffer, n);
}

// The ANSI file functions take 1251 as it is.
std::string NativePath(std::string_view path1251) { return std::string(path1251); }
std::string FromNativePath(std::string_view nativePath) { return std::string(nativePath); }

}  // namespace platform
