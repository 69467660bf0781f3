// One named section of an ELF file, read from the file (internal to
// platform/): where the build puts a module's version resource on systems
// whose binaries are ELF files. Little-endian ELF files of 32 and 64 bits;
// files with more sections than the header can count are understood.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

// 0 with the section's contents in contents (empty for a section without
// bytes in the file), or an errno value: that of opening the file, ENOEXEC
// for a file that is no little-endian ELF file (or is cut short), ENODATA
// for one without the section, EFBIG for a section over a gigabyte.
std::uint32_t ReadElfSection(const std::string& nativePath, std::string_view section,
                             std::vector<std::uint8_t>& contents);

}  // namespace platform::detail
