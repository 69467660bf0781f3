// The file version functions of VersionResource.h where binaries are ELF
// files: the version resource is the contents of the module's own section
// (kVersionSection); errors are errno values in the last-error code.
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/posix/ElfSection.h"
#include "platform/Paths.h"
#include "platform/VersionBlock.h"
#include "platform/VersionResource.h"

namespace platform {

namespace {

using detail::Align4;
using detail::ReadElfSection;
using detail::VersionRootLength;

}  // namespace

std::uint32_t GetFileVersionInfoSize(const std::string& path) {
  std::vector<std::uint8_t> contents;
  const std::uint32_t error = ReadElfSection(NativePath(path), kVersionSection, contents);
  SetLastErrorCode(error);
  if (error != 0 || contents.empty()) return 0;
  return static_cast<std::uint32_t>(2 * Align4(contents.size()));
}

bool GetFileVersionInfo(const std::string& path, std::uint32_t size, void* data) {
  std::vector<std::uint8_t> contents;
  std::uint32_t error = ReadElfSection(NativePath(path), kVersionSection, contents);
  const std::size_t rootLength =
      error == 0 ? VersionRootLength(contents.data(), contents.size()) : 0;
  if (error == 0 && rootLength == 0) error = EBADMSG;
  // The root's bytes, then as many again for the texts VerQueryValue converts.
  if (error == 0 && size < 2 * Align4(rootLength)) error = ENOBUFS;
  if (error != 0) {
    SetLastErrorCode(error);
    return false;
  }
  auto* out = static_cast<std::uint8_t*>(data);
  std::memset(out, 0, size);
  std::memcpy(out, contents.data(), rootLength);
  return true;
}

bool VerQueryValue(void* block, std::string_view subBlock, const void** value,
                   std::uint32_t* length) {
  return detail::QueryVersionBlock(block, subBlock, value, length);
}

}  // namespace platform
