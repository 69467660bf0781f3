// The module's place, the host's home and the names of the value scales.
#include "host/session/HostOptions.h"

#include <filesystem>
#include <system_error>

#include "platform/Paths.h"
#if defined(_WIN32)
#include "platform/win32/WindowsApi.h"
#include "support/Text1251.h"
#endif

namespace hostsession {
namespace {

// The host executable's name inside its home (only its folder matters).
constexpr const char* kHostProgram = "evalon-host";

}  // namespace

#if defined(_WIN32)

namespace {

// The home said to the module, which carries a platform of its own.
std::string& SaidHome() {
  static std::string path;
  return path;
}

}  // namespace

// The module asks the program where the host is (platform/win32/Paths.cpp).
extern "C" __declspec(dllexport) const char* EvalonHostExecutable() { return SaidHome().c_str(); }

// Paths on Windows are the ANSI API's (1251), as the module's.
std::string ModuleBesideProgram() {
  char self[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return EVALON_MODULE_FILE;
  const std::string path(self, n);
  return path.substr(0, path.find_last_of("\\/:") + 1) + EVALON_MODULE_FILE;
}

void SetHostHome(const std::string& dir) {
  std::string executable;
  if (!dir.empty()) {
    const std::string home = support::FromUtf8(dir);
    char full[MAX_PATH + 1] = {};
    const DWORD n = GetFullPathNameA(home.c_str(), MAX_PATH, full, nullptr);
    executable = (n > 0 && n < MAX_PATH ? std::string(full, n) : home);
    if (executable.back() != '\\' && executable.back() != '/') executable += '\\';
    executable += std::string(kHostProgram) + ".exe";
  }
  platform::SetHostExecutablePath(executable);
  SaidHome() = executable;
}

#else

std::string ModuleBesideProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return EVALON_MODULE_FILE;
  return (self.parent_path() / EVALON_MODULE_FILE).string();
}

void SetHostHome(const std::string& dir) {
  if (dir.empty()) {
    platform::SetHostExecutablePath("");
    return;
  }
  std::error_code ec;
  std::filesystem::path home = std::filesystem::absolute(dir, ec);
  if (ec) home = dir;
  platform::SetHostExecutablePath(
      platform::FromNativePath((home.lexically_normal() / kHostProgram).string()));
}

#endif

std::optional<int> ValueScaleNamed(std::string_view name) {
  for (std::size_t code = 0; code < kValueScaleNames.size(); ++code)
    if (kValueScaleNames[code] == name) return static_cast<int>(code);
  return std::nullopt;
}

}  // namespace hostsession
