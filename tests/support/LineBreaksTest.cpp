// Line breaks: every kind ends a line once, whatever stands next to it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/LineBreaks.h"

namespace {

using support::ReplaceLineBreaks;
using support::SplitLines;

TEST(LineBreaks, EachKindOfBreakIsOneBreak) {
  struct Case {
    std::string_view text;
    std::string_view replaced;  // every break as '|'
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"", "", {}},
      {"a", "a", {"a"}},
      {"a\r\nb", "a|b", {"a", "b"}},
      {"a\rb\nc", "a|b|c", {"a", "b", "c"}},
      {"a\n\rb", "a||b", {"a", "", "b"}},      // LF then CR: two breaks
      {"a\r\r\nb", "a||b", {"a", "", "b"}},    // a lone CR, then CR LF
      {"a\r\n", "a|", {"a"}},                  // a break at the end starts no line
      {"\r\n", "|", {""}},
      {"\n\n", "||", {"", ""}},
      {"a\r", "a|", {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(ReplaceLineBreaks(c.text, "|"), c.replaced);
    EXPECT_EQ(SplitLines(c.text), c.lines);
  }
  EXPECT_EQ(ReplaceLineBreaks("x\ny\r\nz", "; "), "x; y; z");
  EXPECT_EQ(ReplaceLineBreaks("x\ry", ""), "xy");
}

}  // namespace
