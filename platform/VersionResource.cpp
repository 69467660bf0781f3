// Version resources: the block format, and reading it from an ELF section.
#include "platform/VersionResource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/Paths.h"
#include "support/Text1251.h"

namespace platform {

namespace {

constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;
constexpr std::size_t kHeaderSize = 6;  // length, value length, type

// Rounds up to a multiple of 4: 5 becomes 8 and 8 stays 8. Callers pass sizes and offsets from the
// start of the data, so the alignment is relative to the resource, not to memory addresses.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

std::uint16_t Read16(const std::uint8_t* p) {
  // The value is put together byte by byte, so it is little-endian on any host and p needs no
  // alignment. The caller makes sure that the bytes exist.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Read32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a promoted int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t Read64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(Read32(p)) | (static_cast<std::uint64_t>(Read32(p + 4)) << 32);
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Append16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void PadTo4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

std::u16string ToUtf16(std::string_view s1251) {
  std::u16string out;
  out.reserve(s1251.size());
  for (const char c : s1251) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0x80 up index the table, so 0xC0 reads entry 0x40. A zero result, whether an
    // unmapped entry or a zero byte in the input, becomes '?', because a zero unit inside a key or
    // text would end it early for a reader.
    const char16_t cp = b < 0x80 ? char16_t{b} : text::kHighCodePoints[b - 0x80];
    out.push_back(cp == 0 ? u'?' : cp);
  }
  return out;
}

char From16(char16_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  // The reverse of ToUtf16 by linear search: the index of the match plus 0x80 is the byte. A
  // character the table lacks comes back as '?'.
  for (std::size_t i = 0; i < text::kHighCodePoints.size(); ++i)
    if (text::kHighCodePoints[i] != 0 && text::kHighCodePoints[i] == cp)
      return static_cast<char>(0x80 + i);
  return '?';
}

// ---- Building -------------------------------------------------------------

// Appends one block at a 32-bit boundary; children() appends the child
// blocks, each at its own boundary. valueLength is the stored field (bytes
// for binary values, characters for text).
template <typename Children>
void AppendBlock(std::vector<std::uint8_t>& out, std::string_view key, std::uint16_t type,
                 const std::vector<std::uint8_t>& value, std::uint16_t valueLength,
                 Children children) {
  // This padding falls before start, so it counts in the parent's length but not in that of the
  // preceding sibling. FindChild steps over it with Align4.
  PadTo4(out);
  const std::size_t start = out.size();
  // Holds the place of the total length, which is not known until the children have been appended.
  Append16(out, 0);
  Append16(out, valueLength);
  Append16(out, type);
  for (const char16_t c : ToUtf16(key)) Append16(out, static_cast<std::uint16_t>(c));
  // The terminator belongs to the key. For "VS_VERSION_INFO" the header, 15 characters and
  // terminator take 6 + 30 + 2 = 38 bytes, so the value starts at offset 40.
  Append16(out, 0);
  PadTo4(out);
  out.insert(out.end(), value.begin(), value.end());
  children();
  // Must come after children(), so that the length takes in the value, the nested blocks and the
  // padding between them. start is an index and not a pointer, because appending may reallocate
  // the vector.
  Put16(out, start, static_cast<std::uint16_t>(out.size() - start));
}

void NoChildren() {}

std::vector<std::uint8_t> TextValue(std::string_view s1251) {
  std::vector<std::uint8_t> value;
  for (const char16_t c : ToUtf16(s1251)) Append16(value, static_cast<std::uint16_t>(c));
  // The terminator is part of the value and of its stored length: "1.0" gives 8 bytes, that is 4
  // characters.
  Append16(value, 0);
  return value;
}

std::vector<std::uint8_t> FixedValue(const FixedFileInfo& f) {
  std::vector<std::uint8_t> v;
  // The order of this list is the stored layout and has to match the pointer list in
  // ReadFixedFileInfo. Thirteen fields of 4 bytes make kFixedFileInfoSize.
  for (const std::uint32_t field :
       {f.signature, f.strucVersion, f.fileVersionMS, f.fileVersionLS, f.productVersionMS,
        f.productVersionLS, f.fileFlagsMask, f.fileFlags, f.fileOS, f.fileType, f.fileSubtype,
        f.fileDateMS, f.fileDateLS})
    Append32(v, field);
  return v;
}

// ---- Reading blocks -------------------------------------------------------

struct Block {
  // The offsets count from the start of the data, not of this block. After a successful ParseBlock
  // value and valueEnd do not pass end, but children can lie up to 3 bytes beyond it, which
  // FindChild takes as having no children.
  std::size_t start = 0;
  std::size_t end = 0;  // start + total length
  std::uint16_t valueLength = 0;
  std::uint16_t type = 0;
  std::u16string key;
  std::size_t value = 0;     // offset of the value
  std::size_t valueEnd = 0;  // offset past the value (within the block)
  std::size_t children = 0;  // offset of the first child
};

// The block at start inside data[0, limit); false when it does not fit.
bool ParseBlock(const std::uint8_t* data, std::size_t limit, std::size_t start, Block& b) {
  if (start + kHeaderSize > limit) return false;
  const std::size_t length = Read16(data + start);
  // The lower bound also guarantees progress: a block of length 0 would keep FindChild at the same
  // offset forever. For a child, limit is the parent's end, so a child cannot reach out of its
  // parent.
  if (length < kHeaderSize || start + length > limit) return false;
  b.start = start;
  b.end = start + length;
  b.valueLength = Read16(data + start + 2);
  b.type = Read16(data + start + 4);
  b.key.clear();
  std::size_t at = start + kHeaderSize;
  for (;;) {
    // Tested before each character, so a key without a terminator fails at the block's end instead
    // of running into the next block.
    if (at + 2 > b.end) return false;
    const char16_t c = Read16(data + at);
    at += 2;
    if (c == 0) break;
    b.key.push_back(c);
  }
  // A block may end right after its key, without padding. With at and end both 30, Align4 gives 32
  // and the minimum brings it back to 30, an empty value.
  b.value = std::min(Align4(at), b.end);
  // A stored length of 4 means 8 bytes for a text but 4 bytes for a binary value.
  const std::size_t bytes = b.type == kText ? std::size_t{b.valueLength} * 2 : b.valueLength;
  // A value length that runs past the block is cut at its end, not refused.
  b.valueEnd = std::min(b.value + bytes, b.end);
  b.children = Align4(b.valueEnd);
  return true;
}

// Folds only a to z; other letters, Cyrillic included, have to match exactly.
char16_t Upper16(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameKey(const std::u16string& key, std::string_view name) {
  const std::u16string wanted = ToUtf16(name);
  if (key.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (Upper16(key[i]) != Upper16(wanted[i])) return false;
  return true;
}

bool FindChild(const std::uint8_t* data, const Block& parent, std::string_view name, Block& found) {
  std::size_t at = parent.children;
  while (at + kHeaderSize <= parent.end) {
    Block child;
    // A malformed child ends the search, since its length is what leads to the next sibling. Among
    // children with equal keys the first one wins.
    if (!ParseBlock(data, parent.end, at, child)) return false;
    if (SameKey(child.key, name)) {
      found = child;
      return true;
    }
    at = Align4(child.end);
  }
  return false;
}

bool IsVersionRoot(const std::uint8_t* data, std::size_t limit, Block& root) {
  // An empty section fails ParseBlock's size check before data is read, so the pointer of an empty
  // vector does no harm here.
  return ParseBlock(data, limit, 0, root) && SameKey(root.key, "VS_VERSION_INFO");
}

// ---- Reading the section from an ELF file ---------------------------------

struct SectionHeader {
  std::uint32_t name = 0;
  std::uint32_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint32_t link = 0;
};

constexpr std::uint32_t kShtNobits = 8;
constexpr std::uint16_t kShnXindex = 0xFFFF;
// Align4(0x3FFFFFFF) is 0x40000000, and the doubled size GetFileVersionInfoSize returns is then
// 0x80000000.
constexpr std::uint64_t kLargestSection = 0x3FFFFFFF;  // twice of it must fit 32 bits

bool ReadAt(std::ifstream& in, std::uint64_t offset, void* out, std::size_t n) {
  // Offsets come from the file as unsigned 64-bit numbers; a larger one would turn negative in the
  // cast below.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max())) return false;
  // A short read leaves the stream in a failed state, in which seekg would not move.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
  return in.good() || (in.eof() && static_cast<std::size_t>(in.gcount()) == n);
}

class ElfReader {
 public:
  // Keeps a reference, so the stream must outlive the reader. ReadHeader has to return 0 before
  // FindSection is called, because it fills in the table layout that Section relies on.
  explicit ElfReader(std::ifstream& in) : in_(in) {}

  // 0, or the errno value that says why the header is unusable.
  std::uint32_t ReadHeader() {
    std::uint8_t ident[64] = {};
    // The first 16 bytes are read alone because they tell the file's class, and with it the size
    // of the whole header.
    if (!ReadAt(in_, 0, ident, 16)) return ENOEXEC;
    // Byte 5 is the data encoding. Only 1, little-endian, is accepted, since the Read functions
    // decode nothing else.
    if (std::memcmp(ident, "\x7F" "ELF", 4) != 0 || ident[5] != 1) return ENOEXEC;
    wide_ = ident[4] == 2;
    if (!wide_ && ident[4] != 1) return ENOEXEC;
    const std::size_t headerSize = wide_ ? 64 : 52;
    if (!ReadAt(in_, 0, ident, headerSize)) return ENOEXEC;
    shoff_ = wide_ ? Read64(ident + 40) : Read32(ident + 32);
    shentsize_ = Read16(ident + (wide_ ? 58 : 46));
    shnum_ = Read16(ident + (wide_ ? 60 : 48));
    shstrndx_ = Read16(ident + (wide_ ? 62 : 50));
    // Without a section table the file is still valid ELF, so the answer is that the section is
    // absent, not that the format is wrong.
    if (shoff_ == 0) return ENODATA;
    // Larger entries are accepted: Section steps by shentsize_ and reads just the standard part of
    // each.
    if (shentsize_ < (wide_ ? 64u : 40u)) return ENOEXEC;
    // Many sections: the counts move into section 0.
    if (shnum_ == 0 || shstrndx_ == kShnXindex) {
      SectionHeader zero;
      // Section does not compare the index with shnum_, so it already works here, where the count
      // may still be unknown.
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
      // Skips names with too little room for the wanted text and its terminator. Of 100 bytes of
      // names, an offset of 90 leaves 10, too few for the 14 of ".rsrc_version". The first test
      // keeps the subtraction from wrapping.
      if (s.name >= names.size || names.size - s.name < wanted.size() + 1) continue;
      std::string name(wanted.size() + 1, '\0');
      if (!ReadAt(in_, names.offset + s.name, name.data(), name.size())) return ENOEXEC;
      // One byte more than the name was read and must be zero, so a longer name that merely begins
      // with the wanted text does not match.
      if (name.compare(0, wanted.size(), wanted) != 0 || name.back() != '\0') continue;
      // A NOBITS section can state a size but occupies no bytes in the file, so nothing may be
      // read at its offset.
      if (s.type == kShtNobits || s.size == 0) {
        contents.clear();
        return 0;
      }
      // Checked before the resize, so that a damaged size does not lead to a huge allocation.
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

// 0 with the raw contents of the file's version section, or an errno value.
std::uint32_t ReadVersionSection(const std::string& path, std::vector<std::uint8_t>& contents) {
  // The stream gives no reason for a failed open, so errno is consulted; cleared first, it cannot
  // show an older error.
  errno = 0;
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return errno != 0 ? static_cast<std::uint32_t>(errno) : ENOENT;
  ElfReader elf(in);
  if (const std::uint32_t error = elf.ReadHeader()) return error;
  return elf.FindSection(kVersionSection, contents);
}

}  // namespace

std::vector<std::uint8_t> BuildVersionResource(const VersionResourceDescription& d) {
  std::vector<std::uint8_t> out;
  const std::vector<std::uint8_t> fixed = d.hasFixed ? FixedValue(d.fixed) : std::vector<std::uint8_t>{};
  // Each lambda runs inside AppendBlock, after the value and before the length is patched, which
  // is what nests the blocks. With the fixed information and nothing else, the result is 40 + 52 =
  // 92 bytes.
  AppendBlock(out, "VS_VERSION_INFO", kBinary, fixed, static_cast<std::uint16_t>(fixed.size()), [&] {
    if (!d.stringTables.empty()) {
      AppendBlock(out, "StringFileInfo", kText, {}, 0, [&] {
        for (const auto& table : d.stringTables) {
          AppendBlock(out, table.name, kText, {}, 0, [&] {
            for (const auto& [key, value] : table.strings) {
              const auto bytes = TextValue(value);
              // Halved because a text's length counts characters. An empty string still has length
              // 1 for its terminator, so VerQueryValue finds it as "" and does not treat it as a
              // block without a value.
              AppendBlock(out, key, kText, bytes, static_cast<std::uint16_t>(bytes.size() / 2),
                          NoChildren);
            }
          });
        }
      });
    }
    if (!d.translations.empty()) {
      AppendBlock(out, "VarFileInfo", kText, {}, 0, [&] {
        std::vector<std::uint8_t> entries;
        // The low half comes first in the bytes: 0x04E30419 is stored as 19 04 E3 04.
        for (const std::uint32_t t : d.translations) Append32(entries, t);
        AppendBlock(out, "Translation", kBinary, entries,
                    static_cast<std::uint16_t>(entries.size()), NoChildren);
      });
    }
  });
  return out;
}

FixedFileInfo ReadFixedFileInfo(const void* data) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  FixedFileInfo f;
  std::uint32_t* fields[] = {&f.signature,        &f.strucVersion,     &f.fileVersionMS,
                             &f.fileVersionLS,    &f.productVersionMS, &f.productVersionLS,
                             &f.fileFlagsMask,    &f.fileFlags,        &f.fileOS,
                             &f.fileType,         &f.fileSubtype,      &f.fileDateMS,
                             &f.fileDateLS};
  // Field i lies at byte 4 * i, so fileFlags, at index 7, is read from offset 28. The signature is
  // copied and not checked.
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = Read32(p + 4 * i);
  return f;
}

std::uint32_t GetFileVersionInfoSize(const std::string& path) {
  std::vector<std::uint8_t> contents;
  const std::uint32_t error = ReadVersionSection(path, contents);
  // Set on success too: a result of 0 with code 0 tells the caller that the section is there but
  // empty.
  SetLastErrorCode(error);
  if (error != 0 || contents.empty()) return 0;
  // Computed from the whole section, while GetFileVersionInfo asks for twice the aligned root
  // block. The root never extends past the section, so this size always suffices; 92 bytes give
  // 184.
  return static_cast<std::uint32_t>(2 * Align4(contents.size()));
}

bool GetFileVersionInfo(const std::string& path, std::uint32_t size, void* data) {
  std::vector<std::uint8_t> contents;
  std::uint32_t error = ReadVersionSection(path, contents);
  Block root;
  if (error == 0 && !IsVersionRoot(contents.data(), contents.size(), root)) error = EBADMSG;
  // The root's bytes, then as many again for the texts VerQueryValue converts.
  if (error == 0 && size < 2 * Align4(root.end)) error = ENOBUFS;
  if (error != 0) {
    SetLastErrorCode(error);
    return false;
  }
  auto* out = static_cast<std::uint8_t*>(data);
  std::memset(out, 0, size);
  // Copies just the root block; section bytes after it are dropped.
  std::memcpy(out, contents.data(), root.end);
  return true;
}

bool VerQueryValue(void* block, std::string_view subBlock, const void** value,
                   std::uint32_t* length) {
  auto* data = static_cast<std::uint8_t*>(block);
  Block current;
  // The call receives no buffer size, so the root's own length field serves as the limit, and
  // ParseBlock refuses a length too short for a header.
  if (data == nullptr || !ParseBlock(data, Read16(data), 0, current)) return false;
  const std::size_t rootEnd = current.end;
  // Determined before the loop, which consumes subBlock. An empty path counts as the root too.
  const bool isRoot = subBlock.find_first_not_of('\\') == std::string_view::npos;
  while (!subBlock.empty()) {
    const auto skip = subBlock.find_first_not_of('\\');
    if (skip == std::string_view::npos) break;
    subBlock.remove_prefix(skip);
    const auto cut = subBlock.find('\\');
    const std::string_view name = subBlock.substr(0, cut);
    subBlock.remove_prefix(cut == std::string_view::npos ? subBlock.size() : cut);
    Block child;
    // Each name is looked up among the children of the block found last. Repeated and trailing
    // backslashes are skipped, so they name no level.
    if (!FindChild(data, current, name, child)) return false;
    current = child;
  }
  const std::size_t bytes = current.valueEnd - current.value;
  if (isRoot) {
    if (bytes < kFixedFileInfoSize || Read32(data + current.value) != kFixedFileInfoSignature)
      return false;
  } else if (current.valueLength == 0) {
    // Containers such as "StringFileInfo" are stored with value length 0 and end up here when the
    // path stops at them.
    return false;
  }
  if (current.type != kText) {
    *value = data + current.value;
    *length = static_cast<std::uint32_t>(bytes);
    return true;
  }
  // A text: converted to 1251 at the same place of the buffer's second half,
  // which has room for it (one byte per UTF-16 character).
  char* converted = reinterpret_cast<char*>(data + Align4(rootEnd) + current.value);
  // The place follows from the text's own offset, so converting another text later leaves this
  // result intact, and repeating the query writes the same bytes again.
  std::size_t n = 0;
  for (std::size_t at = current.value; at + 2 <= current.valueEnd; at += 2) {
    const char16_t c = Read16(data + at);
    // Ends at the first zero, or at valueEnd for a text stored without a terminator; the zero
    // added below closes it in both cases.
    if (c == 0) break;
    converted[n++] = From16(c);
  }
  converted[n] = '\0';
  *value = converted;
  *length = static_cast<std::uint32_t>(n + 1);
  return true;
}

}  // namespace platform
