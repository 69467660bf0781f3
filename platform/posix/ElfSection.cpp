// ELF files: the header, the section headers and one section's bytes.
#include "platform/posix/ElfSection.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/LittleEndian.h"

namespace platform::detail {

namespace {

// Finds one section of a little-endian ELF file by name and copies out its bytes, reading headers
// and names from the stream as they are needed. ReadElfSection opens the stream for an ElfReader,
// whose ReadHeader must succeed before FindSection, because it sets the word size and table
// position that Section relies on. Failures come back as errno values.
struct SectionHeader {
  std::uint32_t name = 0;
  std::uint32_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint32_t link = 0;
};

// A section of this type occupies no bytes in the file, so its size must not lead to a read.
constexpr std::uint32_t kShtNobits = 8;
constexpr std::uint16_t kShnXindex = 0xFFFF;
constexpr std::uint64_t kLargestSection = 0x3FFFFFFF;  // twice of it must fit 32 bits

bool ReadAt(std::ifstream& in, std::uint64_t offset, void* out, std::size_t n) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max())) return false;
  // An earlier short read leaves the stream failed, and a seek on a failed stream does nothing.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
  return in.good() || (in.eof() && static_cast<std::size_t>(in.gcount()) == n);
}

class ElfReader {
 public:
  explicit ElfReader(std::ifstream& in) : in_(in) {}

  // 0, or the errno value that says why the header is unusable.
  std::uint32_t ReadHeader() {
    std::uint8_t ident[64] = {};
    if (!ReadAt(in_, 0, ident, 16)) return ENOEXEC;
    if (std::memcmp(ident, "\x7F" "ELF", 4) != 0 || ident[5] != 1) return ENOEXEC;
    wide_ = ident[4] == 2;
    if (!wide_ && ident[4] != 1) return ENOEXEC;
    const std::size_t headerSize = wide_ ? 64 : 52;
    if (!ReadAt(in_, 0, ident, headerSize)) return ENOEXEC;
    shoff_ = wide_ ? Read64(ident + 40) : Read32(ident + 32);
    shentsize_ = Read16(ident + (wide_ ? 58 : 46));
    shnum_ = Read16(ident + (wide_ ? 60 : 48));
    shstrndx_ = Read16(ident + (wide_ ? 62 : 50));
    if (shoff_ == 0) return ENODATA;
    // Larger entries are accepted: Section steps by shentsize_ but decodes only the 64 or 40 bytes
    // it knows.
    if (shentsize_ < (wide_ ? 64u : 40u)) return ENOEXEC;
    // Many sections: the counts move into section 0.
    if (shnum_ == 0 || shstrndx_ == kShnXindex) {
      SectionHeader zero;
      if (!Section(0, zero)) return ENOEXEC;
      if (shnum_ == 0) shnum_ = zero.size;
      if (shstrndx_ == kShnXindex) shstrndx_ = zero.link;
    }
    return 0;
  }

  // 0 with the section's contents (possibly empty), or an errno value.
  std::uint32_t FindSection(std::string_view wanted, std::vector<std::uint8_t>& contents) {
    SectionHeader names;
    if (shstrndx_ >= shnum_ || !Section(shstrndx_, names)) return ENOEXEC;
    for (std::uint64_t i = 0; i < shnum_; ++i) {
      SectionHeader s;
      if (!Section(i, s)) return ENOEXEC;
      // The first test keeps the subtraction from wrapping. In a 20-byte name table, a name at 16
      // leaves 4 bytes, too few for a 4-letter name and its terminator.
      if (s.name >= names.size || names.size - s.name < wanted.size() + 1) continue;
      std::string name(wanted.size() + 1, '\0');
      if (!ReadAt(in_, names.offset + s.name, name.data(), name.size())) return ENOEXEC;
      // The extra byte has to be the terminator: in a search for .text, the name .text.hot yields
      // a dot there and is passed over.
      if (name.compare(0, wanted.size(), wanted) != 0 || name.back() != '\0') continue;
      if (s.type == kShtNobits || s.size == 0) {
        contents.clear();
        return 0;
      }
      // Refused before the resize, since the size comes straight from the file.
      if (s.size > kLargestSection) return EFBIG;
      contents.resize(static_cast<std::size_t>(s.size));
      return ReadAt(in_, s.offset, contents.data(), contents.size()) ? 0 : ENOEXEC;
    }
    return ENODATA;
  }

 private:
  bool Section(std::uint64_t index, SectionHeader& s) {
    std::uint8_t raw[64] = {};
    if (!ReadAt(in_, shoff_ + index * shentsize_, raw, wide_ ? 64 : 40)) return false;
    s.name = Read32(raw);
    s.type = Read32(raw + 4);
    s.offset = wide_ ? Read64(raw + 24) : Read32(raw + 16);
    s.size = wide_ ? Read64(raw + 32) : Read32(raw + 20);
    s.link = Read32(raw + (wide_ ? 40 : 24));
    return true;
  }

  std::ifstream& in_;
  bool wide_ = false;
  std::uint64_t shoff_ = 0;
  std::uint64_t shentsize_ = 0;
  std::uint64_t shnum_ = 0;
  std::uint64_t shstrndx_ = 0;
};

}  // namespace

std::uint32_t ReadElfSection(const std::string& nativePath, std::string_view section,
                             std::vector<std::uint8_t>& contents) {
  // Opening a stream is not promised to set errno, so a stale value is cleared first and ENOENT
  // stands in when none appears.
  errno = 0;
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return errno != 0 ? static_cast<std::uint32_t>(errno) : ENOENT;
  ElfReader elf(in);
  if (const std::uint32_t error = elf.ReadHeader()) return error;
  return elf.FindSection(section, contents);
}

}  // namespace platform::detail
