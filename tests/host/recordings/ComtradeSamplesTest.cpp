// The COMTRADE recordings that other tools wrote (shared/recordings), read
// as the host opens them: counts, rates, names and the values that those
// tools' own tests assert.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "host/recordings/Comtrade.h"
#include "host/recordings/RecordingError.h"
#include "support/Text1251.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

using testing::Sample;

// Each folder ends in a slash because P only joins the two strings.
constexpr const char* kPython = "dparrini_python-comtrade/tests/sample_files/";
constexpr const char* kRust = "drewsilcock_comtrade/tests/comtrade_files/";
constexpr const char* kJulia = "tshort_COMTRADE.jl/test/data/";
constexpr const char* kWisp = "Esticonv_Wisp.Comtrade/ComtradeTests/";
constexpr const char* kGo = "yonwoo9_go-comtrade/testdata/";
constexpr const char* kIo = "zhangsonggui_comtrade-io/tests/data/";
constexpr const char* kQ = "diamondrod_q_comtrade/tests/";
constexpr const char* kR = "ijlyttle_ieeecomtrade/inst/extdata/";

std::string P(const char* folder, const char* file) { return std::string(folder) + file; }

std::size_t CountType(const Recording& r, std::uint8_t type) {
  std::size_t n = 0;
  // The comparison counts as 1 or 0, so n ends as the number of signals of this type.
  for (const Signal& s : r.signals) n += s.type == type;
  return n;
}

// One file and what must come out of it. The rows in Cases fill the members by position, so a new
// member in the middle would shift the values after it.
struct SampleCase {
  std::string cfg;
  std::string dat;  // empty: beside the .cfg
  double rate;      // 0: checked by `check`
  // samples is compared with the length of the recording and with the size of every signal's
  // column.
  std::size_t analog, status, samples;
  std::string station, device;
  int revision;
  // Further checks for this file alone; nullptr leaves it empty and the test skips it.
  std::function<void(const Recording&)> check;
};

Recording ReadCase(const SampleCase& c) {
  // The second path is given only where the data file has another name than the configuration, as
  // when several configurations share sample_ascii.dat.
  return c.dat.empty() ? ReadComtrade(Sample(c.cfg)) : ReadComtrade(Sample(c.cfg), Sample(c.dat));
}

// IA of the python sample: raw -83, a = 0.1138916015625, b = a/2, PS s,
// primary/secondary 933/1.
void CheckPythonAsciiValues(const Recording& r) {
  const Signal& ia = r.signals[0];
  EXPECT_EQ(ia.shortName, "IA");
  EXPECT_EQ(ia.unit, "A");
  // -83 * 0.1138916015625 = -9.4530029296875, and adding b = 0.05694580078125 gives
  // -9.39605712890625. The channel is recorded in secondary units, so this side needs no ratio.
  EXPECT_DOUBLE_EQ(ia.Value(0, kSecondary), -9.39605712890625);
  EXPECT_DOUBLE_EQ(ia.Value(0, kPrimary), -9.39605712890625 * 933);
  EXPECT_EQ(ia.channel->circuit, "Line123");
  // The status channels follow the four analogue ones, so the first of them has index 4.
  EXPECT_EQ(r.signals[4].shortName, "51A");
  EXPECT_EQ(r.signals[4].type, kDigital);
  // start is optional and read just below, so its absence has to end this function. comtrade needs
  // no such check here, because the test asserts it before it runs any check.
  ASSERT_TRUE(r.start);
  EXPECT_EQ(r.start->day, 12);
  EXPECT_EQ(r.start->month, 1);
  EXPECT_EQ(r.start->year, 2011);
  EXPECT_EQ(r.comtrade->timeCode, "-5h30");
  EXPECT_EQ(r.comtrade->tmqCode, "B");
  EXPECT_EQ(r.comtrade->leapSecond, "3");
  EXPECT_EQ(r.comtrade->lineFrequency, 60.0);
}

void CheckPythonBinaryValues(const Recording& r) {
  // The fourth sample of the first channel: -23425 * 0.000361849 is about -8.476. The channel is
  // recorded in primary units, so no ratio comes in.
  EXPECT_NEAR(r.signals[0].Value(3, kPrimary), -23425 * 0.000361849, 1e-6);
  double sum = 0;
  // The first four channels nearly cancel at the first sample, which ties their scales and signs
  // together without stating each value.
  for (int k = 0; k < 4; ++k) sum += r.signals[k].Value(0, kPrimary);
  EXPECT_NEAR(sum, 0, 0.1);
  // PS P, 120/1: secondary is primary / 120.
  EXPECT_DOUBLE_EQ(r.signals[0].factors[kSecondary], 0.000361849 / 120);
}

// The list is built on the first call and lives to the end of the program, so the reference stays
// valid. Several rows share one check, because those files hold the same samples in another
// revision, layout or text encoding.
const std::vector<SampleCase>& Cases() {
  static const std::vector<SampleCase> cases = {
      {P(kPython, "sample_ascii.cfg"), "", 1200, 4, 4, 40, "SMARTSTATION", "IED123", 2013,
       CheckPythonAsciiValues},
      {P(kPython, "sample_ascii.cff"), "", 1200, 4, 4, 40, "SMARTSTATION", "IED123", 2013,
       CheckPythonAsciiValues},
      {P(kPython, "sample_sub_char.cfg"), P(kPython, "sample_ascii.dat"), 1200, 4, 4, 40,
       "SMARTSTATION", "IED123", 2013, CheckPythonAsciiValues},
      {P(kPython, "sample_ascii_utf-8.cfg"), P(kPython, "sample_ascii.dat"), 1200, 4, 4, 40,
       "SMARTSTATION testing text encoding: hgvcj???387", "IED123", 2013, CheckPythonAsciiValues},
      {P(kPython, "sample_iso8859-1.cfg"), "", 1200, 4, 4, 40, "Estacao de Medicao",
       "Oscilografo", 2013, CheckPythonAsciiValues},
      {P(kPython, "sample_iso8859-1_bin.cfg"), "", 1200, 4, 4, 40, "Estacao de Medicao",
       "Oscilografo", 2013, nullptr},
      {P(kPython, "sample_bin.cfg"), "", 15360, 4, 16, 5, "station", "equipment", 1999,
       CheckPythonBinaryValues},
      {P(kPython, "sample_float32.cff"), "", 100, 1, 1, 301, "EXAMPLE", "example", 2013,
       [](const Recording& r) {
         // Compared exactly: the data is FLOAT32, and widening a float to a double loses nothing,
         // so the reader has no rounding to excuse.
         EXPECT_EQ(r.signals[0].Value(0, kPrimary), 2.8096930980682373);
         EXPECT_EQ(r.signals[0].Value(300, kPrimary), 44.93144607543945);
         EXPECT_EQ(r.signals[0].shortName, "test/out1");
         // Nine digits after the seconds are nanoseconds; reading them as microseconds would cut
         // off the last three, 065.
         EXPECT_EQ(r.start->nanosecond, 422969065);
         EXPECT_EQ(r.start->fractionDigits, 9);
       }},
      {P(kRust, "sample_1999_bin.cfg"), "", 15360, 4, 16, 5, "station", "equipment", 1999,
       CheckPythonBinaryValues},
      {P(kRust, "sample_2013_bin.cfg"), "", 15360, 4, 16, 5, "station", "equipment", 2013,
       CheckPythonBinaryValues},
      {P(kRust, "sample_2013_ascii.cff"), "", 1200, 4, 4, 40, "SMARTSTATION", "IED123", 2013,
       [](const Recording& r) { EXPECT_EQ(r.start->nanosecond, 750110000); }},
      {P(kRust, "sample_2013_ascii_utf8.cfg"), P(kRust, "sample_2013_ascii.dat"), 1200, 4, 4, 40,
       "SMARTSTATION testing text encoding: hgvcj???387", "IED123", 2013, nullptr},
      {P(kRust, "real_1999_bin.cfg"), "", 0, 24, 64, 8000, "Relay 1",
       "850-EP5NNS5HNNANNGASFB3ACNBN", 1999,
       [](const Recording& r) {
         // nrates 0: 8000 records over 4995215 us.
         EXPECT_NEAR(r.rate, 7999 / 4.995215, 1e-9);
         // Index 10 lies among the 24 analogue channels, so this also shows that the names kept
         // their places.
         EXPECT_EQ(r.signals[10].shortName, "J1 Ia Angle");
         EXPECT_EQ(r.signals[10].unit, "°"_w);
         // The multiplier times the ratio 125 / 5, which is 0.009766 * 25 = 0.24415. The order of
         // the operations matters, since the comparison is exact.
         EXPECT_EQ(r.signals[0].factors[kPrimary], 0.009766 * 125 / 5);
       }},
      {P(kJulia, "1991-ascii-sel.cfg"), "", 960, 24, 592, 480,
       "FID=SEL-311L-R157-V0-Z009004-D20060929", "0", 1991,
       [](const Recording& r) {
         // mm/dd/yy in 1991
         EXPECT_EQ(r.start->month, 2);
         // The first two date fields are 2 and 12; either could be the month, so only the revision
         // decides and a swap would go unnoticed elsewhere.
         EXPECT_EQ(r.start->day, 12);
         EXPECT_EQ(r.start->year, 2011);
         // a*x+b with x = 156550: 0.00079208 * 156550 - 395
         EXPECT_NEAR(r.signals[0].Value(0, kPrimary), 0.00079208 * 156550 - 395, 1e-9);
       }},
      {P(kJulia, "1999-ascii-pq.cfg"), "", 7678.4833984375, 6, 0, 3584, "Sub1", "", 1999,
       [](const Recording& r) {
         // About 418.58 - 317.52 = 101.06. The raw number 67707 is beyond 16 bits, which an ASCII
         // file may hold.
         EXPECT_NEAR(r.signals[0].Value(0, kPrimary), 0.00618221921336894 * 67707 - 317.518127441406,
                     1e-9);
       }},
      {P(kWisp, "ExampleSet2/3.cfg"), "", 0, 24, 64, 1360, "W2D-C60-1", "520", 1999,
       [](const Recording& r) { EXPECT_NEAR(r.rate, 1359 / 1.698295, 1e-9); }},
      {P(kWisp, "ExampleSet2/4.CFG"), "", 600, 6, 16, 2399, "OPG_141204_070148813.CFG",
       "S40/02.11 - sepam 21BBE24", 1997,
       [](const Recording& r) {
         // First record: I1 = 43, status word 2 (D2 set); timestamps 0xFFFFFFFF.
         EXPECT_NEAR(r.signals[0].Value(0, kPrimary), 2.836798 * 43 - 102.1247, 1e-9);
         // Status word 2 has only bit 1 set. The six analogue channels come first, so bit 0 is
         // signal 6 and reads 0, and bit 1 is signal 7 and reads 1.
         EXPECT_EQ(r.signals[6].raw[0], 0);
         EXPECT_EQ(r.signals[7].raw[0], 1);
       }},
      {P(kWisp, "ExampleSet2/5.cfg"), "", 2000, 37, 300, 202, "STATION_NAME", "RITM_VC4", 2013,
       nullptr},
      {P(kGo, "test1.cfg"), "", 1000, 20, 84, 11001, "Strathmore 275kV", "1", 2001, nullptr},
      {P(kGo, "test2.cfg"), "", 1000, 15, 7, 950, "??????PSL603", "78", 1999,
       [](const Recording& r) {
         // raw holds the file's numbers before a and b are applied, so these can be compared with
         // the text of the .dat directly.
         EXPECT_EQ(r.signals[0].raw[0], 571);
         EXPECT_EQ(r.signals[0].raw[2], -170);
         EXPECT_EQ(r.signals[8].raw[1], 999999);  // a value, not a marker
       }},
      {P(kIo, "ascii_1991.cfg"), "", 1200, 24, 37, 2131, "UNREAL SUBSTATION", "DEMOTEST", 1991,
       [](const Recording& r) {
         // GBK names: replaced characters, and usable distinct short names.
         EXPECT_EQ(r.signals[9].longName, "Ua??");
         // The replaced characters would leave several channels with the same short name, so the
         // channel's number from 1 is added: index 9 ends in _10 and index 15 in _16. A name that
         // is already distinct, such as Ia1, stays as it is.
         EXPECT_EQ(r.signals[9].shortName, "Ua___10");
         EXPECT_EQ(r.signals[15].shortName, "Ua___16");
         EXPECT_EQ(r.signals[0].shortName, "Ia1");
       }},
      {P(kIo, "ascii_cff_2013.cff"), "", 10000, 96, 192, 186, "GHBZ", "220kV????", 2013,
       [](const Recording& r) {
         EXPECT_EQ(r.signals[0].shortName, "220kV___Ua");
         EXPECT_EQ(r.signals[0].longName, "220kV??U");  // the circuit component
         EXPECT_EQ(r.signals[0].raw[0], -2611);
         // The skew is kept as the file states it, sign and decimals included; the times of the
         // samples are not what is checked here.
         EXPECT_EQ(r.signals[1].channel->skew, -0.712256580);
         EXPECT_EQ(r.signals[0].channel->recordedIn, 'S');
       }},
      {P(kQ, "test_ascii.cfg"), "", 6000, 6, 6, 8, "Condie", "518", 1999, nullptr},
      {P(kQ, "test_binary.cfg"), "", 6000, 6, 6, 8, "Condie", "518", 1999, nullptr},
      {P(kR, "keating_1999.CFG"), "", 30707.244140625, 8, 0, 2048,
       "4_Victoria_Keating.main_7650", "4_Victoria_Keating.main_7650", 1999,
       [](const Recording& r) {
         EXPECT_EQ(r.signals[0].unit, "ampere");
         // About -31.045 + 25.374 = -5.672; the negative multiplier turns the sign of the raw
         // number.
         EXPECT_NEAR(r.signals[0].Value(0, kPrimary), -0.0197614394128323 * 1571 + 25.3736882060767,
                     1e-9);
       }},
  };
  // Bound to the static list, so callers may keep the reference but cannot change the cases.
  return cases;
}

TEST(ComtradeSamples, ReadAsTheirToolsAssert) {
  EVALON_NEEDS_PEER_RECORDINGS();
  for (const SampleCase& c : Cases()) {
    SCOPED_TRACE(c.cfg);
    Recording r;
    // A file that cannot be read counts as one failure and the loop goes on, so a single run
    // reports every bad file. Only RecordingError is caught here.
    try {
      r = ReadCase(c);
    } catch (const RecordingError& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    // 0 means that the row's own check tests the rate, with a tolerance, because it comes from the
    // timestamps and has no short exact value.
    if (c.rate != 0) {
      EXPECT_EQ(r.rate, c.rate);
    }
    EXPECT_EQ(CountType(r, kAnalogue), c.analog);
    EXPECT_EQ(CountType(r, kDigital), c.status);
    EXPECT_EQ(r.Length(), c.samples);
    EXPECT_EQ(r.station, c.station);
    EXPECT_EQ(r.device, c.device);
    // Fatal for the whole test, not just this case: the revision below and some of the checks read
    // through comtrade.
    ASSERT_TRUE(r.comtrade);
    EXPECT_EQ(r.comtrade->revision, c.revision);
    // A COMTRADE recording opens in primary values, whichever side its channels were recorded in.
    EXPECT_EQ(r.scale, kPrimary);
    // Length() is one number for the recording; this makes sure that no single column is shorter
    // or longer.
    for (const Signal& s : r.signals) EXPECT_EQ(s.raw.size(), c.samples) << s.shortName;
    // Runs last, when the channel counts are tested and comtrade is known to be there. An empty
    // function must not be called, hence the condition.
    if (c.check) c.check(r);
  }
}

TEST(ComtradeSamples, AsciiAndBinaryOfOneRecordingAgree) {
  EVALON_NEEDS_PEER_RECORDINGS();
  // Both files hold the same eight samples, so any difference comes from the decoding of one
  // layout and not from the recording.
  const Recording ascii = ReadComtrade(Sample(P(kQ, "test_ascii.cfg")));
  const Recording binary = ReadComtrade(Sample(P(kQ, "test_binary.cfg")));
  testing::ExpectSameValues(ascii, binary);
}

TEST(ComtradeSamples, MissingValuesBecomeNaNOnlyWhereMarked) {
  EVALON_NEEDS_PEER_RECORDINGS();
  struct Case {
    std::string cfg, dat;
    std::size_t firstMissing;  // analog k is missing at sample k + firstMissing
  };
  // The missing samples lie on a diagonal. With 1 the first channel lacks sample 1 and the fourth
  // sample 4; with 0 they lack samples 0 and 3.
  const Case cases[] = {
      {P(kPython, "sample_ascii.cfg"), P(kPython, "sample_ascii_missing.dat"), 1},
      {P(kPython, "sample_bin.cfg"), P(kPython, "sample_bin_missing.dat"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dat);
    const Recording r = ReadComtrade(Sample(c.cfg), Sample(c.dat));
    // Both configurations have four analogue channels, and these come first among the signals.
    for (std::size_t k = 0; k < 4; ++k)
      for (std::size_t i = 0; i < r.Length(); ++i) {
        SCOPED_TRACE("analog " + std::to_string(k) + " sample " + std::to_string(i));
        // Tests both directions: the marked samples must be NaN and all others must not, so a
        // marker applied to a whole record or column fails.
        EXPECT_EQ(std::isnan(r.signals[k].raw[i]), i == k + c.firstMissing);
        if (i == k + c.firstMissing) {
          // NaN has to survive the scaling as well, or a gap would show up as a number.
          EXPECT_TRUE(std::isnan(r.signals[k].Value(i, kSecondary)));
        }
      }
  }
}

// Uneven sampling: nrates 0 with timestamps that are not uniform, and 83
// rate segments; each sample keeps its time.
TEST(ComtradeSamples, UnevenSamplingOpensWithTheRecordedTimes) {
  EVALON_NEEDS_PEER_RECORDINGS();
  const Recording hif = ReadComtrade(Sample(P(kJulia, "1999-binary-hif-sel.cfg")));
  // Fatal, since the lines below index the times and a uniform recording would have none.
  ASSERT_EQ(hif.Length(), 20700u);
  ASSERT_EQ(hif.times.size(), 20700u);
  EXPECT_EQ(hif.times[0], 0);
  // Seconds from the first sample, taken from timestamps in microseconds: 33331 and 66662.
  EXPECT_DOUBLE_EQ(hif.times[1], 0.033331);
  EXPECT_DOUBLE_EQ(hif.times[2], 0.066662);
  // The reader's rate must follow from the very times it returns, so it is computed here from them
  // and not written down as a number.
  EXPECT_DOUBLE_EQ(hif.rate, 1 / MedianInterval(hif.times));
  // raw 0x8001 (-32767) with a = 1, b = 32767: 0; SDIA -32760 and -32759
  // with a = 11.313708, b = 370716.2864
  EXPECT_EQ(hif.signals[0].shortName, "IARMS");
  EXPECT_EQ(hif.signals[0].Value(0, kPrimary), 0);
  // The scale and the offset nearly cancel: -370637.074 + 370716.286 is about 79.212, and one raw
  // step more gives about 90.526. A small error in either would be plain to see.
  EXPECT_NEAR(hif.signals[3].Value(0, kPrimary), 11.313708 * -32760 + 370716.2864, 1e-6);
  EXPECT_NEAR(hif.signals[3].Value(1, kPrimary), 11.313708 * -32759 + 370716.2864, 1e-6);
  // Each time must be later than the one before. The first failure ends the test, which spares
  // thousands of messages for one shifted segment.
  for (std::size_t i = 1; i < hif.Length(); ++i) ASSERT_GT(hif.times[i], hif.times[i - 1]) << i;

  const Recording wisp = ReadComtrade(Sample(P(kWisp, "ExampleSet2/1.cfg")));
  EXPECT_EQ(wisp.Length(), 5316u);
  ASSERT_EQ(wisp.times.size(), 5316u);
  EXPECT_EQ(wisp.times[0], 0);
  // The bounds leave room for the rate of whichever segment holds the median interval.
  EXPECT_GT(wisp.rate, 2394);
  EXPECT_LT(wisp.rate, 2411);
  for (std::size_t i = 1; i < wisp.Length(); ++i) ASSERT_GT(wisp.times[i], wisp.times[i - 1]) << i;
}

// The writer keeps every value of what other tools wrote, in the layout it
// chooses for the numbers.
TEST(ComtradeSamples, WriterRoundTripKeepsEveryValue) {
  EVALON_NEEDS_PEER_RECORDINGS();
  // format and revision are what the writer is asked for; written is the layout it must settle on.
  // Each row asks for kAuto, so the choice itself is under test: sample_ascii becomes FLOAT32 and
  // ascii_1991 becomes BINARY.
  struct RoundTrip {
    std::string cfg, dat;  // dat empty: beside
    ComtradeFormat format;
    int revision;
    ComtradeFormat written;
  };
  const RoundTrip cases[] = {
      {P(kPython, "sample_bin.cfg"), P(kPython, "sample_bin_missing.dat"), ComtradeFormat::kAuto,
       1999, ComtradeFormat::kBinary},
      {P(kPython, "sample_ascii.cfg"), "", ComtradeFormat::kAuto, 2013, ComtradeFormat::kFloat32},
      {P(kPython, "sample_float32.cff"), "", ComtradeFormat::kAuto, 2013, ComtradeFormat::kFloat32},
      // raws with offsets that only doubles hold
      {P(kR, "keating_1999.CFG"), "", ComtradeFormat::kAuto, 2013, ComtradeFormat::kAscii},
      {P(kRust, "real_1999_bin.cfg"), "", ComtradeFormat::kAuto, 1999, ComtradeFormat::kBinary},
      {P(kJulia, "1991-ascii-sel.cfg"), "", ComtradeFormat::kAuto, 2013, ComtradeFormat::kAscii},
      {P(kIo, "ascii_1991.cfg"), "", ComtradeFormat::kAuto, 2013, ComtradeFormat::kBinary},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.cfg + " " + c.dat);
    const Recording original =
        c.dat.empty() ? ReadComtrade(Sample(c.cfg)) : ReadComtrade(Sample(c.cfg), Sample(c.dat));
    const ComtradeFiles files = FormatComtrade(original, {c.revision, c.format});
    // Checked apart from the values, because a wider layout could keep every value too and hide a
    // wrong choice.
    EXPECT_EQ(files.format, c.written);
    // The written files are parsed straight from memory, so no file name or folder plays a part.
    ComtradeSource source;
    source.cfg = files.cfg;
    source.dat = files.dat;
    const Recording back = ParseComtrade(source);
    // Exact equality: writing the rate as text and reading it back must not change a digit, nor
    // may the times of an uneven recording move.
    EXPECT_EQ(back.rate, original.rate);
    EXPECT_EQ(back.times, original.times);
    testing::ExpectSameValues(original, back);
    // Equal values could still come from other scales, so the factors to each unit are compared as
    // well, for status channels too.
    for (std::size_t k = 0; k < original.signals.size(); ++k)
      EXPECT_EQ(original.signals[k].factors, back.signals[k].factors) << k;
  }
}

}  // namespace
}  // namespace recordings
