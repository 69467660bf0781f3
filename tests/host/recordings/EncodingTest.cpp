// The guess of a file's encoding and the conversion to 1251.
#include <gtest/gtest.h>

#include <string>

#include "host/recordings/Encoding.h"
#include "support/Text1251.h"

namespace recordings {
namespace {

// The first test hands raw byte strings to GuessEncoding and compares the answers by name, so a
// failure prints words instead of enum numbers. The second converts bytes whose encoding is
// stated, and checks the text and, where a counter is passed, how many characters were replaced.
TEST(Encoding, GuessesTheEncodingsMetInRecordings) {
  struct Case {
    std::string bytes;
    Encoding expected;
  };
  const Case cases[] = {
      {"plain ASCII", Encoding::kUtf8},
      {"\xD0\x97\xD0\x9C\xD0\x9D-1 \xD0\xBF\xD1\x83\xD1\x81\xD0\xBA", Encoding::kUtf8},
      {"терминал версия 101110,ЗМН-1 пуск,Ош. F*"_w, Encoding::kWindows1251},
      {"Ёлка, ёж, 20 °C, №5"_w, Encoding::kWindows1251},
      {"Esta\xE7\xE3o de Medi\xE7\xE3o,Oscil\xF3grafo", Encoding::kLatin1},
      // 南自线路保护 / 纵联差动保护 in GBK
      {"\xC4\xCF\xD7\xD4\xCF\xDF\xC2\xB7\xB1\xA3\xBB\xA4PSL603,\xD7\xDD\xC1\xAA\xB2\xEE\xB6\xAF"
       "\xB1\xA3\xBB\xA4",
       Encoding::kGbk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(EncodingName(GuessEncoding(c.bytes)), EncodingName(c.expected));
  }
}

TEST(Encoding, ConvertsAndReplacesWhat1251Lacks) {
  std::size_t replaced = 0;
  // A GBK character takes two bytes, so the four bytes before PSL give two question marks, not
  // four.
  EXPECT_EQ(DecodeTo1251("\xC4\xCF\xD7\xD4PSL", Encoding::kGbk, '?', &replaced), "??PSL");
  EXPECT_EQ(replaced, 2u);
  EXPECT_EQ(DecodeTo1251("\xA7\xA1\xA7\xD1", Encoding::kGbk), "Аа"_w);  // GBK Cyrillic
  EXPECT_EQ(DecodeTo1251("\xC0\xE7\xDF\xB0", Encoding::kLatin1), "Acss°"_w);
  EXPECT_EQ(DecodeTo1251("\xE2\x80\x93 \xE2\x84\x96 \xF0\x9F\x98\x80", Encoding::kUtf8, '_',
                         &replaced),
            "– № _"_w);
  // The counter held 2 before this call, so 1 shows that it is set afresh, not added to. The four
  // bytes of the emoji count as one character.
  EXPECT_EQ(replaced, 1u);
  EXPECT_EQ(Utf8To1251("\xC3(\xFF"), "?(?");  // malformed bytes replaced one by one
  EXPECT_EQ(Utf8From1251("кВ"_w), "кВ");
}

}  // namespace
}  // namespace recordings
