// The JSON model: the documented schema with its defaults, created signals,
// round trips and the messages for bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/recordings/Comtrade.h"
#include "host/recordings/JsonRecording.h"
#include "host/recordings/RecordingError.h"
#include "support/Text1251.h"
#include "tests/host/recordings/ComtradeFixture.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

TEST(JsonRecording, ReadsTheSchemaWithItsDefaults) {
  // The second signal gives nothing but its short name and samples, so the checks on it below show
  // the defaults: the long name repeats the short one, the factors are all 1 and there is no
  // created part.
  const Recording r = ParseJsonRecording(R"({"rate": 1000.0, "scale": 2,
    "signals": [{"short": "U1", "long": "Напряжение", "unit": "кВ",
                 "type": 0, "draw": 1, "factors": [1, 0.5, 0.005], "raw": [0, 1, 2]},
                {"short": "S", "raw": [3, null, 5]}]})");
  EXPECT_EQ(r.rate, 1000.0);
  EXPECT_EQ(r.scale, 2);
  ASSERT_EQ(r.signals.size(), 2u);
  const Signal& u = r.signals[0];
  EXPECT_EQ(u.longName, "Напряжение"_w);
  EXPECT_EQ(u.unit, "кВ"_w);
  EXPECT_EQ(u.draw, 1);
  EXPECT_EQ(u.factors, (std::array<double, 3>{1, 0.5, 0.005}));
  // Sample 2 times the third factor: 2 * 0.005 = 0.01.
  EXPECT_EQ(u.Value(2, kSecondary), 0.01);
  const Signal& s = r.signals[1];
  EXPECT_EQ(s.longName, "S");
  EXPECT_EQ(s.type, kAnalogue);
  EXPECT_EQ(s.draw, 0);
  EXPECT_EQ(s.factors, (std::array<double, 3>{1, 1, 1}));
  // JSON has no NaN, so null stands for a missing sample.
  EXPECT_TRUE(std::isnan(s.raw[1]));
  EXPECT_FALSE(s.created);

  // An empty "signals" array is a valid recording, whereas a document without the member is
  // refused.
  const Recording bare = ParseJsonRecording(R"({"signals": []})");
  EXPECT_EQ(bare.rate, 0);
  EXPECT_EQ(bare.scale, kPrimary);
}

TEST(JsonRecording, CreatedSignalsRoundTripWithUnitsColourPositionAndValues) {
  Recording r;
  r.rate = 7678.4833984375;
  r.station = "Подстанция"_w;
  r.start = DateTime{2021, 2, 17, 17, 37, 12, 422969065, 9};
  Signal u;
  u.shortName = "U1";
  u.longName = "Напряжение"_w;
  // 1e-300 here and -1e300 in the samples lie far outside the range of float, so factors and raws
  // must stay doubles through the text.
  u.factors = {1, 0.1, 1e-300};
  u.raw = {0.1, std::nan(""), -1e300};
  Signal c;
  c.shortName = "ВС-1"_w;
  c.type = kComputed;
  c.draw = 2;
  // 3.4e38f is just below the largest float, so a created value that grew in printing or parsing
  // could turn into infinity.
  c.created = CreatedSignal{{"кВ"_w, "В"_w}, 0x00FF8040, -3, {1.5f, std::nanf(""), 3.4e38f}};
  r.signals = {u, c};
  // Fills raw in the recording's copy of the created signal, so that r has samples for both
  // signals when it is written and later compared. The locals stay as they were, and u.factors
  // still serves as the expected value below.
  FillCreatedRaw(r);
  const std::string text = FormatJsonRecording(r);
  EXPECT_NE(text.find("\"units\":[\"кВ\",\"В\"]"), std::string::npos) << text;
  const Recording back = ParseJsonRecording(text);
  EXPECT_EQ(back.rate, r.rate);
  EXPECT_EQ(back.station, r.station);
  EXPECT_EQ(back.start, r.start);
  testing::ExpectSameValues(r, back);
  EXPECT_EQ(back.signals[0].longName, "Напряжение"_w);
  EXPECT_EQ(back.signals[0].factors, u.factors);
  // Stops the test if the created part was lost, since the next line dereferences it.
  ASSERT_TRUE(back.signals[1].created);
  const CreatedSignal& bc = *back.signals[1].created;
  EXPECT_EQ(bc.units[0], "кВ"_w);
  EXPECT_EQ(bc.units[1], "В"_w);
  EXPECT_EQ(bc.color, 0x00FF8040);
  EXPECT_EQ(bc.position, -3);
  EXPECT_EQ(bc.values[0], 1.5f);
  // NaN is unequal even to itself, so the middle value needs its own check.
  EXPECT_TRUE(std::isnan(bc.values[1]));
  EXPECT_EQ(bc.values[2], 3.4e38f);
  EXPECT_EQ(back.signals[1].draw, 2);
  EXPECT_EQ(back.signals[1].type, kComputed);
}

TEST(JsonRecording, ComtradeRecordingRoundTripsThroughJson) {
  testing::ComtradeFixture fixture;
  fixture.revision = 2013;
  // Adds missing samples, which have to go out as null and come back as NaN.
  fixture.missing = true;
  const Recording original = fixture.Read();
  const Recording back = ParseJsonRecording(FormatJsonRecording(original));
  EXPECT_EQ(back.rate, original.rate);
  testing::ExpectSameValues(original, back);
  // JSON stores raws and factors apart, so both must return exactly, not just their products.
  for (std::size_t k = 0; k < original.signals.size(); ++k)
    EXPECT_EQ(back.signals[k].factors, original.signals[k].factors);
}

// Sample arrays are taken apart from the rest of the document: only those
// of the signals, and a repeated member counts as its last value, as in the
// rest of the document.
TEST(JsonRecording, SampleArraysOfSignalsOnlyAndTheLastOfARepeatedMember) {
  // The "raw" at the top level and the one under "x" hold strings and would be errors if they were
  // taken for samples; they are passed over. Signal A gives "raw" twice, and [1, null, -2.5]
  // replaces the three nines. Signal B gives both "values" and "raw", and each must land in its
  // own place.
  const Recording r = ParseJsonRecording(
      R"({"raw": ["not", "a", "signal"], "x": {"signals": [{"raw": ["x"]}]},
          "signals": [{"short": "A", "raw": [9, 9, 9], "raw": [1, null, -2.5]},
                      {"short": "B", "values": [1.5, 2, 3e39], "raw": [4, 5, 6], "units": ["V", "V"]}]})");
  ASSERT_EQ(r.signals.size(), 2u);
  ASSERT_EQ(r.Length(), 3u);
  EXPECT_EQ(r.signals[0].raw[0], 1);
  EXPECT_TRUE(std::isnan(r.signals[0].raw[1]));
  EXPECT_EQ(r.signals[0].raw[2], -2.5);
  EXPECT_EQ(r.signals[1].raw, (std::vector<double>{4, 5, 6}));
  ASSERT_TRUE(r.signals[1].created);
  EXPECT_EQ(r.signals[1].created->values[0], 1.5f);
  // 3e39 fits a double but not a float, so as a created value it becomes infinity instead of an
  // error.
  EXPECT_EQ(r.signals[1].created->values[2], std::numeric_limits<float>::infinity());
}

TEST(JsonRecording, BadFilesNameTheFileAndWhere) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Signals are counted from 1 and samples from 0, and the first bad sample is the one named: in
  // [1, 2, [3], true] that is raw[2]. In [null, false] the null is a missing sample, so the fault
  // is values[1]. 1e400 is beyond the range of double and is refused, not turned into infinity.
  const Case cases[] = {
      {"{\n\"signals\": [\n  {\"short\": \"A\", \"raw\": [1,]}]}",
       "r.json: line 3: syntax error"},
      {R"({"signals": [{"short": "A", "raw": [1, 2]}, {"short": "B", "raw": [1]}]})",
       "r.json: signal 2 (B) has 1 samples, the first signal 2"},
      {R"({"signals": [{"short": "A", "raw": [1, "x"]}]})",
       "r.json: signal 1 (A): raw[1] is not a number"},
      {R"({"signals": [{"short": "A", "raw": [1, 2, [3], true]}]})",
       "r.json: signal 1 (A): raw[2] is not a number"},
      {R"({"signals": [{"short": "A", "raw": [1]}, {"short": "B", "raw": [{"x": [1]}], "values": [1]}]})",
       "r.json: signal 2 (B): raw[0] is not a number"},
      {R"({"signals": [{"short": "A", "raw": [1], "values": [null, false]}]})",
       "r.json: signal 1 (A): values[1] is not a number"},
      {R"({"signals": [{"short": "A", "raw": "1, 2"}]})", "r.json: signal 1 (A): \"raw\" is not an array"},
      {R"({"signals": [{"short": "A", "raw": [1e400]}]})", "r.json: number overflow parsing '1e400'"},
      {R"({"signals": [{"short": "A", "factors": [1, 2]}]})",
       "r.json: signal 1 (A): \"factors\" is not an array of 3 numbers"},
      {R"({"rate": "fast", "signals": []})", "r.json: \"rate\" is not a number"},
      {R"({"scale": 5, "signals": []})", "r.json: the value scale 5 is not 0, 1 or 2"},
      {R"({"signal": []})", "r.json: no \"signals\" array"},
      {R"([1, 2])", "r.json: the file holds no JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseJsonRecording(c.text, "r.json");
      // Runs only if the parser accepted the text, so a case that stops being an error shows up as
      // a failure.
      ADD_FAILURE() << "no error";
    } catch (const RecordingError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace recordings
