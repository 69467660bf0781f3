// The versions of the host and of its module.
#include "host/session/HostVersion.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/Paths.h"
#include "platform/VersionResource.h"

namespace hostsession {

// The host's version is the constant EVALON_HOST_VERSION, while the module's is unpacked from the
// version block of its file. ModuleVersion answers every failure with an empty string, which
// VersionText turns into words.
std::string HostVersion() { return EVALON_HOST_VERSION; }

std::string ModuleVersion(const std::string& modulePath) {
  const std::string path = platform::FromNativePath(modulePath);
  const std::uint32_t size = platform::GetFileVersionInfoSize(path);
  if (size == 0) return {};
  std::vector<std::uint8_t> block(size);
  const void* value = nullptr;
  std::uint32_t length = 0;
  // The length is tested before the fields are read, so an entry shorter than the fixed
  // information is never unpacked.
  if (!platform::GetFileVersionInfo(path, size, block.data()) ||
      !platform::VerQueryValue(block.data(), "\\", &value, &length) || length < platform::kFixedFileInfoSize)
    return {};
  const platform::FixedFileInfo info = platform::ReadFixedFileInfo(value);
  // Each 32-bit half packs two 16-bit numbers, high word first: 0x00010002 and 0x00020038 give
  // 1.2.2.56.
  return std::to_string(info.fileVersionMS >> 16) + '.' + std::to_string(info.fileVersionMS & 0xFFFF) + '.' +
         std::to_string(info.fileVersionLS >> 16) + '.' + std::to_string(info.fileVersionLS & 0xFFFF);
}

std::string VersionText(const std::string& modulePath) {
  const std::string module = ModuleVersion(modulePath);
  const std::string name = std::filesystem::path(modulePath).filename().string();
  return "evalon-host " + HostVersion() + '\n' + name + ' ' +
         (module.empty() ? std::string("(no version information)") : module) + " (" + modulePath + ")\n";
}

}  // namespace hostsession
