// The code page against Windows' own: the process runs with the ANSI code
// page 1251 (Wine with a Russian locale), MultiByteToWideChar gives each
// byte's character, and CharUpperBuffA/CharLowerBuffA case the ANSI text as
// the system locale does.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/Text1251.h"

namespace {

std::string Byte(unsigned b) { return std::string(1, static_cast<char>(b)); }

// The UTF-8 text of one 1251 byte by the system; empty when it has none.
std::string SystemUtf8(unsigned b) {
  const char byte = static_cast<char>(b);
  wchar_t wide[2] = {};
  if (MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2) != 1) return {};
  char utf8[8] = {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, 1, utf8, sizeof utf8, nullptr, nullptr);
  return std::string(utf8, static_cast<std::size_t>(n > 0 ? n : 0));
}

TEST(Text1251System, TheProcessRunsInTheRussianAnsiCodePage) {
  EXPECT_EQ(GetACP(), 1251u);
}

TEST(Text1251System, CodeTableMatchesTheSystemsForEveryByte) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE("byte " + std::to_string(b));
    const std::string expected = SystemUtf8(b);
    if (b == 0x98 && (expected.empty() || expected == "\xC2\x98")) {
      // Unassigned in 1251: the system refuses it or passes it through as
      // the control character U+0098; our table marks it U+FFFD.
      EXPECT_EQ(support::ToUtf8(Byte(b)), "\xEF\xBF\xBD");
      continue;
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(support::ToUtf8(Byte(b)), expected);
    EXPECT_EQ(support::FromUtf8(expected), Byte(b));
  }
}

TEST(Text1251System, CasingMatchesTheSystemLocaleForEveryByte) {
  for (unsigned b = 1; b < 256; ++b) {
    SCOPED_TRACE("byte " + std::to_string(b));
    char upper = static_cast<char>(b);
    char lower = static_cast<char>(b);
    CharUpperBuffA(&upper, 1);
    CharLowerBuffA(&lower, 1);
    EXPECT_EQ(support::UpperChar(static_cast<char>(b)), upper);
    EXPECT_EQ(support::LowerChar(static_cast<char>(b)), lower);
  }
}

}  // namespace
