// CSV recordings: header names and units, the time column, RFC 4180 quoting,
// round trips and the messages for bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "host/recordings/Comtrade.h"
#include "host/recordings/CsvRecording.h"
#include "host/recordings/RecordingError.h"
#include "support/Text1251.h"
#include "tests/host/recordings/ComtradeFixture.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

TEST(CsvRecording, ReadsNamesUnitsAndTheRateFromTheTimeColumn) {
  // One text covers the byte order mark, CRLF line ends, a comma and doubled quotes inside quoted
  // names, a leading plus, an exponent and an empty cell.
  const Recording r = ParseCsvRecording(
      "\xEF\xBB\xBFt,U1 [кВ],\"I, фаза A [А]\",\"say \"\"hi\"\"\"\r\n"
      "0,1.5,-2,\r\n0.001,2.5,+3,7\r\n0.002,1e3,4,8\r\n");
  // The rate is worked out from the 0.001 s step, 1 / 0.001 = 1000, so a few units in the last
  // place are allowed.
  EXPECT_DOUBLE_EQ(r.rate, 1000);
  ASSERT_EQ(r.signals.size(), 3u);
  EXPECT_EQ(r.signals[0].shortName, "U1");
  EXPECT_EQ(r.signals[0].unit, "кВ"_w);
  EXPECT_EQ(r.signals[1].shortName, "I, фаза A"_w);
  EXPECT_EQ(r.signals[1].unit, "А"_w);
  EXPECT_EQ(r.signals[2].shortName, "say \"hi\"");
  EXPECT_EQ(r.signals[0].raw, (std::vector<double>{1.5, 2.5, 1000}));
  EXPECT_EQ(r.signals[1].raw, (std::vector<double>{-2, 3, 4}));
  // The empty cell in the first row becomes NaN, keeping the column as long as the others.
  EXPECT_TRUE(std::isnan(r.signals[2].raw[0]));
  EXPECT_EQ(r.signals[0].factors, (std::array<double, 3>{1, 1, 1}));
}

TEST(CsvRecording, WithoutATimeColumnTheRateIsZero) {
  // No header is "t", so both columns are signals, B has index 1, and a rate of 0 says that the
  // sampling rate is unknown.
  const Recording r = ParseCsvRecording("A,B\n1,2\n3,4\n");
  EXPECT_EQ(r.rate, 0);
  EXPECT_EQ(r.signals[1].raw, (std::vector<double>{2, 4}));
}

TEST(CsvRecording, RoundTripKeepsValuesAndTheRate) {
  for (const testing::ComtradeFixture& fixture : testing::EveryComtradeLayout()) {
    SCOPED_TRACE(fixture.Name());
    const Recording original = fixture.Read();
    const Recording back = ParseCsvRecording(FormatCsvRecording(original));
    // Exact equality, although the rate has to come back from the printed time column.
    EXPECT_EQ(back.rate, original.rate);
    ASSERT_EQ(back.signals.size(), original.signals.size());
    for (std::size_t k = 0; k < original.signals.size(); ++k) {
      EXPECT_EQ(back.signals[k].shortName, original.signals[k].shortName);
      EXPECT_EQ(back.signals[k].unit, original.signals[k].unit);
      // The CSV holds values in the recording's own scale, not raws with factors, so what comes
      // back as raw is compared with Value() of the original. Fifteen digits are the limit because
      // the writer prints no more than that.
      for (std::size_t i = 0; i < original.Length(); ++i)
        ASSERT_TRUE(testing::SameAtFifteenDigits(back.signals[k].raw[i],
                                                 original.signals[k].Value(i, original.scale)))
            << k << " " << i;
    }
  }
}

// The digits of a number's text from its first non-zero one ("-0.00120"
// has 3).
std::size_t SignificantDigits(std::string_view text) {
  std::string digits;
  // The exponent is cut off first, so "1.5e-07" counts 2 digits; without one, find_first_of
  // returns npos and substr keeps the whole text. Zeros are skipped only until the first other
  // digit, so a plain "0" counts none.
  for (char c : text.substr(0, text.find_first_of("eE")))
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  return digits.size();
}

// The bundled sample's channels are 16-bit readings times factors such as
// 0.01: their products' double noise (-62.370000000000005) is not written.
TEST(CsvRecording, TheSampleIsWrittenWithoutDoubleNoise) {
  const Recording r = ReadComtrade(std::string(EVALON_SOURCE_DIR) + "/samples/feeder.cfg");
  const std::string csv = FormatCsvRecording(r);
  std::vector<std::vector<std::string>> rows;
  // Starts after the header row. Each row must end in CRLF: from then lands on the next row, or on
  // csv.size() after the last, which ends the loop.
  for (std::size_t from = csv.find("\r\n") + 2; from < csv.size();) {
    const std::size_t end = csv.find("\r\n", from);
    std::vector<std::string>& cells = rows.emplace_back();
    for (std::size_t cell = from;;) {
      // In the last cell of a row, find returns npos or a comma from a later row; taking the
      // smaller of that and end stops at this row's end. Splitting at bare commas is enough
      // because data cells are numbers and need no quotes.
      const std::size_t comma = std::min(csv.find(',', cell), end);
      cells.push_back(csv.substr(cell, comma - cell));
      if (comma == end) break;
      cell = comma + 1;
    }
    from = end + 2;
  }
  ASSERT_EQ(rows.size(), r.Length());
  // Row 1 is the second sample and cell 0 is the time, so cell 2 belongs to the second signal.
  EXPECT_EQ(rows[1][2], "-62.37");  // I1 = 0.01 * -6237 at 1 ms
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (const std::string& cell : rows[i]) {
      EXPECT_LE(SignificantDigits(cell), 15u) << "row " << i << ": " << cell;
      EXPECT_NE(cell, "-0") << "row " << i;
    }
}

TEST(CsvRecording, BadFilesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"A,B\n1,2\n3\n", "r.csv: line 3: row 2 has 1 cells, the header 2"},
      {"A,B\n1,2\n3,x4\n", "r.csv: line 3: cell 2 is not a number: \"x4\""},
      {"t,A\n0,1\n0.1,2\n0,3\n0,4\n",
       "r.csv: line 4: the time 0 s comes before the one before it (0.1 s)"},
      {"t,A\n0,1\n0,2\n0,3\n", "r.csv: line 3: the times do not increase"},
      {"t,A\n0,1\n,2\n", "r.csv: line 3: the time cell is empty"},
      {"A,\"B\n1,2\n", "r.csv: line 1: a quoted field has no closing quote"},
      {"", "r.csv: no header row"},
      {"A,B\n1,2\n\xC4\xE0,3\n", "r.csv: line 3: the text is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseCsvRecording(c.text, "r.csv");
      ADD_FAILURE() << "no error";
    } catch (const RecordingError& e) {
      // A substring match, so the message may say more around the expected part.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace recordings
