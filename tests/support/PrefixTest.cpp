// Decimal prefix letters of unit texts.
#include "support/Prefix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text1251.h"

namespace {

// Checks the prefix routines with tables: the multiplier a unit's first letter stands for, the
// removal of that letter, and the way back from a decimal exponent to a letter or to an exponent
// text. Each routine is tested alone, with both Latin and Cyrillic letters where it reads unit
// text.
TEST(Prefix, MultiplierOfTheFirstLetter) {
  struct Case { std::string edIzm; double multiplier; };
  // Case decides between m (1e-3) and M (1e6), but not for k; small g and t are no prefixes.
  const std::vector<Case> cases = {
      {"кВ"_w, 1e3}, {"КВ"_w, 1e3}, {"KV", 1e3}, {"kV", 1e3},
      {"mV", 1e-3}, {"мВ"_w, 1e-3}, {"MV", 1e6}, {"МВ"_w, 1e6},
      {"GW", 1e9}, {"ГВт"_w, 1e9}, {"T", 1e12}, {"Т"_w, 1e12},
      {"В"_w, 1}, {"Ом"_w, 1}, {"gV", 1}, {"tV", 1}, {"гВ"_w, 1}, {"тВ"_w, 1}, {"", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.edIzm));
    EXPECT_EQ(support::PrefixMultiplier(c.edIzm), c.multiplier);
  }
}

TEST(Prefix, StripRemovesOneLeadingLetter) {
  struct Case { std::string in, out; };
  // Only the letter is looked at, not whether a unit follows, so Гц loses its Г and a lone m
  // becomes empty.
  const std::vector<Case> cases = {
      {"кВт"_w, "Вт"_w}, {"мА"_w, "А"_w}, {"Гц"_w, "ц"_w}, {"m", ""}, {"mm", "m"},
      {"MW", "W"}, {"В"_w, "В"_w}, {"Ом"_w, "Ом"_w}, {"", ""}, {"gV", "gV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.in));
    std::string t = c.in;
    support::StripPrefix(t);
    EXPECT_EQ(t, c.out);
  }
}

TEST(Prefix, LetterOfAnExponent) {
  struct Case { std::int32_t exponent; char letter; };
  // Exponents between the steps of three go toward zero: 14 gives the letter of 12, -5 that of -3,
  // and 2 gives none.
  const std::vector<Case> cases = {
      {3, 'k'}, {-3, 'm'}, {6, 'M'}, {9, 'G'}, {12, 'T'}, {0, ' '},
      {-5, 'm'}, {14, 'T'}, {2, ' '}, {-2, ' '},
      // Outside the table: no prefix.
      {-6, ' '}, {15, ' '}, {INT32_MIN, ' '}, {INT32_MAX, ' '},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exponent);
    EXPECT_EQ(support::PrefixLetter(c.exponent), c.letter);
  }
}

TEST(Prefix, ExponentText) {
  EXPECT_EQ(support::ExponentText(-6), "1e-6");
  EXPECT_EQ(support::ExponentText(15), "1e15");
  EXPECT_EQ(support::ExponentText(0), "1e0");
}

}  // namespace
