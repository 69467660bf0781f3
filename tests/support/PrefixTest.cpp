// Decimal prefix letters of unit texts.
#include "support/Prefix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text1251.h"

namespace {

// A prefix is a prefix only before a symbol of the table on its own (the
// first symbol of a product); a known symbol and an unknown one are taken
// whole. Both routines read the same
// split, so one table checks the multiplier and what stripping leaves.
TEST(Prefix, OnlyBeforeAKnownSymbol) {
  struct Case { std::string edIzm; double multiplier; std::string stripped; };
  const std::vector<Case> cases = {
      // Latin and Cyrillic prefixes, case significant
      {"кВ"_w, 1e3, "В"_w}, {"КВ"_w, 1e3, "В"_w}, {"KV", 1e3, "V"}, {"kV", 1e3, "V"},
      {"mV", 1e-3, "V"}, {"мВ"_w, 1e-3, "В"_w}, {"MV", 1e6, "V"}, {"МВ"_w, 1e6, "В"_w},
      {"GW", 1e9, "W"}, {"ГВт"_w, 1e9, "Вт"_w}, {"TW", 1e12, "W"}, {"ТВт"_w, 1e12, "Вт"_w},
      {"кВт"_w, 1e3, "Вт"_w}, {"мА"_w, 1e-3, "А"_w}, {"MW", 1e6, "W"}, {"kVA", 1e3, "VA"},
      {"Мвар"_w, 1e6, "вар"_w}, {"MVAR", 1e6, "VAR"}, {"кОм"_w, 1e3, "Ом"_w},
      // micro: мк, µ and u
      {"мкА"_w, 1e-6, "А"_w}, {"µV"_w, 1e-6, "V"}, {"uF", 1e-6, "F"}, {"мкс"_w, 1e-6, "с"_w},
      // other symbols of the table behind a prefix
      {"кГц"_w, 1e3, "Гц"_w}, {"MHz", 1e6, "Hz"}, {"ms", 1e-3, "s"}, {"mS", 1e-3, "S"},
      {"мм"_w, 1e-3, "м"_w}, {"km", 1e3, "m"}, {"кг"_w, 1e3, "г"_w}, {"mT", 1e-3, "T"},
      {"кВт·ч"_w, 1e3, "Вт·ч"_w}, {"MPa", 1e6, "Pa"},
      // the prefix of a product's first symbol scales the whole product
      {"kV*A", 1e3, "V*A"}, {"мм/с"_w, 1e-3, "м/с"_w}, {"kГц*Гц"_w, 1e3, "Гц*Гц"_w},
      {"MV/A/A", 1e6, "V/A/A"}, {"Гц*кВ"_w, 1, "Гц*кВ"_w}, {"k*V", 1, "k*V"}, {"/kV", 1, "/kV"},
      // a known symbol whose first letter looks like a prefix: whole
      {"Гц"_w, 1, "Гц"_w}, {"Тл"_w, 1, "Тл"_w}, {"Гн"_w, 1, "Гн"_w}, {"m", 1, "m"},
      {"мин"_w, 1, "мин"_w}, {"К"_w, 1, "К"_w}, {"K", 1, "K"}, {"T", 1, "T"}, {"Гс"_w, 1, "Гс"_w},
      // an unknown text: whole, whatever its first letter
      {"Т"_w, 1, "Т"_w}, {"Гкал"_w, 1, "Гкал"_w}, {"Гкал/ч"_w, 1, "Гкал/ч"_w}, {"ms2", 1, "ms2"},
      {"gV", 1, "gV"}, {"tV", 1, "tV"}, {"гВ"_w, 1, "гВ"_w}, {"тВ"_w, 1, "тВ"_w}, {"k", 1, "k"},
      {"мк"_w, 1, "мк"_w}, {"Мк"_w, 1, "Мк"_w}, {"см"_w, 1, "см"_w},
      // no prefix
      {"В"_w, 1, "В"_w}, {"Ом"_w, 1, "Ом"_w}, {"", 1, ""}, {" ", 1, " "},
      // blanks and control characters around the unit do not count
      {" кВ\t"_w, 1e3, "В"_w}, {"мА\r\n"_w, 1e-3, "А"_w},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(support::ToUtf8(c.edIzm));
    EXPECT_EQ(support::PrefixMultiplier(c.edIzm), c.multiplier);
    std::string t = c.edIzm;
    support::StripPrefix(t);
    EXPECT_EQ(t, c.stripped);
    // What stripping leaves has no prefix of its own.
    support::StripPrefix(t);
    EXPECT_EQ(t, c.stripped);
    EXPECT_EQ(support::PrefixMultiplier(t), 1.0);
  }
}

// A typed unit reads the factors a scaled result's unit is written with,
// and a prefix as PrefixMultiplier does.
TEST(Prefix, TypedUnitReadsTheWrittenFactors) {
  struct Case { std::string edIzm; double multiplier; };
  const std::vector<Case> cases = {
      // a leading factor, times the prefix of the rest
      {"1e-3*Гкал"_w, 1e-3}, {"1e-3*1/V", 1e-3}, {"1e15*W", 1e15}, {"1e-6*V", 1e-6},
      {"1e+3*V", 1e3}, {"1e3*kV", 1e6}, {"1e3*мкА"_w, 1e-3}, {" 1e3 * кВ\t"_w, 1e6},
      // only one factor: what follows is a unit of its own
      {"1e3*1e3*V", 1e3}, {"1e3*1e3", 1e3},
      // a unit-less result's factor
      {"*1e3", 1e3}, {"*1e-3", 1e-3}, {" *1e15 ", 1e15},
      // prefixes as before
      {"кВ"_w, 1e3}, {"мкА"_w, 1e-6}, {"kГц*Гц"_w, 1e3}, {"Гц"_w, 1}, {"mГкал"_w, 1}, {"", 1},
      // no factor: not the written form, or no finite power
      {"2e3*V", 1}, {"1e*V", 1}, {"1e3x*V", 1}, {"e3*V", 1}, {"1e3/V", 1}, {"*1e3*V", 1},
      {"*", 1}, {"*V", 1}, {"1e999*V", 1}, {"1e-999*V", 1}, {"*1e999", 1}, {"1e999*kV", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(support::ToUtf8(c.edIzm));
    EXPECT_DOUBLE_EQ(support::TypedUnitMultiplier(c.edIzm), c.multiplier);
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
  // The doubles the literals are, as the prefix table holds them.
  EXPECT_EQ(support::PowerOfTen(-3), 1e-3);
  EXPECT_EQ(support::PowerOfTen(12), 1e12);
  EXPECT_EQ(support::PowerOfTen(-45), 1e-45);
}

}  // namespace
