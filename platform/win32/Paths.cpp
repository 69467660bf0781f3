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
#include <string>

#include "support/Text1251.h"

namespace platform {

namespace {

std::mutex hostPathMutex;
std::string hostPathOverride;  // empty: the process's own file

// Wide text in the ANSI code page; exact false when a character has none.
std::string ToAnsi(const std::wstring& wide, bool& exact) {
  exact = true;
  if (wide.empty()) return {};
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, &usedDefault);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, &usedDefault);
  exact = n > 0 && usedDefault == FALSE;
  return out;
}

std::wstring FromUtf8Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// The short form of the longest leading part of path that exists, with the
// rest as it is; empty when the system gives none.
std::wstring ShortForm(const std::wstring& path) {
  for (std::size_t end = path.size(); end != std::wstring::npos && end > 0;
       end = path.find_last_of(L"\\/", end - 1)) {
    const std::wstring head = path.substr(0, end);
    const DWORD n = GetShortPathNameW(head.c_str(), nullptr, 0);
    if (n == 0) continue;
    std::wstring shortHead(n, L'\0');
    const DWORD got = GetShortPathNameW(head.c_str(), shortHead.data(), n);
    if (got == 0 || got >= n) continue;
    shortHead.resize(got);
    return shortHead + path.substr(end);
  }
  return {};
}

// A wide path in the ANSI code page, in its short form where the long one
// cannot be spelled.
std::string SpelledWide(const std::wstring& wide, bool& exact) {
  std::string ansi = ToAnsi(wide, exact);
  if (exact) return ansi;
  const std::wstring shortForm = ShortForm(wide);
  if (shortForm.empty()) return ansi;
  bool shortExact = false;
  std::string shortAnsi = ToAnsi(shortForm, shortExact);
  if (!shortExact) return ansi;
  exact = true;
  return shortAnsi;
}

// The file name of a loaded module (nullptr: the process's executable), in
// the ANSI code page, from the wide API so that a folder the code page
// cannot spell is given by its short name; empty on failure.
std::string ModuleFileName(HMODULE module, bool& exact) {
  exact = false;
  std::wstring buffer(32768, L'\0');
  const DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return {};
  buffer.resize(n);
  return SpelledWide(buffer, exact);
}

std::string ModuleFileName(HMODULE module) {
  bool exact = false;
  return ModuleFileName(module, exact);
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

bool HostExecutablePathExact() {
  {
    std::lock_guard lock(hostPathMutex);
    if (!hostPathOverride.empty()) return true;
  }
  using HostExecutableFn = const char* (*)();
  if (const auto said = reinterpret_cast<HostExecutableFn>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), kHostExecutableExport)))) {
    const char* path = said();
    if (path != nullptr && path[0] != '\0') return true;
  }
  bool exact = false;
  ModuleFileName(nullptr, exact);
  return exact;
}

std::string SpelledPath(std::string_view utf8Path, bool& exact) {
  return SpelledWide(FromUtf8Wide(utf8Path), exact);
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
