// COMTRADE writing: read, write, read keeps every value, in every layout that
// can hold the numbers; created signals become analogue channels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>
#include <string>

#include "host/recordings/Comtrade.h"
#include "host/recordings/RecordingError.h"
#include "support/Text1251.h"
#include "tests/host/recordings/ComtradeFixture.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

using testing::ExpectSameValues;

// Hands the formatted cfg and dat contents straight to the parser, so these round trips run in
// memory; the tests that need a real file use WriteComtrade and ReadComtrade instead.
Recording ReadBack(const ComtradeFiles& files) {
  ComtradeSource source;
  source.cfg = files.cfg;
  source.dat = files.dat;
  return ParseComtrade(source);
}

// The rate is compared exactly, not within a tolerance, so a writer that rounds it fails here.
// Factors and the revision are not covered: a caller that cares about them checks them itself.
void ExpectSameRecording(const Recording& a, const Recording& b) {
  EXPECT_EQ(a.rate, b.rate);
  EXPECT_EQ(a.station, b.station);
  EXPECT_EQ(a.device, b.device);
  EXPECT_EQ(a.start, b.start);
  ExpectSameValues(a, b);
}

// The defaults stand for a fixture with no missing samples and a stated rate, so a table row
// spells out just what differs from that.
testing::ComtradeFixture Fixture(int revision, ComtradeFormat format, bool offsets,
                                 bool missing = false, bool nratesZero = false) {
  testing::ComtradeFixture f;
  f.revision = revision;
  f.format = format;
  f.offsets = offsets;
  f.missing = missing;
  f.nratesZero = nratesZero;
  return f;
}

// One row of the table: the fixture to read, then the layout and revision asked of the writer,
// then the layout it must report. The first and last layouts differ only where kAuto leaves the
// choice to the writer.
struct RoundTrip {
  testing::ComtradeFixture fixture;
  ComtradeFormat format;
  int revision;
  ComtradeFormat written;  // the layout the writer chose
};

TEST(ComtradeWrite, RoundTripKeepsEveryValue) {
  using F = ComtradeFormat;
  // The revision limits what kAuto may choose. The same ASCII fixture with offsets, whose raws end
  // in .5, goes to FLOAT32 for 2013 but to ASCII for 1999, because FLOAT32 needs revision 2013.
  const RoundTrip cases[] = {
      // integers of 16 bits: every layout holds them
      {Fixture(2013, F::kBinary, false), F::kAuto, 2013, F::kBinary},
      {Fixture(2013, F::kBinary, false), F::kAscii, 1999, F::kAscii},
      {Fixture(2013, F::kBinary, false), F::kBinary32, 2013, F::kBinary32},
      {Fixture(2013, F::kBinary, false), F::kFloat32, 2013, F::kFloat32},
      {Fixture(1999, F::kBinary, false, true), F::kAuto, 1999, F::kBinary},
      {Fixture(2013, F::kAscii, true, true), F::kAscii, 2013, F::kAscii},
      // raws x + b/a = x + 0.5 are floats
      {Fixture(2013, F::kAscii, true), F::kAuto, 2013, F::kFloat32},
      {Fixture(2013, F::kAscii, true), F::kAuto, 1999, F::kAscii},
      {Fixture(2013, F::kFloat32, true), F::kAuto, 2013, F::kFloat32},
      // a rate from timestamps; 1991 dates and channels without a ratio
      {Fixture(1999, F::kBinary, false, false, true), F::kAuto, 1999, F::kBinary},
      {Fixture(1991, F::kAscii, true, true), F::kAuto, 2013, F::kFloat32},
      {Fixture(1991, F::kBinary, false), F::kAuto, 1999, F::kBinary},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.fixture.Name() + " as " + ComtradeFormatName(c.format) + " " +
                 std::to_string(c.revision));
    const Recording original = c.fixture.Read();
    const ComtradeFiles files = FormatComtrade(original, {c.revision, c.format});
    EXPECT_EQ(files.format, c.written);
    const Recording back = ReadBack(files);
    ExpectSameRecording(original, back);
    EXPECT_EQ(back.comtrade->revision, c.revision);
    // Values alone would also match if the writer had rescaled the raws and made up for it in the
    // factors. Equal factors show that the numbers went through unscaled.
    for (std::size_t k = 0; k < original.signals.size(); ++k)
      EXPECT_EQ(original.signals[k].factors, back.signals[k].factors) << k;
  }
}

TEST(ComtradeWrite, SingleFileRoundTripInEveryLayout) {
  // The fixture has missing samples, so each of the four layouts must also carry its own mark for
  // "no value" through the single file.
  const Recording original = Fixture(2013, ComtradeFormat::kBinary, false, true).Read();
  for (ComtradeFormat format : {ComtradeFormat::kAscii, ComtradeFormat::kBinary,
                                ComtradeFormat::kBinary32, ComtradeFormat::kFloat32}) {
    SCOPED_TRACE(ComtradeFormatName(format));
    // Declared inside the loop, so each layout works in its own ScratchFolder object, which stays
    // alive until the file has been read back.
    testing::ScratchFolder folder;
    WriteComtrade(original, folder / "out.cff", {2013, format});
    ExpectSameRecording(original, ReadComtrade(folder / "out.cff"));
  }
}

Recording WithCreatedSignal() {
  Recording r;
  r.rate = 1000;
  Signal u;
  u.shortName = "U1";
  u.longName = "Напряжение"_w;
  u.unit = "кВ"_w;
  // A value is the raw reading times the factor of the chosen scale: the last sample under the
  // third factor is 2 * 0.005 = 0.01.
  u.factors = {1, 0.5, 0.005};
  u.raw = {0, 1, 2};
  Signal c;
  c.shortName = "ВС-1"_w;
  c.longName = "U1*2"_w;
  c.type = kComputed;
  c.created = CreatedSignal{{"кВ"_w, "В"_w}, 255, 3, {0.0f, 1.25f, -2.5e-7f}};
  r.signals = {u, c};
  // The created signal has its floats in created->values but no raw yet. This call must come after
  // r.signals is assigned, since it works on the recording's own copies and not on the locals u
  // and c.
  FillCreatedRaw(r);
  return r;
}

TEST(ComtradeWrite, CreatedSignalsBecomeAnalogueChannelsWithTheirNamesAndValues) {
  const Recording r = WithCreatedSignal();
  const Recording back = ReadBack(FormatComtrade(r));
  // An assertion rather than an expectation: signals[1] is read next and must exist.
  ASSERT_EQ(back.signals.size(), 2u);
  const Signal& c = back.signals[1];
  EXPECT_EQ(c.type, kAnalogue);
  EXPECT_EQ(c.shortName, "ВС-1"_w);
  EXPECT_EQ(c.longName, "U1*2");
  // The created signal carries a pair of units; the channel has room for one and takes the first.
  EXPECT_EQ(c.unit, "кВ"_w);
  // 1.25 is exact in a float, but -2.5e-7 is not, so the expected number has to pass through float
  // as well; the plain double literal would differ in its low bits.
  EXPECT_EQ(c.raw, (std::vector<double>{0.0, 1.25, static_cast<double>(-2.5e-7f)}));
  // The recorded signal keeps its values in every scale, quanta included.
  EXPECT_EQ(back.signals[0].unit, "кВ"_w);
  for (int scale = 0; scale < 3; ++scale)
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(back.signals[0].Value(i, scale), r.signals[0].Value(i, scale));
}

// ASCII data fields are integers where the numbers are whole, however large
// (the shortest form would write 100000 as "1e+05"), and timestamps always.
TEST(ComtradeWrite, AsciiWritesWholeNumbersAsIntegers) {
  Recording r;
  r.rate = 10;  // timestamps 0, 100000, 200000, ...
  Signal s;
  s.shortName = "X";
  // Whole numbers inside and beyond the 32-bit range, a fraction and a missing sample, so that one
  // column shows how each is spelled.
  s.raw = {100000, -2e9, 1e15, 99999, 0.5, std::nan("")};
  r.signals = {s};
  const ComtradeFiles files = FormatComtrade(r, {2013, ComtradeFormat::kAscii});
  // Fields are the sample number from 1, the time in microseconds and the reading. At 10 samples a
  // second the step is 1000000 / 10 = 100000. The missing sample leaves its field empty but keeps
  // the comma before it.
  EXPECT_EQ(files.dat,
            "1,0,100000\r\n2,100000,-2000000000\r\n3,200000,1000000000000000\r\n"
            "4,300000,99999.0\r\n5,400000,0.5\r\n6,500000,\r\n");
  const Recording back = ReadBack(files);
  ExpectSameValues(r, back);
}

TEST(ComtradeWrite, AnIntegerLayoutChosenForRealsRescalesThem) {
  Recording r;
  r.rate = 50;
  Signal s;
  s.shortName = "X";
  s.raw = {0.1, -3.75, 1234.5, std::nan("")};
  r.signals = {s};
  const Recording back = ReadBack(FormatComtrade(r, {2013, ComtradeFormat::kBinary}));
  // The readings span 1234.5 - (-3.75) = 1238.25, and spreading that over 32767 steps gives about
  // 0.038 each, which is the error allowed. Value() is compared rather than raw, because raw now
  // holds the scaled integers. The fourth sample is NaN, which no tolerance matches, so it is
  // checked apart.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(back.signals[0].Value(i, kPrimary), s.raw[i], 1238.25 / 32767);
  EXPECT_TRUE(std::isnan(back.signals[0].raw[3]));
}

TEST(ComtradeWrite, RefusesWhatTheRevisionCannotHold) {
  const Recording r = WithCreatedSignal();
  try {
    FormatComtrade(r, {1999, ComtradeFormat::kFloat32});
    // Reached only when the call above did not throw; without it a writer that accepts the request
    // would pass the test unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const RecordingError& e) {
    EXPECT_STREQ(e.what(), "FLOAT32 needs COMTRADE revision 2013");
  }
  Recording uneven = r;
  // Drops the last sample of the first signal, leaving 2 against the created signal's 3.
  uneven.signals[0].raw = std::vector<double>(r.signals[0].raw.begin(), r.signals[0].raw.end() - 1);
  try {
    testing::ScratchFolder folder;
    WriteComtrade(uneven, folder / "x.cfg");
    ADD_FAILURE() << "no error";
  } catch (const RecordingError& e) {
    // The message is searched, not compared whole, because the scratch folder's path may stand
    // before the file name.
    EXPECT_NE(std::string(e.what()).find("x.cfg: "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("has 3 samples, the first signal 2"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace recordings

namespace recordings {
namespace {

// A column kept at its own width (the file's integers with their shift, the
// module's floats) writes, in every layout, the bytes its readings write as
// doubles: the choice of layout, the minimum and maximum, the numbers and the
// timestamps (for rates whose interval is and is not a whole number of
// microseconds).
TEST(ComtradeWrite, ColumnsOfTheirOwnWidthWriteWhatTheirDoublesWrite) {
  // The lowest 16-bit integer is the COMTRADE mark for a missing sample, so real readings in these
  // columns stop at -32767. INT32_MIN plays the same part in the 32-bit column.
  constexpr std::int16_t kMissing16 = INT16_MIN;
  constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const std::vector<std::int16_t> shorts = {5, -3, kMissing16, 32767, -32767, 0};
  const std::vector<std::int32_t> ints = {7, INT32_MIN, -2000000000, 1, 0, 9};
  // The columns aim at places where two code paths could part: a shift of 0.25 turns integers into
  // fractions, a column of nothing but missing samples has no minimum or maximum, 3e38 is close to
  // the float limit, and infinity fits no integer. In {1, -0, 0, 4, 2, 3} the smallest value is a
  // zero of either sign, so the sign written depends on how the scan treats equal values.
  const std::vector<support::Readings> columns = {
      support::Readings::Shifted(shorts, 0.0),
      support::Readings::Shifted(shorts, 0.25),
      support::Readings::Shifted(std::vector<std::int16_t>(6, kMissing16), 0.0),
      support::Readings::Shifted(ints, 0.0),
      support::Readings::Shifted(std::vector<float>{1.5f, kNaNf, -2.25f, 3e38f, 0.0f, -1e-3f}, 0.0),
      support::Readings::Floats(support::FloatColumn({-0.0f, 2.0f, 0.0f, -kInf, kNaNf, -0.0f})),
      support::Readings::Floats(support::FloatColumn({1.0f, -0.0f, 0.0f, 4.0f, 2.0f, 3.0f})),
      support::Readings::Floats(support::FloatColumn({1.0f, -3.0f, 0.5f, 4.0f, -7.0f, 1e-30f})),
  };
  // The intervals are 100, about 208.33 and about 333333.33 microseconds, so two of the three
  // rates force the timestamps to be rounded.
  for (const double rate : {10000.0, 4800.0, 3.0}) {
    for (std::size_t k = 0; k < columns.size(); ++k) {
      for (const ComtradeFormat format : {ComtradeFormat::kAuto, ComtradeFormat::kBinary,
                                          ComtradeFormat::kFloat32, ComtradeFormat::kAscii}) {
        SCOPED_TRACE("rate " + std::to_string(rate) + ", column " + std::to_string(k) + ", " +
                     ComtradeFormatName(format));
        Recording own;
        own.rate = rate;
        Signal s;
        s.shortName = "A";
        s.raw = columns[k];
        own.signals.push_back(s);
        // Copied after the signal is in place, so the two recordings differ in nothing but how raw
        // is stored.
        Recording doubles = own;
        doubles.signals[0].raw = columns[k].ToDoubles();
        const ComtradeFiles a = FormatComtrade(own, {2013, format});
        const ComtradeFiles b = FormatComtrade(doubles, {2013, format});
        EXPECT_EQ(a.format, b.format);
        EXPECT_EQ(a.cfg, b.cfg);
        EXPECT_EQ(a.dat, b.dat);
      }
    }
  }
}

}  // namespace
}  // namespace recordings
