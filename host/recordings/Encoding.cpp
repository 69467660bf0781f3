/*
 * Converts text bytes in UTF-8, Windows-1251, Latin-1 or GBK to 1251, and guesses which of the
 * four a byte string is in. Decoding goes through code points: each branch except plain 1251 hands
 * them to one appender, which looks them up in a reversed 1251 table, folds accented Latin
 * letters, or writes the replacement and counts it. GBK goes through the platform's converter,
 * with a plain fallback where iconv has none. The guess tries strict UTF-8 first and then weighs
 * statistics of the runs of high bytes. Nothing here throws on malformed input; it is replaced or
 * reported by offset.
 */
#include "host/recordings/Encoding.h"

#if defined(_WIN32)
#include "platform/win32/WindowsApi.h"
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "support/Text1251.h"

namespace recordings {
namespace {

using Bytes = std::string_view;

// Plain char may be signed, and then a byte such as 0xC0 would be negative and fail the range
// tests below.
unsigned char Byte(Bytes s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Setting bit 0x20 maps upper case to lower ('Q' 0x51 becomes 0x71); a byte from 0x80 up stays
// above 'z', so it does not match.
bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when malformed.
std::size_t NextUtf8(Bytes s, std::size_t i, char32_t& cp) {
  const unsigned char b = Byte(s, i);
  std::size_t extra = 0;
  // The smallest code point that needs this length; a lower result is an overlong form. C0 80
  // decodes to 0, below 0x80, and is refused.
  char32_t min = 0;
  if (b < 0x80) { cp = b; return 1; }
  if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; min = 0x10000; }
  else return 0;
  // The sequence would run past the end of the text, so a character cut off there counts as
  // malformed.
  if (i + extra >= s.size()) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char c = Byte(s, i + k);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // The range test also catches leads the bit masks let through: F5 to F7, and F4 90 80 80, which
  // gives 0x110000. Surrogates are not characters in UTF-8.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return extra + 1;
}

// Code points of 1251's upper half, sorted, with their bytes.
const std::array<std::pair<char16_t, unsigned char>, 127>& HighTable() {
  static const auto table = [] {
    std::array<std::pair<char16_t, unsigned char>, 127> t{};
    std::size_t n = 0;
    // A zero marks a byte without a character; it is left out so that U+0000 gets no entry. The
    // 127 slots rely on at least one such zero among 128 codes.
    for (std::size_t i = 0; i < support::kHighCodePoints.size(); ++i)
      if (support::kHighCodePoints[i] != 0)
        t[n++] = {support::kHighCodePoints[i], static_cast<unsigned char>(0x80 + i)};
    // Append1251 searches this table by bisection, so it must be ordered by code point.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

// Latin-1 letters with a diacritic, folded to their base letters ("" = none).
const char* FoldLatin(char32_t cp) {
  static constexpr const char* kFold[64] = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
      "D", "N", "O", "O", "O", "O", "O", "",  "O", "U", "U", "U", "U", "Y", "",   "ss",
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "",   "y"};
  // The empty entries are the multiplication and division signs and the two thorns, which have no
  // base letter. 0xC6 is index 6 and gives "AE".
  return cp >= 0xC0 && cp <= 0xFF ? kFold[cp - 0xC0] : "";
}

// Appends the 1251 form of one code point.
void Append1251(std::string& out, char32_t cp, char replacement, std::size_t& replaced) {
  if (cp < 0x80) { out += static_cast<char>(cp); return; }
  const auto& table = HighTable();
  const auto it = std::lower_bound(table.begin(), table.end(), cp,
                                   [](const auto& e, char32_t v) { return e.first < v; });
  if (it != table.end() && it->first == cp) { out += static_cast<char>(it->second); return; }
  // A folded letter may add two bytes, and it does not count as replaced.
  if (const char* fold = FoldLatin(cp); *fold) { out += fold; return; }
  out += replacement;
  ++replaced;
}

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

#if defined(_WIN32)
// The system's code page 936 (GBK), one character at a time, so that a byte
// that starts no GBK character is replaced and the rest read on.
std::string DecodeGbk(Bytes s, char replacement, std::size_t& replaced) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = Byte(s, i);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    wchar_t wide[2] = {};
    const bool pair = IsGbkLead(c) && i + 1 < s.size() && IsGbkTrail(Byte(s, i + 1));
    // With MB_ERR_INVALID_CHARS a bad sequence makes the call return 0 instead of a substitute
    // character, so it reaches the replacement branch.
    const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, s.data() + i, pair ? 2 : 1, wide, 2);
    if (n == 1) {
      Append1251(out, static_cast<char32_t>(wide[0]), replacement, replaced);
    } else {
      out += replacement;
      ++replaced;
    }
    // The trail byte was consumed with its lead, also when the pair was refused: such a pair
    // yields one replacement.
    if (pair) ++i;
  }
  return out;
}
#else
// GBK without the system's converter: ASCII stays, each double-byte
// character is replaced (no Chinese character exists in 1251 anyway).
std::string GbkFallback(Bytes s, char replacement, std::size_t& replaced) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = Byte(s, i);
    if (c < 0x80) { out += static_cast<char>(c); continue; }
    if (IsGbkLead(c) && i + 1 < s.size() && IsGbkTrail(Byte(s, i + 1))) ++i;
    out += replacement;
    ++replaced;
  }
  return out;
}

std::string DecodeGbk(Bytes s, char replacement, std::size_t& replaced) {
  // Naming the byte order keeps iconv from putting a byte order mark in front of the output.
  iconv_t cd = iconv_open("UTF-32LE", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return GbkFallback(s, replacement, replaced);
  std::string out;
  std::string input(s);
  char* in = input.data();
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char32_t buffer[256];
    char* outPtr = reinterpret_cast<char*>(buffer);
    std::size_t outLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const std::size_t produced = (sizeof buffer - outLeft) / sizeof(char32_t);
    // What was converted before an error is appended first, so that the replacement lands in its
    // proper place.
    for (std::size_t k = 0; k < produced; ++k) Append1251(out, buffer[k], replacement, replaced);
    // E2BIG just means the buffer is full; iconv has moved `in` and `inLeft` on, and the next turn
    // continues from there. Other errors, a lead byte cut off at the end included, skip one byte,
    // so the loop ends.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte that starts no GBK character: replace it and go on.
      ++in;
      --inLeft;
      out += replacement;
      ++replaced;
    }
  }
  iconv_close(cd);
  return out;
}

#endif

// Bytes outside 0xC0..0xFF that 1251 texts still use often: Ё ё ° № « »
// and the dashes, quotes and ellipsis of Russian typography.
bool IsCommon1251Symbol(unsigned char c) {
  switch (c) {
    case 0xA8: case 0xB8: case 0xB0: case 0xB9: case 0xAB: case 0xBB:
    case 0x85: case 0x91: case 0x92: case 0x93: case 0x94: case 0x96: case 0x97:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::size_t FirstInvalidUtf8(std::string_view bytes) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = NextUtf8(bytes, i, cp);
    // The offset is that of the sequence's first byte, not of the continuation byte that broke it.
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

bool IsValidUtf8(std::string_view bytes) { return FirstInvalidUtf8(bytes) == std::string_view::npos; }

Encoding GuessEncoding(std::string_view bytes) {
  // Plain ASCII and empty input end here, so the code below has at least one high byte to judge.
  if (IsValidUtf8(bytes)) return Encoding::kUtf8;
  std::size_t runs = 0, latinRuns = 0, high = 0, lowHigh = 0;
  bool gbkPairs = true;
  for (std::size_t i = 0; i < bytes.size();) {
    if (Byte(bytes, i) < 0x80) { ++i; continue; }
    std::size_t end = i;
    bool latinLetters = true;
    while (end < bytes.size() && Byte(bytes, end) >= 0x80) {
      const unsigned char c = Byte(bytes, end);
      latinLetters = latinLetters && c >= 0xC0 && c != 0xD7 && c != 0xF7;
      ++high;
      // Counts bytes that are rare in Russian 1251 text but frequent in GBK.
      if (c < 0xC0 && !IsCommon1251Symbol(c)) ++lowHigh;
      ++end;
    }
    const std::size_t length = end - i;
    const bool touchesLatin = (i > 0 && IsAsciiLetter(Byte(bytes, i - 1))) ||
                              (end < bytes.size() && IsAsciiLetter(Byte(bytes, end)));
    ++runs;
    // A lone accented letter inside a Latin word, such as FC in "M\xFCller"; Russian words in 1251
    // mostly form longer runs.
    if (latinLetters && length <= 2 && touchesLatin) ++latinRuns;
    // GBK pairs: a lead byte and a trail byte, the last trail maybe ASCII.
    for (std::size_t k = i; k < end; k += 2) {
      const bool trail = k + 1 < end || (k + 1 < bytes.size() && IsGbkTrail(Byte(bytes, k + 1)));
      if (!IsGbkLead(Byte(bytes, k)) || !trail) gbkPairs = false;
    }
    i = end + (length % 2 == 1 && end < bytes.size() && IsGbkTrail(Byte(bytes, end)) ? 1 : 0);
  }
  // More than half of the runs must look Latin: 2 of 3 is enough, 1 of 2 is not.
  if (runs > 0 && latinRuns * 2 > runs) return Encoding::kLatin1;
  // Russian letters often pair up as GBK too, so at least 15% of the high bytes must also be
  // unusual for 1251: 3 of 20 passes, 2 of 20 does not.
  if (gbkPairs && lowHigh * 100 >= high * 15) return Encoding::kGbk;
  return Encoding::kWindows1251;
}

const char* EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8: return "UTF-8";
    case Encoding::kWindows1251: return "Windows-1251";
    case Encoding::kLatin1: return "Latin-1";
    case Encoding::kGbk: return "GBK";
  }
  return "?";
}

std::string Utf8To1251(std::string_view utf8, char replacement, std::size_t* replaced) {
  std::size_t count = 0;
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  char32_t cp = 0;
  while (i < utf8.size()) {
    const std::size_t n = NextUtf8(utf8, i, cp);
    if (n == 0) {
      out += replacement;
      ++count;
      // Moves on by one byte, so a valid character right after a broken sequence survives: E2 82
      // 41 gives two replacements and "A".
      ++i;
      continue;
    }
    Append1251(out, cp, replacement, count);
    i += n;
  }
  if (replaced) *replaced = count;
  return out;
}

std::string DecodeTo1251(std::string_view bytes, Encoding encoding, char replacement,
                         std::size_t* replaced) {
  std::size_t count = 0;
  std::string out;
  switch (encoding) {
    case Encoding::kUtf8:
      // Returns at once because the callee has already stored its count; the shared ending would
      // overwrite it with 0.
      return Utf8To1251(bytes, replacement, replaced);
    case Encoding::kWindows1251:
      out.assign(bytes);
      // The bytes are 1251 already; 0x98 is the one code that 1251 leaves unassigned.
      for (char& c : out)
        if (static_cast<unsigned char>(c) == 0x98) { c = replacement; ++count; }
      break;
    case Encoding::kLatin1:
      // A Latin-1 byte equals its code point, so it needs no decoding step.
      for (std::size_t i = 0; i < bytes.size(); ++i) Append1251(out, Byte(bytes, i), replacement, count);
      break;
    case Encoding::kGbk:
      out = DecodeGbk(bytes, replacement, count);
      break;
  }
  if (replaced) *replaced = count;
  return out;
}

std::string Utf8From1251(std::string_view text) { return support::ToUtf8(text); }

}  // namespace recordings
