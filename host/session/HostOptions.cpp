// The module's place, the host's home and the names of the value scales.
#include "host/session/HostOptions.h"

#include <filesystem>
#include <system_error>

#include "platform/Paths.h"

namespace hostapp {
namespace {

// The host executable's name inside its home (only its folder matters).
constexpr const char* kHostProgram = "evalon-host";

}  // namespace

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

std::optional<int> ValueScaleNamed(std::string_view name) {
  for (std::size_t code = 0; code < kValueScaleNames.size(); ++code)
    if (kValueScaleNames[code] == name) return static_cast<int>(code);
  return std::nullopt;
}

}  // namespace hostapp
