// The word scanner shared by the lexer and the dialog.

#include "support/WordScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text1251.h"

namespace {

TEST(WordScan, CharacterSetsHoldTheirCodes) {
  // 64 delimiters, 182 letters and the 10 digits make 256, so the counts agree with the
  // one-set-per-code check in the loop. A code moved from one set to another has to change two of
  // these numbers.
  EXPECT_EQ(support::Delimiters.Count(), 64u);
  EXPECT_EQ(support::Letters.Count(), 182u);
  EXPECT_EQ(support::Blanks.Count(), 4u);
  EXPECT_EQ(support::NumberStarts.Count(), 13u);
  EXPECT_EQ(support::NumberChars.Count(), 16u);
  for (int code = 0; code < 256; ++code) {
    // Where char is signed, codes from 128 up arrive as negative values (255 becomes -1), so the
    // loop also covers Contains being given those.
    const char c = static_cast<char>(code);
    SCOPED_TRACE(code);
    const bool digit = code >= '0' && code <= '9';
    // Every code is exactly one of delimiter, letter, digit.
    EXPECT_EQ(int{support::Delimiters.Contains(c)} + int{support::Letters.Contains(c)} + int{digit}, 1);
    if (support::Blanks.Contains(c)) {
      EXPECT_TRUE(support::Delimiters.Contains(c));
    }
  }
  for (char c : std::string("@_") + "Яяё"_w) EXPECT_TRUE(support::Letters.Contains(c)) << c;
  for (char c : std::string(".+-()\x7f")) EXPECT_TRUE(support::Delimiters.Contains(c)) << c;
}

struct ScanCase {
  std::string text;
  // Counted from 1: in "AB+C" position 1 is the A and position 4 the C.
  std::int32_t pos;
  bool reduce;
  bool result;
  std::string word;  // "?" for the word left as it was
  std::int32_t newPos;
};

TEST(WordScan, ScanWordReadsAWordOrOneDelimiter) {
  // False means either a delimiter or a position outside the text; only the untouched word and
  // position tell the second from the first. The scan never steps back, so "AB+C" at 2 gives "B".
  // With reduce a run of blanks counts as one delimiter: in "A \t\r\nB" the blanks stand at 2 to
  // 5, the word is the last of them, "\n", and the new position is 6. Without reduce only one
  // blank is taken.
  const std::vector<ScanCase> cases = {
      {"", 1, true, false, "?", 1},
      {"AB", 0, true, false, "?", 0},
      {"AB", 3, true, false, "?", 3},
      {"AB", -5, true, false, "?", -5},
      {"AB+C", 1, true, true, "AB", 3},
      {"AB+C", 2, true, true, "B", 3},
      {"AB+C", 3, true, false, "+", 4},
      {"AB+C", 4, true, true, "C", 5},
      {"U1", 1, true, true, "U1", 3},
      {"A   B", 2, true, false, " ", 5},
      {"A   B", 2, false, false, " ", 3},
      {"A \t\r\nB", 2, true, false, "\n", 6},
      {"A  +", 2, true, false, " ", 4},
      {"A  ", 2, true, false, " ", 4},
      {"A +", 2, true, false, " ", 3},
      {"++", 1, true, false, "+", 2},
      {"Ток+"_w, 1, true, true, "Ток"_w, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + support::ToUtf8(c.text) + "' at " + std::to_string(c.pos));
    // No case yields "?" as a word, so finding it afterwards proves that ScanWord did not write to
    // it.
    std::string word = "?";
    std::int32_t pos = c.pos;
    EXPECT_EQ(support::ScanWord(c.text, word, pos, c.reduce), c.result);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(pos, c.newPos);
  }
}

TEST(WordScan, IsNameTellsNamesFromNumbers) {
  // A digit start does not rule out a name. One Latin E after digits reads as an exponent, so "1E"
  // and "1e5" are numbers, while a second letter, as in "1EE", makes a name. A delimiter anywhere
  // refuses the word, even beside a letter, as in "E+".
  const std::vector<std::pair<std::string, bool>> cases = {
      {"E", true},    {"e", true},    {"E12", true},  {"PI", true},  {"U1", true},
      {"2A", true},   {"1EE", true},  {"1Ee", true},  {"2_3", true}, {"@", true},
      {"Е1"_w, true},  // Cyrillic Е is a letter like any other
      {"1е"_w, true},  {"ток"_w, true},
      {"", false},    {"25", false},  {"1E", false},  {"1e5", false}, {"1E5", false},
      {"0", false},   {"1+A", false}, {"E+", false}, {"+E", false},
  };
  for (const auto& [word, name] : cases) {
    SCOPED_TRACE("word '" + support::ToUtf8(word) + "'");
    EXPECT_EQ(support::IsName(word), name);
  }
}

TEST(WordScan, HasRealMarkAndCharPos) {
  EXPECT_TRUE(support::HasRealMark("2.5"));
  EXPECT_TRUE(support::HasRealMark("1E3"));
  EXPECT_TRUE(support::HasRealMark("1e3"));
  EXPECT_FALSE(support::HasRealMark("123"));
  EXPECT_FALSE(support::HasRealMark(""));
  EXPECT_FALSE(support::HasRealMark("2,5"));
  EXPECT_FALSE(support::HasRealMark("1Е3"_w));  // Cyrillic Е is no exponent

  // The first match counts, from 1: B stands at 2 and 4 and the answer is 2. That leaves 0 free to
  // mean absent.
  EXPECT_EQ(support::CharPos('B', "ABCB"), 2);
  EXPECT_EQ(support::CharPos('A', "ABCB"), 1);
  EXPECT_EQ(support::CharPos('Z', "ABCB"), 0);
  EXPECT_EQ(support::CharPos('A', ""), 0);
  EXPECT_EQ(support::CharPos('\n', std::string("A\nB")), 2);
}

}  // namespace
