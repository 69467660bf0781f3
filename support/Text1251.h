// Text in the Windows-1251 code page.
//
// Inside the module every text is a std::string of Windows-1251 bytes: the
// lexer's character sets, 1-based positions, casing and file contents are all
// defined over those bytes. Sources are UTF-8; Russian literals become 1251 at
// compile time with the _w literal, so a character outside the code page is a
// compile error, not a '?' at run time:
//
//   std::string caption = "Ошибка!"_w;      // 7 bytes of 1251
//
// The literal yields a pointer to a zero-terminated static array that lives for
// the whole program. Casing follows the Russian system locale over every
// letter of the code page (Latin, Cyrillic, Ё/ё and the other Cyrillic letters
// of 1251); conversion to and from UTF-8 is for the edges only (terminal,
// Qt, UTF-8 file formats).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// Unicode code points of the bytes 0x80..0xFF; 0 marks the one unassigned
// byte (0x98). Bytes below 0x80 are ASCII.
inline constexpr std::array<char16_t, 128> kHighCodePoints = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F
};

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

template <std::size_t N>
struct Converted {
  std::array<char, N> bytes{};
  std::size_t size = 0;
};

// Not constexpr on purpose: reaching it in a constant evaluation makes the
// program ill-formed, which is how a bad literal fails to compile.
void CharacterOutsideWindows1251();
void MalformedUtf8InLiteral();

consteval unsigned char EncodeCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  for (std::size_t i = 0; i < kHighCodePoints.size(); ++i)
    if (kHighCodePoints[i] != 0 && kHighCodePoints[i] == cp)
      return static_cast<unsigned char>(0x80 + i);
  CharacterOutsideWindows1251();
  return 0;
}

template <Utf8Literal S>
consteval Converted<sizeof(S.bytes)> ConvertLiteral() {
  constexpr std::size_t n = sizeof(S.bytes) - 1;  // without the terminator
  Converted<sizeof(S.bytes)> out{};
  std::size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(S.bytes[i]);
    char32_t cp = 0;
    std::size_t extra = 0;
    if (b < 0x80) { cp = b; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; }
    else MalformedUtf8InLiteral();
    if (i + extra >= n + 1) MalformedUtf8InLiteral();
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(S.bytes[i + k]);
      if ((c & 0xC0) != 0x80) MalformedUtf8InLiteral();
      cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    out.bytes[out.size++] = static_cast<char>(EncodeCodePoint(cp));
  }
  out.bytes[out.size] = '\0';
  return out;
}

template <Utf8Literal S>
inline constexpr auto kLiteral = ConvertLiteral<S>();

}  // namespace detail

// clang 14 leaves a call of a consteval literal operator inside a template
// or a lambda unevaluated (an undefined symbol at link time, or a crash of
// the compiler), so there the operator is only constexpr. The check stays at
// compile time either way: kLiteral is a constexpr variable, and a bad
// literal makes its initialiser ill-formed.
#if defined(__clang__) && __clang_major__ < 15
#define EVALON_LITERAL_OPERATOR constexpr
#else
#define EVALON_LITERAL_OPERATOR consteval
#endif

// "Текст"_w: the literal's Windows-1251 bytes, zero-terminated, static.
template <detail::Utf8Literal S>
EVALON_LITERAL_OPERATOR const char* operator""_w() {
  return detail::kLiteral<S>.bytes.data();
}

// Casing by the Russian locale over the whole code page. Bytes that are no
// letter, and letters without a counterpart in 1251 (the micro sign), stay.
char UpperChar(char c);
char LowerChar(char c);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Equality ignoring case, by the same tables.
bool SameText(std::string_view a, std::string_view b);
// Comparison ignoring case (negative, 0, positive), for sorting.
int CompareText(std::string_view a, std::string_view b);

// UTF-8 edges. ToUtf8 never fails (0x98 becomes U+FFFD). FromUtf8 reports
// whether every character was representable; unrepresentable ones and
// malformed sequences become '?'.
std::string ToUtf8(std::string_view s1251);
std::string FromUtf8(std::string_view utf8, bool* ok = nullptr);

// The system locale's number and date texts (Russian): decimal comma,
// short date dd.MM.yyyy, long time H:mm:ss.
inline constexpr char kDecimalSeparator = ',';
// The general format of a real for the user: up to 15 significant digits,
// fixed notation unless the exponent calls for the scientific one
// (6,28318530717959; 0,001; 1E20; 1,5E-7; INF and NAN as words).
std::string FormatGeneral(double value);

}  // namespace support

using support::operator""_w;
