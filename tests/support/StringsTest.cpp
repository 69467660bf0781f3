// The string routines over 1251 text.
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text1251.h"

namespace {

// The first character is raised and all later ones are lowered, with no fresh start after a
// bracket or blank: "SIN(U1)" gives "Sin(u1)". A leading digit uses up the capital, so "1 КВ" ends
// as "1 кв".
TEST(Strings, CapitalizeByTheRussianLocale) {
  struct Case { std::string in, out; };
  const std::vector<Case> cases = {
      {"", ""},
      {"вОЛЬТ"_w, "Вольт"_w},
      {"ёЖИК"_w, "Ёжик"_w},
      {"SIN(U1)", "Sin(u1)"},
      {"1 КВ"_w, "1 кв"_w},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(support::ToUtf8(c.in));
    EXPECT_EQ(support::Capitalize(c.in), c.out);
  }
}

TEST(Strings, IsLineOfMatchesWholeLines) {
  // I*R stands between a lone CR and a lone LF, so finding it needs either one to end a line just
  // as CR LF does.
  const std::string list = "U1+U2\r\nсумма\rI*R\nЁж"_w;
  struct Case { std::string text; bool caseSensitive; bool expected; };
  const std::vector<Case> cases = {
      {"U1+U2", true, true},
      {"u1+u2", true, false},
      {"u1+u2", false, true},
      {"СУММА"_w, false, true},
      {"СУММА"_w, true, false},
      {"I*R", true, true},
      {"ёж"_w, false, true},
      {"U1", false, false},       // part of a line only
      {"U2\r\nсумма"_w, false, false},
      {"U1+U2\n", true, true},   // the empty line after CR LF
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(support::ToUtf8(c.text));
    EXPECT_EQ(support::IsLineOf(c.text, list, c.caseSensitive), c.expected);
  }
  // An empty list has no line to match, not even an empty one; a list without a break is a single
  // line.
  EXPECT_FALSE(support::IsLineOf("", "", false));
  EXPECT_TRUE(support::IsLineOf("x", "x", true));
}

// The search also covers text formed by an earlier replacement: "aab" turns into "ab" and then
// "b". Where the new text contains the old one this would never end, so there each original
// occurrence is replaced once.
TEST(Strings, ReplaceAllRepeatsUntilNoneIsLeft) {
  struct Case { std::string text, old, new_, out; };
  const std::vector<Case> cases = {
      {"V**A", "**", "*", "V*A"},
      {"V****A***", "**", "*", "V*A*"},
      {"aab", "ab", "b", "b"},         // a new occurrence forms before the replacement
      {"a,b,,c", ",", ".", "a.b..c"},
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},         // empty old: nothing
      {"abc", "b", "b", "abc"},
      {"a;b", ";", "", "ab"},
      {"", "a", "b", ""},
      {"aXa", "a", "aa", "aaXaa"},     // new contains old: each replaced once
      {"ВВ"_w, "В"_w, "Вт"_w, "ВтВт"_w},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.old + " / " + c.new_);
    std::string t = c.text;
    support::ReplaceAll(t, c.old, c.new_);
    EXPECT_EQ(t, c.out);
  }
}

// Just the first occurrence goes; a text that is absent or empty changes nothing.
TEST(Strings, DeleteFirstAndDeleteChars) {
  std::string t = "ab-ab";
  support::DeleteFirst(t, "ab");
  EXPECT_EQ(t, "-ab");
  support::DeleteFirst(t, "zz");
  EXPECT_EQ(t, "-ab");
  support::DeleteFirst(t, "");
  EXPECT_EQ(t, "-ab");

  std::string expr = " U1 +\tU2;\r\n;Ю"_w;
  support::DeleteChars(expr, support::CharSet::Of(" \t;"));
  EXPECT_EQ(expr, "U1+U2\r\nЮ"_w);
  support::DeleteChars(expr, support::CharSet{{0xDE, 0xDE}});  // Ю
  EXPECT_EQ(expr, "U1+U2\r\n");
  support::DeleteChars(expr, support::CharSet());
  EXPECT_EQ(expr, "U1+U2\r\n");
}

TEST(Strings, TrimRemovesCodesUpToBlank) {
  // The \x01 inside the body must survive, since low codes are cut at the ends only.
  const std::string lead = "\x01\t \r\n", body = "В\x01В"_w, tail = "\x1f  ";
  const std::string s = lead + body + tail;
  EXPECT_EQ(support::Trim(s), body);
  EXPECT_EQ(support::TrimLeft(s), body + tail);
  EXPECT_EQ(support::TrimRight(s), lead + body);
  EXPECT_EQ(support::Trim(" \t "), "");
  EXPECT_EQ(support::Trim(""), "");
  // 0xA0 is negative in a signed char, so a signed comparison with the blank would wrongly trim
  // it.
  EXPECT_EQ(support::Trim("\xA0x\xA0"), "\xA0x\xA0");  // no-break space is not trimmed
}

}  // namespace
