// The code table and the casing of the code page, checked against the C
// library's own conversion (iconv) and case tables.
#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwctype>
#include <optional>
#include <string>

#include "support/Text1251.h"

namespace {

std::string Byte(unsigned b) { return std::string(1, static_cast<char>(b)); }

// The code point of a UTF-8 text of one character.
char32_t SingleCodePoint(const std::string& utf8) {
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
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
  char byte = static_cast<char>(b);
  char outBuf[8];
  char* in = &byte;
  std::size_t inLeft = 1;
  char* out = outBuf;
  std::size_t outLeft = sizeof outBuf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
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
  if (iconv(cd, &in, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1))
    out = static_cast<char>(b);
  iconv_close(cd);
  return out;
}

TEST(Text1251, CodeTableMatchesIconvForEveryByte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv lacks CP1251";
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE("byte " + std::to_string(b));
    const auto expected = IconvFrom1251(cd, b);
    const std::string utf8 = support::ToUtf8(Byte(b));
    if (!expected) {
      EXPECT_EQ(b, 0x98u);
      EXPECT_EQ(utf8, "\xEF\xBF\xBD");
      continue;
    }
    EXPECT_EQ(utf8, *expected);
    bool ok = false;
    EXPECT_EQ(support::FromUtf8(*expected, &ok), Byte(b));
    EXPECT_TRUE(ok);
  }
  iconv_close(cd);
}

TEST(Text1251, CasingMatchesTheCLibraryForEveryLetter) {
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int letters = 0;
  for (unsigned b = 0; b < 256; ++b) {
    const auto utf8 = IconvFrom1251(cd, b);
    if (!utf8) continue;
    const auto cp = static_cast<wint_t>(SingleCodePoint(*utf8));
    SCOPED_TRACE("byte " + std::to_string(b) + " U+" + std::to_string(cp));
    if (!std::iswalpha(cp)) {
      EXPECT_EQ(support::UpperChar(static_cast<char>(b)), static_cast<char>(b));
      EXPECT_EQ(support::LowerChar(static_cast<char>(b)), static_cast<char>(b));
      continue;
    }
    ++letters;
    // A counterpart outside the code page leaves the letter as it is.
    EXPECT_EQ(support::UpperChar(static_cast<char>(b)), ByteOrSelf(std::towupper(cp), b));
    EXPECT_EQ(support::LowerChar(static_cast<char>(b)), ByteOrSelf(std::towlower(cp), b));
  }
  iconv_close(cd);
  EXPECT_GT(letters, 52 + 64);  // Latin, А-я and the other Cyrillic letters
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
