// The code page, its casing and the number text, checked against the C
// library's own conversion and case tables.
#include "support/Text1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cmath>
#include <cwctype>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

// Compile time: the literal yields 1251 bytes and its terminator.
constexpr const char* kYozh = "Ёж"_w;
// The cast is needed because plain char may be signed, and 0xA8 would then compare as a negative
// number.
static_assert(static_cast<unsigned char>(kYozh[0]) == 0xA8);
static_assert(static_cast<unsigned char>(kYozh[1]) == 0xE6);
// Two Cyrillic letters take four bytes in UTF-8 but two here, so the terminator is at index 2.
static_assert(kYozh[2] == '\0');
// Index 1 reaches the second character only if the first became one byte.
static_assert(static_cast<unsigned char>("Ђ№ґ"_w[1]) == 0xB9);

// The count and character constructor keeps byte 0 as a string of length one; building from a C
// string would give an empty text.
std::string Byte(unsigned b) { return std::string(1, static_cast<char>(b)); }

// The code point of a UTF-8 text of one character.
char32_t SingleCodePoint(const std::string& utf8) {
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  // The conversion writes straight into this variable, which works because UTF-32LE matches the
  // memory layout of a little-endian machine. There is room for one code point only, and an empty
  // text leaves 0.
  char32_t cp = 0;
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outp = reinterpret_cast<char*>(&cp);
  std::size_t outLeft = sizeof cp;
  iconv(cd, &in, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  return cp;
}

// glibc's conversion of one CP1251 byte to UTF-8; nothing when it refuses.
std::optional<std::string> IconvFrom1251(iconv_t cd, unsigned b) {
  // iconv wants a pointer to writable char, hence the local copy.
  char byte = static_cast<char>(b);
  char outBuf[8];
  char* in = &byte;
  std::size_t inLeft = 1;
  char* out = outBuf;
  std::size_t outLeft = sizeof outBuf;
  // A call with null buffers puts the descriptor back in its initial state, so one byte's
  // conversion can't affect the next on the shared descriptor.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Only -1 means failure; other results count irreversible conversions.
  if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  // The length comes from how far iconv moved the output pointer, as the buffer has no terminator.
  // Byte 0 therefore comes back as one character too.
  return std::string(outBuf, static_cast<std::size_t>(out - outBuf));
}

// The 1251 byte of a code point by iconv, or the byte b when 1251 lacks it.
char ByteOrSelf(wint_t cp, unsigned b) {
  iconv_t cd = iconv_open("CP1251", "UTF-32LE");
  char32_t one = static_cast<char32_t>(cp);
  char* in = reinterpret_cast<char*>(&one);
  std::size_t inLeft = sizeof one;
  char out = static_cast<char>(b);
  char* outp = &out;
  std::size_t outLeft = 1;
  // The capital of µ is a Greek letter that 1251 lacks, so iconv refuses it and the byte of µ
  // itself is returned.
  if (iconv(cd, &in, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1))
    out = static_cast<char>(b);
  iconv_close(cd);
  return out;
}

TEST(Text1251, CodeTableMatchesIconvForEveryByte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  // ASSERT ends the test here, since the loop can't work with an invalid descriptor.
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv lacks CP1251";
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE("byte " + std::to_string(b));
    const auto expected = IconvFrom1251(cd, b);
    const std::string utf8 = text::ToUtf8(Byte(b));
    // iconv refuses exactly one byte, 0x98. ToUtf8 must still give something for it: the
    // replacement character U+FFFD, three bytes in UTF-8.
    if (!expected) {
      EXPECT_EQ(b, 0x98u);
      EXPECT_EQ(utf8, "\xEF\xBF\xBD");
      continue;
    }
    EXPECT_EQ(utf8, *expected);
    // Starts false, so the check below also proves that FromUtf8 sets the flag on success.
    bool ok = false;
    EXPECT_EQ(text::FromUtf8(*expected, &ok), Byte(b));
    EXPECT_TRUE(ok);
  }
  iconv_close(cd);
}

TEST(Text1251, CasingMatchesTheCLibraryForEveryLetter) {
  // iswalpha, towupper and towlower follow the process locale, and the plain C locale does not
  // promise to know Cyrillic letters. Without a UTF-8 locale there is nothing to compare with, so
  // the test is skipped.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int letters = 0;
  for (unsigned b = 0; b < 256; ++b) {
    const auto utf8 = IconvFrom1251(cd, b);
    if (!utf8) continue;
    const auto cp = static_cast<wint_t>(SingleCodePoint(*utf8));
    SCOPED_TRACE("byte " + std::to_string(b) + " U+" + std::to_string(cp));
    // Digits, signs and control codes must pass through both directions unchanged.
    if (!std::iswalpha(cp)) {
      EXPECT_EQ(text::UpperChar(static_cast<char>(b)), static_cast<char>(b));
      EXPECT_EQ(text::LowerChar(static_cast<char>(b)), static_cast<char>(b));
      continue;
    }
    ++letters;
    // A counterpart outside the code page leaves the letter as it is.
    EXPECT_EQ(text::UpperChar(static_cast<char>(b)), ByteOrSelf(std::towupper(cp), b));
    EXPECT_EQ(text::LowerChar(static_cast<char>(b)), ByteOrSelf(std::towlower(cp), b));
  }
  iconv_close(cd);
  // Guards against a run that classified hardly anything as a letter and so passed without
  // testing. 52 Latin and 64 Russian letters make 116, and at least one more, such as Ё, is
  // required.
  EXPECT_GT(letters, 52 + 64);  // Latin, А-я and the other Cyrillic letters
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_CTYPE, "C");
}

TEST(Text1251, CaseInsensitiveComparison) {
  EXPECT_EQ(text::UpperCase("Ёлка, ђак, ґ, µ, abc"_w), "ЁЛКА, ЂАК, Ґ, µ, ABC"_w);
  EXPECT_EQ(text::LowerCase("ЁЛКА Џ І Ї Ў"_w), "ёлка џ і ї ў"_w);
  EXPECT_TRUE(text::SameText("Сим"_w, "СИМ"_w));
  EXPECT_TRUE(text::SameText("", ""));
  EXPECT_FALSE(text::SameText("Ом"_w, "Омм"_w));
  EXPECT_EQ(text::CompareText("ом"_w, "ОМ"_w), 0);
  // Latin letters sort before Cyrillic ones, as their codes do when read unsigned.
  EXPECT_LT(text::CompareText("Hz", "в"_w), 0);
  EXPECT_LT(text::CompareText("A", "ab"), 0);
  EXPECT_GT(text::CompareText("b", "A"), 0);
}

TEST(Text1251, FromUtf8MarksWhatTheCodePageLacks) {
  struct Case { std::string utf8; std::string expected; bool ok; };
  // A valid character outside the page gives one mark, however many bytes it has: 日本 is six bytes
  // and two marks. Malformed input gives one mark per bad byte, so the three-byte surrogate yields
  // three.
  const std::vector<Case> cases = {
      {"Ом", "Ом"_w, true},
      {"日本", "??", false},
      {"a\xC3", "a?", false},        // cut-off sequence
      {"\xC0\xAF", "??", false},     // overlong '/'
      {"\xED\xA0\x80", "???", false},  // surrogate
      {"", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    // Seeded with the opposite of the expected value, so a flag left untouched fails.
    bool ok = !c.ok;
    EXPECT_EQ(text::FromUtf8(c.utf8, &ok), c.expected);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST(Text1251, FormatGeneralLikeTheSystemGeneralFormat) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { double value; const char* expected; };
  // Values are rounded to 15 significant digits, then written plainly from 0,00001 up to below
  // 1E15 and with an exponent outside that range. The order matters: 999999999999999.9 is below
  // the limit but rounds up to it, so it prints as 1E15. Exponents carry no plus sign, and
  // negative zero loses its minus.
  const std::vector<Case> cases = {
      {2 * std::numbers::pi, "6,28318530717959"},
      {0.0, "0"},
      {-0.0, "0"},
      {3.5, "3,5"},
      {-3.5, "-3,5"},
      {1.0, "1"},
      {100.0, "100"},
      {1e20, "1E20"},
      {1.5e-7, "1,5E-7"},
      {0.0001, "0,0001"},
      {0.001, "0,001"},
      {1e-5, "0,00001"},
      {9.99e-6, "9,99E-6"},
      {1.25e-5, "0,0000125"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1234567890123456.0, "1,23456789012346E15"},
      {999999999999999.9, "1E15"},  // rounding to 15 digits carries over
      {0.1 + 0.2, "0,3"},
      {1.0 / 3.0, "0,333333333333333"},
      {-2.5e-300, "-2,5E-300"},
      {1.7976931348623157e308, "1,79769313486232E308"},
      {inf, "INF"},
      {-inf, "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(text::FormatGeneral(c.value), c.expected);
  }
}

}  // namespace
