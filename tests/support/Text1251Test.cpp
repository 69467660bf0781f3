// The code page, its casing and the number text. The code table and the
// casing are checked against the system's own tables beside this file
// (Text1251IconvTest.cpp on Linux, tests/win32 on Windows).
#include "support/Text1251.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Compile time: the literal yields 1251 bytes and its terminator.
constexpr const char* kYozh = "Ёж"_w;
// The cast matters where char is signed: 0xA8 would read as -88 and not equal 168.
static_assert(static_cast<unsigned char>(kYozh[0]) == 0xA8);
static_assert(static_cast<unsigned char>(kYozh[1]) == 0xE6);
static_assert(kYozh[2] == '\0');
static_assert(static_cast<unsigned char>("Ђ№ґ"_w[1]) == 0xB9);

TEST(Text1251, CaseInsensitiveComparison) {
  // Ё and ё lie 16 codes apart, І and і 1, but А and а 32, so one fixed offset cannot do the
  // casing. The µ stays because its capital is not in the code page.
  EXPECT_EQ(support::UpperCase("Ёлка, ђак, ґ, µ, abc"_w), "ЁЛКА, ЂАК, Ґ, µ, ABC"_w);
  EXPECT_EQ(support::LowerCase("ЁЛКА Џ І Ї Ў"_w), "ёлка џ і ї ў"_w);
  EXPECT_TRUE(support::SameText("Сим"_w, "СИМ"_w));
  EXPECT_TRUE(support::SameText("", ""));
  EXPECT_FALSE(support::SameText("Ом"_w, "Омм"_w));
  EXPECT_EQ(support::CompareText("ом"_w, "ОМ"_w), 0);
  EXPECT_LT(support::CompareText("Hz", "в"_w), 0);
  EXPECT_LT(support::CompareText("A", "ab"), 0);
  EXPECT_GT(support::CompareText("b", "A"), 0);
}

// A valid character that 1251 lacks gives one '?' however long it is, while malformed input gives
// one per byte: 日本 is six bytes and two marks, the surrogate three bytes and three marks.
TEST(Text1251, FromUtf8MarksWhatTheCodePageLacks) {
  struct Case { std::string utf8; std::string expected; bool ok; };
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
    // Starts as the opposite of the expected flag, so a call that never wrote it would fail the
    // check below.
    bool ok = !c.ok;
    EXPECT_EQ(support::FromUtf8(c.utf8, &ok), c.expected);
    EXPECT_EQ(ok, c.ok);
  }
}

// The form is chosen after rounding to 15 significant digits: 123456789012345 stays plain, while
// 999999999999999.9 rounds up to a sixteen-digit number and becomes 1E15. Small values stay plain
// down to 1e-5; 9.99e-6 already takes an exponent.
TEST(Text1251, FormatGeneralLikeTheSystemGeneralFormat) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { double value; const char* expected; };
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
    EXPECT_EQ(support::FormatGeneral(c.value), c.expected);
  }
}

}  // namespace
