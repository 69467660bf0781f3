#include "support/Text1251.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace support {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point of a 1251 byte; 0 for the unassigned 0x98.
constexpr char32_t CodePointOf(unsigned char b) {
  return b < 0x80 ? b : kHighCodePoints[b - 0x80];
}

// The 1251 byte of a code point, or -1 when the code page lacks it.
constexpr int ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighCodePoints.size(); ++i)
    if (kHighCodePoints[i] != 0 && kHighCodePoints[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

// Simple Unicode case mappings of the letters the code page holds: Latin
// a-z, Cyrillic а-я, ѐ-џ and ґ. Other code points map to themselves (the
// micro sign's upper case, Greek Mu, is not in 1251 anyway).
constexpr char32_t UpperOf(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return cp - 0x20;
  if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;
  if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;
  if (cp == 0x0491) return 0x0490;
  return cp;
}

constexpr char32_t LowerOf(char32_t cp) {
  if (cp >= U'A' && cp <= U'Z') return cp + 0x20;
  if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;
  if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;
  if (cp == 0x0490) return 0x0491;
  return cp;
}

using Table = std::array<unsigned char, 256>;

template <typename Map>
constexpr Table MakeTable(Map map) {
  Table t{};
  for (unsigned b = 0; b < 256; ++b) {
    const char32_t cp = CodePointOf(static_cast<unsigned char>(b));
    const int mapped = cp == 0 && b != 0 ? -1 : ByteOf(map(cp));
    t[b] = static_cast<unsigned char>(mapped < 0 ? static_cast<int>(b) : mapped);
  }
  return t;
}

constexpr Table kUpper = MakeTable(UpperOf);
constexpr Table kLower = MakeTable(LowerOf);

static_assert(kUpper[0xE0] == 0xC0 && kUpper[0xB8] == 0xA8 && kUpper[0xBA] == 0xAA);
static_assert(kLower[0x80] == 0x90 && kLower[0xA5] == 0xB4 && kUpper[0xB5] == 0xB5);

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i], advancing i; a malformed sequence
// (bad lead, missing or bad continuation, overlong, surrogate, beyond
// U+10FFFF) consumes one byte and yields nothing.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
  const unsigned char b = Byte(s[i]);
  std::size_t extra = 0;
  char32_t min = 0;
  if (b < 0x80) { cp = b; ++i; return true; }
  if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; min = 0x10000; }
  else { ++i; return false; }
  if (i + extra >= s.size()) { ++i; return false; }
  for (std::size_t k = 1; k <= extra; ++k) {
    const unsigned char c = Byte(s[i + k]);
    if ((c & 0xC0) != 0x80) { ++i; return false; }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return false; }
  i += extra + 1;
  return true;
}

}  // namespace

char UpperChar(char c) { return static_cast<char>(kUpper[Byte(c)]); }
char LowerChar(char c) { return static_cast<char>(kLower[Byte(c)]); }

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

// Upper-cased bytes compared as unsigned codes: Latin before Cyrillic, the
// Cyrillic alphabet in its code page order.
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = kUpper[Byte(a[i])];
    const int cb = kUpper[Byte(b[i])];
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string ToUtf8(std::string_view s1251) {
  std::string out;
  out.reserve(s1251.size() * 2);
  for (char c : s1251) {
    const unsigned char b = Byte(c);
    const char32_t cp = CodePointOf(b);
    AppendUtf8(out, cp == 0 && b != 0 ? kReplacement : cp);
  }
  return out;
}

std::string FromUtf8(std::string_view utf8, bool* ok) {
  std::string out;
  out.reserve(utf8.size());
  bool all = true;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    const int b = DecodeUtf8(utf8, i, cp) ? ByteOf(cp) : -1;
    if (b < 0) all = false;
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  if (ok) *ok = all;
  return out;
}

// Rounds to 15 significant digits once (to_chars rounds correctly), then
// writes the digits in fixed or scientific notation with the decimal comma.
std::string FormatGeneral(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));  // -d.dddde+XX
  const bool negative = sci.front() == '-';
  const std::size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos))
    if (c >= '0' && c <= '9') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string_view expText = sci.substr(ePos + 1);
  if (expText.front() == '+') expText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

  std::string out = negative ? "-" : "";
  if (exponent < 15 && exponent >= -5) {
    if (exponent >= 0) {
      const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, intDigits);
        out += kDecimalSeparator;
        out += digits.substr(intDigits);
      }
    } else {
      out += '0';
      out += kDecimalSeparator;
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    }
    return out;
  }
  out += digits.front();
  if (digits.size() > 1) {
    out += kDecimalSeparator;
    out += digits.substr(1);
  }
  out += 'E';
  out += std::to_string(exponent);
  return out;
}

}  // namespace support
