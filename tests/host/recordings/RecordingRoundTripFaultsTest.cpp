// Found by fuzzing the readers: files that the readers must refuse cleanly,
// and recordings that must write a file that reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/recordings/Comtrade.h"
#include "host/recordings/CsvRecording.h"
#include "host/recordings/JsonRecording.h"
#include "host/recordings/RecordingError.h"

namespace {

using recordings::Recording;

TEST(RecordingFuzzFindings, JsonNumbersBeyondADoubleAreARecordingError) {
  for (const char* text : {R"({"rate": 1e400, "signals": []})",
                           R"({"signals": [{"short": "X", "raw": [1, -1e999]}]})"}) {
    SCOPED_TRACE(text);
    try {
      recordings::ParseJsonRecording(text, "big.json");
      ADD_FAILURE() << "accepted";
    } catch (const recordings::RecordingError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("big.json: ", 0), 0u) << e.what();
    }
  }
}

TEST(RecordingFuzzFindings, CsvOfOneColumnKeepsMissingSamplesAndEmptyNames) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t signals, length;
  };
  const std::vector<Case> cases = {
      {"no signals", "t\n\n13\n", 0, 0},
      {"one empty name", "\"\"", 1, 0},
      {"a missing sample in one column", "U1\n1\n\"\"\n3\n", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Recording first = recordings::ParseCsvRecording(c.text);
    ASSERT_EQ(first.signals.size(), c.signals);
    ASSERT_EQ(first.Length(), c.length);
    const Recording back = recordings::ParseCsvRecording(recordings::FormatCsvRecording(first));
    ASSERT_EQ(back.signals.size(), c.signals);
    ASSERT_EQ(back.Length(), c.length);
    for (std::size_t i = 0; i < c.length; ++i) {
      const double a = first.signals[0].raw[i], b = back.signals[0].raw[i];
      EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << i;
    }
  }
}

}  // namespace

namespace {

TEST(RecordingFuzzFindings, CsvNamesAreTrimmedAfterTheConversionSoTheyReadBackTheSame) {
  // A byte order mark before a tab and a control character in front of "U":
  // the mark is dropped by the conversion, and the blanks it left must go
  // too, or the name written would not be the name read back.
  const std::string text = "t,\xEF\xBB\xBF\t\x1AU [\xEF\xBB\xBF\tV],I,\n";
  const Recording r = recordings::ParseCsvRecording(text);
  ASSERT_EQ(r.signals.size(), 3u);
  EXPECT_EQ(r.signals[0].shortName, "U");
  EXPECT_EQ(r.signals[0].unit, "V");
  const Recording back = recordings::ParseCsvRecording(recordings::FormatCsvRecording(r));
  ASSERT_EQ(back.signals.size(), r.signals.size());
  EXPECT_EQ(back.signals[0].shortName, "U");
}

TEST(RecordingFuzzFindings, CsvNamesEndingInABracketReadBackTheSame) {
  // "t[][]" is a signal "t[]" without a unit; written back as plain "t[]" it
  // read as "t" with the unit "", the time column, and the signal was lost.
  struct Case {
    std::string text, name, unit;
  };
  const std::vector<Case> cases = {
      {"t[][]\n1\n", "t[]", ""},
      {"t [s],I[A] []\n0,1\n", "I[A]", ""},
      {"t [s],I[A] [kA]\n0,1\n", "I[A]", "kA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Recording first = recordings::ParseCsvRecording(c.text);
    ASSERT_EQ(first.signals.size(), 1u);
    EXPECT_EQ(first.signals[0].shortName, c.name);
    EXPECT_EQ(first.signals[0].unit, c.unit);
    const Recording back = recordings::ParseCsvRecording(recordings::FormatCsvRecording(first));
    ASSERT_EQ(back.signals.size(), 1u);
    EXPECT_EQ(back.signals[0].shortName, c.name);
    EXPECT_EQ(back.signals[0].unit, c.unit);
    EXPECT_EQ(back.Length(), 1u);
  }
}

// Uneven times without a signal to hold samples: a time column alone, a
// configuration without channels over records with uneven timestamps. The
// rate stays, the times have nothing to belong to.
TEST(RecordingFuzzFindings, UnevenTimesWithoutSignalsGiveARecordingThatKeepsItsRules) {
  recordings::ComtradeSource source;
  source.cfg = "S,D,1999\n0,0A,0D\n50\n0\n0,3\n01/01/2024,00:00:00\n01/01/2024,00:00:00\nASCII\n1\n";
  source.dat = "1,0\n2,1000\n3,3000\n";
  const Recording readings[] = {recordings::ParseCsvRecording("t\n0\n1\n3\n"),
                                recordings::ParseComtrade(source)};
  for (const Recording& r : readings) {
    EXPECT_TRUE(r.times.empty());
    EXPECT_GT(r.rate, 0);
    recordings::CheckRecording(r, "fuzz");
    EXPECT_EQ(recordings::ParseCsvRecording(recordings::FormatCsvRecording(r)).signals.size(), 0u);
  }
}

}  // namespace
