// Version resources: the block format, built and walked.
#include "platform/VersionResource.h"

#include <algorithm>
#include <cstring>

#include "platform/LittleEndian.h"
#include "platform/VersionBlock.h"
#include "support/Text1251.h"

namespace platform {

namespace {

// Builds a version resource by appending nested blocks to one byte vector, and answers queries by
// walking the same layout in place. Building nests the AppendBlock calls as the blocks nest and
// fills in each length once the children are written; a query parses the root, then goes down one
// path name at a time through FindChild, with each child confined to its parent's end. Positions
// are offsets from the start of the data, so writer and reader agree on the padding only while the
// root sits at offset 0. A query for a text also writes to the caller's buffer, after the root.
constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;
constexpr std::size_t kHeaderSize = 6;  // length, value length, type

using detail::Align4;
using detail::Read16;
using detail::Read32;

// Overwrites two bytes that out must already hold; AppendBlock uses it to fill in a length that
// was unknown when the header was written.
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
// Pads relative to the start of out, not of the current block, which comes to the same because
// each block itself starts on a boundary.
void PadTo4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// Gives exactly one UTF-16 unit per byte, so character counts carry over; a byte whose table entry
// is 0 becomes '?'.
std::u16string ToUtf16(std::string_view s1251) {
  std::u16string out;
  out.reserve(s1251.size());
  for (const char c : s1251) {
    // Where char is signed, byte 0xC0 would be -64 and pass the ASCII test below; as unsigned it
    // is 192 and picks table entry 64.
    const auto b = static_cast<unsigned char>(c);
    const char16_t cp = b < 0x80 ? char16_t{b} : support::kHighCodePoints[b - 0x80];
    out.push_back(cp == 0 ? u'?' : cp);
  }
  return out;
}

// The reverse of ToUtf16, by a linear search of the upper half: a match at entry 64 gives byte
// 0xC0. A unit with no 1251 byte gives '?', so the result is still one byte per unit.
char From16(char16_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  for (std::size_t i = 0; i < support::kHighCodePoints.size(); ++i)
    if (support::kHighCodePoints[i] != 0 && support::kHighCodePoints[i] == cp)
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
  PadTo4(out);
  // Taken after the padding, so the gap before a block counts in its parent's length and not in
  // its own. An index stays valid when the appends below reallocate out.
  const std::size_t start = out.size();
  Append16(out, 0);
  Append16(out, valueLength);
  Append16(out, type);
  for (const char16_t c : ToUtf16(key)) Append16(out, static_cast<std::uint16_t>(c));
  Append16(out, 0);
  PadTo4(out);
  out.insert(out.end(), value.begin(), value.end());
  children();
  // The length covers header, key, padding, value and children. Key "A" with text "1.0" takes 6 +
  // 4 bytes, padded to 12, plus 8 for the text: length 20, value length 4.
  Put16(out, start, static_cast<std::uint16_t>(out.size() - start));
}

void NoChildren() {}

// The terminator is part of the value, so even an empty text has value length 1 and a query does
// not take it for a block without a value.
std::vector<std::uint8_t> TextValue(std::string_view s1251) {
  std::vector<std::uint8_t> value;
  for (const char16_t c : ToUtf16(s1251)) Append16(value, static_cast<std::uint16_t>(c));
  Append16(value, 0);
  return value;
}

// The order is the stored layout and must match the list in ReadFixedFileInfo; 13 fields of 4
// bytes make the 52.
std::vector<std::uint8_t> FixedValue(const FixedFileInfo& f) {
  std::vector<std::uint8_t> v;
  for (const std::uint32_t field :
       {f.signature, f.strucVersion, f.fileVersionMS, f.fileVersionLS, f.productVersionMS,
        f.productVersionLS, f.fileFlagsMask, f.fileFlags, f.fileOS, f.fileType, f.fileSubtype,
        f.fileDateMS, f.fileDateLS})
    Append32(v, field);
  return v;
}

// ---- Reading blocks -------------------------------------------------------

struct Block {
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
  // The minimum of 6 also guarantees that FindChild moves forward with every block it parses.
  if (length < kHeaderSize || start + length > limit) return false;
  b.start = start;
  b.end = start + length;
  b.valueLength = Read16(data + start + 2);
  b.type = Read16(data + start + 4);
  b.key.clear();
  std::size_t at = start + kHeaderSize;
  for (;;) {
    // The key's terminator has to lie inside the block; a key that runs to the end without one
    // makes the block malformed.
    if (at + 2 > b.end) return false;
    const char16_t c = Read16(data + at);
    at += 2;
    if (c == 0) break;
    b.key.push_back(c);
  }
  // A block may end right after its key with no padding: with start 0 and length 10, the aligned
  // offset 12 is cut back to 10 and the value is empty.
  b.value = std::min(Align4(at), b.end);
  // The stored length counts characters for a text and bytes for a binary value, so 4 means 8
  // bytes in a text block.
  const std::size_t bytes = b.type == kText ? std::size_t{b.valueLength} * 2 : b.valueLength;
  b.valueEnd = std::min(b.value + bytes, b.end);
  // May lie past the block's end when there are no children; FindChild's loop condition then ends
  // the search at once.
  b.children = Align4(b.valueEnd);
  return true;
}

// Folds only ASCII letters; other letters in a key must match exactly.
char16_t Upper16(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameKey(const std::u16string& key, std::string_view name) {
  const std::u16string wanted = ToUtf16(name);
  if (key.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (Upper16(key[i]) != Upper16(wanted[i])) return false;
  return true;
}

// Looks at direct children only and takes the first match; found is left alone when there is none.
bool FindChild(const std::uint8_t* data, const Block& parent, std::string_view name, Block& found) {
  std::size_t at = parent.children;
  while (at + kHeaderSize <= parent.end) {
    Block child;
    // A malformed child ends the search, since its length is what leads to the next sibling.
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
  return ParseBlock(data, limit, 0, root) && SameKey(root.key, "VS_VERSION_INFO");
}

}  // namespace

std::vector<std::uint8_t> BuildVersionResource(const VersionResourceDescription& d) {
  std::vector<std::uint8_t> out;
  // Without fixed information the root's value is empty, and a query for the root then fails on
  // its size check.
  const std::vector<std::uint8_t> fixed = d.hasFixed ? FixedValue(d.fixed) : std::vector<std::uint8_t>{};
  AppendBlock(out, "VS_VERSION_INFO", kBinary, fixed, static_cast<std::uint16_t>(fixed.size()), [&] {
    if (!d.stringTables.empty()) {
      AppendBlock(out, "StringFileInfo", kText, {}, 0, [&] {
        for (const auto& table : d.stringTables) {
          AppendBlock(out, table.name, kText, {}, 0, [&] {
            for (const auto& [key, value] : table.strings) {
              const auto bytes = TextValue(value);
              // Halved because a text's length is stored in characters: "1.0" gives 8 bytes and
              // the field 4. The Translation block below stores its byte count as it is.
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
  // Reads offsets 0 to 48 without checking size or signature; QueryVersionBlock checks both before
  // it hands out the root's value.
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = Read32(p + 4 * i);
  return f;
}

namespace detail {

std::size_t VersionRootLength(const std::uint8_t* data, std::size_t size) {
  Block root;
  return IsVersionRoot(data, size, root) ? root.end : 0;
}

bool QueryVersionBlock(void* block, std::string_view subBlock, const void** value,
                       std::uint32_t* length) {
  auto* data = static_cast<std::uint8_t*>(block);
  Block current;
  // No buffer size is passed in, so the root's own length field is the limit. The caller's buffer
  // must hold that many bytes, and the conversion area behind them.
  if (data == nullptr || !ParseBlock(data, Read16(data), 0, current)) return false;
  const std::size_t rootEnd = current.end;
  // Decided before the loop consumes the path: an empty path or one of backslashes alone means the
  // root.
  const bool isRoot = subBlock.find_first_not_of('\\') == std::string_view::npos;
  while (!subBlock.empty()) {
    const auto skip = subBlock.find_first_not_of('\\');
    if (skip == std::string_view::npos) break;
    // Runs of backslashes count as one separator, and trailing ones end the loop above.
    subBlock.remove_prefix(skip);
    const auto cut = subBlock.find('\\');
    const std::string_view name = subBlock.substr(0, cut);
    subBlock.remove_prefix(cut == std::string_view::npos ? subBlock.size() : cut);
    Block child;
    if (!FindChild(data, current, name, child)) return false;
    current = child;
  }
  const std::size_t bytes = current.valueEnd - current.value;
  if (isRoot) {
    if (bytes < kFixedFileInfoSize || Read32(data + current.value) != kFixedFileInfoSignature)
      return false;
  } else if (current.valueLength == 0) {
    // Pure containers such as StringFileInfo end up here: they exist, but have no value to return.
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
  // With a root of 100 bytes and a value at offset 40, the text goes to offset 140. The UTF-16
  // original stays intact, and different texts get different places, so pointers from earlier
  // queries keep their contents.
  std::size_t n = 0;
  for (std::size_t at = current.value; at + 2 <= current.valueEnd; at += 2) {
    const char16_t c = Read16(data + at);
    if (c == 0) break;
    converted[n++] = From16(c);
  }
  // Written even when the stored value lacks a terminator, and counted in the length: "1.0" gives
  // 4.
  converted[n] = '\0';
  *value = converted;
  *length = static_cast<std::uint32_t>(n + 1);
  return true;
}

}  // namespace detail

}  // namespace platform
