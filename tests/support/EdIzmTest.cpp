// The unit algebra: reduction, square root, reciprocal and equivalence.
#include "support/EdIzm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text1251.h"

namespace {

// Feeds unit texts to support::EdIzmAlgebra and its companions and compares the resulting strings
// exactly, spelling and order of factors included. ExpectMode runs one table of AlgebraCase rows
// under one mode number: 0 reduces, 1 takes the square root, 2 the reciprocal. Equivalence and the
// two cleaning routines are called directly. The tests share no state, so they can run in any
// order.
struct AlgebraCase {
  std::string in;
  std::string out;
};

void ExpectMode(int mode, const std::vector<AlgebraCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(mode) + ": '" + support::ToUtf8(c.in) + "'");
    EXPECT_EQ(support::EdIzmAlgebra(c.in, mode), c.out);
  }
}

TEST(UnitAlgebra, ReducesToWattOhmAndSiemens) {
  ExpectMode(0, {
      {"В*А"_w, "W"}, {"V*A", "W"}, {"W", "W"}, {"Вт"_w, "W"}, {"ВА"_w, "W"}, {"WAR", "W"},
      {"вар"_w, "W"}, {"wa", "W"}, {"A*V", "W"},
      {"V/A", "Ohm"}, {"Ом"_w, "Ohm"}, {"oHM", "Ohm"},
      {"A/V", "Sym"}, {"Сим"_w, "Sym"},
      {"W/V", "A"}, {"W/A", "V"}, {"Ohm*A", "V"}, {"V/Ohm", "A"}, {"V/A/A", "Ohm/A"},
      {"Ом*Сим"_w, ""}, {"W/Ohm", "A*A"}, {"1/Ohm", "1*Sym"},
      // Spellings of the table of symbols: siemens 'S' and 'См' in exact case
      // only ('s' is the second, 'см' no symbol), volt-ampere and var as watt.
      {"S", "Sym"}, {"См"_w, "Sym"}, {"V*S", "A"}, {"s", "s"}, {"см"_w, "см"_w},
      {"VA", "W"}, {"var", "W"}, {"Мвар"_w, "Мвар"_w},
  });
}

TEST(UnitAlgebra, CancelsAndCleans) {
  ExpectMode(0, {
      {"V/V", ""}, {"", ""}, {"   ", ""}, {"/V", "1/V"}, {"m/s*s", "m"},
      {"V / A", "Ohm"}, {"V**A", "W"}, {"V//A", "Ohm"}, {"V***A", "W"}, {"\tV *\tA ", "W"},
      {"*V", "V"}, {"V*", "V"}, {"1/V", "1/V"},
      {"V*V", "V*V"}, {"Гц*В"_w, "Гц*V"_w}, {"Hz/hz", ""}, {"мВ/мВ"_w, ""}, {"мВ/МВ"_w, ""},
      {"s/m/s", "1/m"}, {"M/x*X", "M"}, {"M/s*S", "M*Sym/s"},
      // A prefix means nothing here: 'kV' is a symbol of its own.
      {"kV*A", "kV*A"},
      // Opaque symbols keep their order and spelling; the known ones come as
      // the text has them.
      {"c*V*Гц*A"_w, "c*W*Гц"_w}, {"km/h", "km/h"},
  });
}

TEST(UnitAlgebra, SquareRoot) {
  // A root exists only if each factor pairs up: V*V/A/A halves to V/A, hence Ohm, while V*V*V has
  // one V left over. A non-empty root starts with its operator. Empty text covers both no root and
  // V/V.
  ExpectMode(1, {
      {"V*V", "*V"}, {"W*W", "*W"}, {"V*V/A/A", "*Ohm"}, {"V", ""}, {"W", ""}, {"V/V", ""},
      {"Hz*hz", "*Hz"}, {"m*m/s/s", "*m/s"}, {"Ом*Ом"_w, "*Ohm"}, {"V*V*V", ""},
      // Kept sorted ignoring case (A s V), the output follows that order; W
      // takes the place of its V.
      {"s*s*V*V*a*a", "*s*W"}, {"м*м*Hz*Hz"_w, "*Hz*м"_w},
  });
}

TEST(UnitAlgebra, Reciprocal) {
  // This mode flips operators without reducing, so V/A becomes /V*A and not Sym, and Ом keeps its
  // spelling.
  ExpectMode(2, {
      {"V", "/V"}, {"V/A", "/V*A"}, {"", "*"}, {"Ом"_w, "/Ом"_w}, {"/s", "*s"},
      {"V / A", "/V*A"}, {"V**A", "/V/A"},
  });
}

TEST(UnitAlgebra, Equivalence) {
  struct Case { std::string a, b; bool equivalent; };
  const std::vector<Case> cases = {
      {"V*A", "W", true}, {"Hz*V", "V*Hz", true}, {"V", "v", true}, {"", "", true},
      {"V", "", false}, {"", "V", false}, {"В"_w, "V", true}, {"Ом"_w, "V/A", true},
      {"m/s", "s/m", false}, {"m/s", "/s*m", true}, {"m/s", "1/s*m", false}, {"m*m", "m", false},
      {"Гц*с/м"_w, "/М*С*гц"_w, true}, {"V*Hz", "V/Hz", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + support::ToUtf8(c.a) + "' ~ '" + support::ToUtf8(c.b) + "'");
    EXPECT_EQ(support::EdIzmEquivalent(c.a, c.b), c.equivalent);
    EXPECT_EQ(support::EdIzmEquivalent(c.b, c.a), c.equivalent);
  }
}

TEST(UnitAlgebra, NormalizeAndDeleteBlanks) {
  EXPECT_EQ(support::NormalizeEdIzm(" \x01V/A\r\n"), "*V/A");
  EXPECT_EQ(support::NormalizeEdIzm("/V"), "/V");
  // Trimming comes before the check for a leading operator, otherwise this text would get a second
  // star.
  EXPECT_EQ(support::NormalizeEdIzm(" *V"), "*V");
  EXPECT_EQ(support::NormalizeEdIzm(" \t"), "");
  EXPECT_EQ(support::DeleteBlanks(" k V\t/ A\r\n"), "kV/A\r\n");
  EXPECT_EQ(support::DeleteBlanks(""), "");
}

}  // namespace
