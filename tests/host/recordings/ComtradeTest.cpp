// COMTRADE reading from small in-memory files: the layouts, scaling, time,
// and the messages for bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/recordings/Comtrade.h"
#include "host/recordings/RecordingError.h"
#include "support/Text1251.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

// A 2013 configuration with `analog` lines and `status` lines, one rate line
// set, and the file type.
std::string Config(const std::vector<std::string>& analog, const std::vector<std::string>& status,
                   const std::string& rates, const std::string& type,
                   const std::string& start = "01/02/2020,10:20:30.123456") {
  std::string cfg = "ST,DEV,2013\n" + std::to_string(analog.size() + status.size()) + "," +
                    std::to_string(analog.size()) + "A," + std::to_string(status.size()) + "D\n";
  // The number in front of each channel is added here, so callers pass a line without it.
  for (std::size_t k = 0; k < analog.size(); ++k)
    cfg += std::to_string(k + 1) + "," + analog[k] + "\n";
  for (std::size_t k = 0; k < status.size(); ++k)
    cfg += std::to_string(k + 1) + "," + status[k] + "\n";
  cfg += "50\n" + rates + "\n" + start + "\n" + start + "\n" + type + "\n1\n0,0\n0,0\n";
  return cfg;
}

// a = 1, b = 0 and a ratio of 1 / 1, so the value equals the number in the file on both sides.
const std::string kPlain = "U,,,V,1,0,0,-32767,32767,1,1,P";

// Parses from memory without a path, which is why messages speak of recording.cfg and
// recording.dat.
Recording Parse(const std::string& cfg, const std::string& dat) {
  ComtradeSource source;
  source.cfg = cfg;
  source.dat = dat;
  return ParseComtrade(source);
}

std::string ErrorOf(const std::string& cfg, const std::string& dat) {
  try {
    Parse(cfg, dat);
  } catch (const RecordingError& e) {
    return e.what();
  }
  // A text that matches no expected message, so input that is wrongly accepted fails the
  // comparison.
  return "(no error)";
}

template <typename T>
void Put(std::string& out, T v) {
  // The type decides the width: std::int16_t{1} takes two bytes and 1u takes four. Callers
  // therefore spell the type out, since a plain int would lengthen the record.
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.append(b, sizeof v);
}

TEST(ComtradeRead, ScalesByAAndBAndTheRatios) {
  struct Case {
    std::string line;
    double raw;
    double primary, secondary;
  };
  // With 1000 / 5 the ratio is 200: recorded in primary, 10 stays 10 and is 0.05 secondary;
  // recorded in secondary, it is 2000 primary. The small s must count as S, and a ratio of 0 / 0
  // must not lead to a division by zero.
  const Case cases[] = {
      {"I,,,A,1,0,0,0,0,1000,5,P", 10, 10, 0.05},
      {"I,,,A,1,0,0,0,0,1000,5,s", 10, 2000, 10},
      {"I,,,A,1,0,0,0,0,0,0,P", 10, 10, 10},  // no ratio: unscaled
      {"I,,,A,0.5,3,0,0,0,1,1,P", 10, 8, 8},  // a*x+b
      {"I,,,A,0,3,0,0,0,1,1,P", 10, 3, 3},    // a = 0: the offset alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // raw goes out as an integer, so the cases can hold whole numbers only.
    const Recording r = Parse(Config({c.line}, {}, "1\n1000,1", "ASCII"),
                              "1,0," + std::to_string(static_cast<int>(c.raw)) + "\n");
    const Signal& s = r.signals[0];
    EXPECT_DOUBLE_EQ(s.Value(0, kPrimary), c.primary);
    EXPECT_DOUBLE_EQ(s.Value(0, kSecondary), c.secondary);
  }
}

TEST(ComtradeRead, QuantaAreTheFileNumbersWhenThereIsNoOffset) {
  const Recording r = Parse(Config({"I,,,A,0.25,0,0,0,0,100,1,P"}, {}, "1\n1000,2", "ASCII"),
                            "1,0,7\n2,1000,-3\n");
  // Quanta leave out the multiplier: the file's 7 and -3 come back as they are, while the primary
  // value of -3 is -3 * 0.25 = -0.75.
  EXPECT_EQ(r.signals[0].Value(0, kQuanta), 7);
  EXPECT_EQ(r.signals[0].Value(1, kQuanta), -3);
  EXPECT_EQ(r.signals[0].Value(1, kPrimary), -0.75);
}

TEST(ComtradeRead, BinaryLayoutsDecodeTheirNumbersAndMarkers) {
  // FLOAT32 with a = 2, b = 1: the marker is missing, -1e38 is a value.
  std::string dat;
  // The marker is the lowest finite float, given by its bits so that no rounding of a decimal can
  // miss it. -1e38 is large and negative too but must not be taken for it.
  const float values[] = {std::bit_cast<float>(0xFF7FFFFFu), 4.0f, 5.0f, -1e38f};
  for (std::uint32_t i = 0; i < 4; ++i) {
    Put(dat, i + 1);
    Put(dat, i * 1000);
    Put(dat, values[i]);
  }
  const Recording r = Parse(Config({"F,,,V,2,1,0,0,0,1,1,P"}, {}, "1\n1000,4", "FLOAT32"), dat);
  EXPECT_TRUE(std::isnan(r.signals[0].Value(0, kPrimary)));
  EXPECT_TRUE(std::isnan(r.signals[0].Value(0, kSecondary)));
  EXPECT_EQ(r.signals[0].Value(1, kPrimary), 9.0);
  EXPECT_EQ(r.signals[0].Value(2, kPrimary), 11.0);
  // Starts from the float nearest to -1e38, since that is what the file holds; the double -1e38 is
  // a slightly different number.
  EXPECT_DOUBLE_EQ(r.signals[0].Value(3, kPrimary), 2 * static_cast<double>(-1e38f) + 1);

  // BINARY32 marker 0x80000000
  dat.clear();
  Put(dat, 1u);
  Put(dat, 0u);
  // 2147483648 does not fit an int, so the lowest value is written as a difference.
  Put(dat, std::int32_t{-2147483647 - 1});
  Put(dat, 2u);
  Put(dat, 0u);
  Put(dat, std::int32_t{2147483647});
  const Recording r32 = Parse(Config({kPlain}, {}, "1\n1000,2", "BINARY32"), dat);
  EXPECT_TRUE(std::isnan(r32.signals[0].raw[0]));
  // A double holds every 32-bit integer exactly; keeping the number as a float would round it to
  // 2147483648.
  EXPECT_EQ(r32.signals[0].raw[1], 2147483647.0);
}

TEST(ComtradeRead, StatusWordsGiveOneBitPerChannelInEveryBinaryLayout) {
  for (const char* type : {"BINARY", "BINARY32", "FLOAT32"}) {
    SCOPED_TRACE(type);
    std::string dat;
    // Bit 0 belongs to A and bit 1 to B, so over the three records A reads 0, 1, 1 and B reads 0,
    // 0, 1.
    const std::uint16_t words[] = {0b00, 0b01, 0b11};
    for (std::uint32_t i = 0; i < 3; ++i) {
      Put(dat, i + 1);
      // All timestamps are 0, which does no harm because the configuration gives the rate.
      Put(dat, 0u);
      Put(dat, words[i]);
    }
    const Recording r = Parse(Config({}, {"A,,,0", "B,,,0"}, "1\n1000,3", type), dat);
    EXPECT_EQ(r.signals[0].raw, (std::vector<double>{0, 1, 1}));
    EXPECT_EQ(r.signals[1].raw, (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(r.signals[0].type, kDigital);
    // Status channels have no scale, so quanta, primary and secondary all show the bit itself.
    EXPECT_EQ(r.signals[0].factors, (std::array<double, 3>{1, 1, 1}));
  }
}

TEST(ComtradeRead, BinaryRecordsAsOtherReadersDecodeThem) {
  // 6 analogue and 16 status channels in one record.
  const unsigned char record[] = {0x05, 0x00, 0x50, 0x00, 0x9B, 0x02, 0x00, 0x00, 0x08, 0xFD, 0xFA,
                                  0x04, 0x48, 0x00, 0x3D, 0x00, 0x74, 0xFF, 0x0A, 0xFE, 0x30, 0x00};
  std::vector<std::string> analog(6, kPlain), status(16, "D,,,0");
  const Recording r = Parse(Config(analog, status, "1\n1000,1", "BINARY"),
                            std::string(reinterpret_cast<const char*>(record), sizeof record));
  const double expected[] = {-760, 1274, 72, 61, -140, -502};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r.signals[k].raw[0], expected[k]) << k;
  // The status signals follow the six analogue ones, and only the fifth and sixth of them are set.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(r.signals[6 + k].raw[0], k == 4 || k == 5 ? 1 : 0) << k;

  // Status only, 33 channels in three words: 0x0F0F, 0x5A5A, 0x0001.
  const unsigned char words[] = {1, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0x0F, 0x5A, 0x5A, 0x01, 0x00};
  // 33 channels need a third word for the last one, so a reader that rounds down would lose it or
  // find the record too long.
  const Recording s = Parse(Config({}, std::vector<std::string>(33, "D,,,0"), "1\n1000,1", "BINARY"),
                            std::string(reinterpret_cast<const char*>(words), sizeof words));
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ(s.signals[k].raw[0], (k <= 3 || (k >= 8 && k <= 11)) ? 1 : 0) << k;
  // Channel 16 + k is bit k of the second word, counted from the lowest bit.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(s.signals[16 + k].raw[0], (0x5A5A >> k) & 1) << k;
  // The only channel of the third word sits in its lowest bit.
  EXPECT_EQ(s.signals[32].raw[0], 1);
}

TEST(ComtradeRead, TheSamplingRateComesFromTheConfigurationOrTheTimestamps) {
  struct Case {
    const char* rates;
    const char* start;
    std::string dat;
    double rate;
  };
  // Without a rate the intervals decide. 1001 and 999 us still make 1000 Hz, and a start time with
  // nine decimals turns the unit into nanoseconds, so steps of 1000 give 1e6. With no timestamps,
  // or a single record, the rate is 0 and no error.
  const Case cases[] = {
      // The rate wins over timestamps, even 4294967295 (a value in ASCII).
      {"1\n2000,3", "01/02/2020,10:20:30.123456", "1,0,1\n2,4294967295,2\n3,0,3\n", 2000},
      {"0\n0,3", "01/02/2020,10:20:30.123456", "1,0,1\n2,1000,2\n3,2000,3\n", 1000},
      {"0\n0,3", "01/02/2020,10:20:30.123456", "1,0,1\n2,1001,2\n3,2000,3\n", 1000},  // jitter
      {"0\n0,3", "01/02/2020,10:20:30.123456789", "1,0,1\n2,1000,2\n3,2000,3\n", 1e6},  // ns
      {"1\n0,3", "01/02/2020,10:20:30.123456", "1,0,1\n2,500,2\n3,1000,3\n", 2000},  // samp 0
      {"0\n0,3", "01/02/2020,10:20:30.123456", "1,,1\n2,,2\n3,,3\n", 0},  // no time at all
      {"0\n0,1", "01/02/2020,10:20:30.123456", "1,0,1\n", 0},
      // Repeated entries of one rate are one rate.
      {"3\n1000,1\n1000,2\n1000,3", "01/02/2020,10:20:30.123456", "1,0,1\n2,0,2\n3,0,3\n", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rates) + " / " + c.dat);
    const Recording r = Parse(Config({kPlain}, {}, c.rates, "ASCII", c.start), c.dat);
    EXPECT_DOUBLE_EQ(r.rate, c.rate);
    // The one-record file is "1,0,1" and a line end, 6 characters, so 3 - 2 = 1 record is
    // expected; every other text is longer and holds three.
    EXPECT_EQ(r.Length(), 3u - (c.dat.size() < 8 ? 2u : 0u));
  }
}

TEST(ComtradeRead, ReadsAtMostTheDeclaredRecordsAndAcceptsFewer) {
  const std::string dat = "1,0,1\n2,0,2\n3,0,3\n4,0,4\n";
  // Two of the four records are read when two are declared. When nine are declared, the four
  // complete ones are accepted without an error.
  EXPECT_EQ(Parse(Config({kPlain}, {}, "1\n1000,2", "ASCII"), dat).Length(), 2u);
  EXPECT_EQ(Parse(Config({kPlain}, {}, "1\n1000,9", "ASCII"), dat).Length(), 4u);
  // Blank lines between records and a last line without its end.
  EXPECT_EQ(Parse(Config({kPlain}, {}, "1\n1000,3", "ASCII"), "1,0,1\r\n\r\n2,0,2\r\n\r\n3,0,3")
                .signals[0]
                .raw,
            (std::vector<double>{1, 2, 3}));
}

TEST(ComtradeRead, AsciiFieldsInTheFormsRecordersWrite) {
  const Recording r = Parse(Config({kPlain, kPlain, kPlain}, {"D,,,0"}, "1\n1000,2", "ASCII"),
                            "     1,     0, +000025, -000170,  2.5e1 ,1\n"
                            "2,0,99999,,99999.0,0\n");
  // Leading blanks, a plus sign, leading zeros and an exponent all have to give the plain number:
  // +000025 and 2.5e1 are both 25.
  EXPECT_EQ(r.signals[0].raw[0], 25);
  EXPECT_EQ(r.signals[1].raw[0], -170);
  EXPECT_EQ(r.signals[2].raw[0], 25);
  EXPECT_TRUE(std::isnan(r.signals[0].raw[1]));  // 99999 marks a missing value
  EXPECT_TRUE(std::isnan(r.signals[1].raw[1]));  // so does an empty field
  EXPECT_EQ(r.signals[2].raw[1], 99999);         // a real number that is 99999
  // The status column is the last of the line, after the three analogue fields.
  EXPECT_EQ(r.signals[3].raw, (std::vector<double>{1, 0}));
}

// Line ends, blank lines and padding of every kind give the same records; a
// file that mixes LF and lone CR has more lines than its LFs (the reader
// grows its columns then), and endsamp 0 reads every record.
TEST(ComtradeRead, AsciiLineEndsBlankLinesAndPaddingGiveTheRecords) {
  struct Case {
    const char* what;
    std::string dat;
    std::vector<double> raw;
  };
  // The reals include 9223372036854775808, which is 2^63 and one more than a signed 64-bit integer
  // holds, so it must be read as a real number and not overflow.
  const std::vector<Case> cases = {
      {"LF", "1,0,1\n2,0,2\n3,0,3\n", {1, 2, 3}},
      {"CR LF, no last end", "1,0,1\r\n2,0,2\r\n3,0,3", {1, 2, 3}},
      {"lone CR", "1,0,1\r2,0,2\r3,0,3\r", {1, 2, 3}},
      {"LF and lone CR", "1,0,1\r2,0,2\r3,0,3\r4,0,4\n5,0,5\r6,0,6\r7,0,7", {1, 2, 3, 4, 5, 6, 7}},
      {"blank lines of blanks", "1,0,1\n \t \n\n2,0,2\n\t\n", {1, 2}},
      {"SUB padding", std::string("1,0,1\r\n2,0,2\r\n\x1A\x1A\x1A\x1A", 18), {1, 2}},
      {"blanks and empty fields at the end", " 1 , 0 , 1 ,,\n\t2,0,\t-2\t\n", {1, -2}},
      {"reals and signs", "1,0,+5\n2,0,5.\n3,0,-1e1\n4,0,9223372036854775808\n",
       {5, 5, -10, 9223372036854775808.0}},
  };
  // Each text is read twice: with endsamp 0, which sets no limit, and with 20, more than any of
  // them holds.
  for (const char* rates : {"1\n1000,0", "1\n1000,20"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " with rates " + rates);
      // A last number without its line end where more records are declared
      // may be one cut short.
      const std::size_t last = c.dat.find_last_not_of(std::string(" \t\x1A", 3));
      const bool ended = last != std::string::npos && (c.dat[last] == '\n' || c.dat[last] == '\r');
      if (std::string_view(rates).ends_with(",20") && !ended) {
        // "3,0,3" could be the start of "3,0,35", so the reader has to refuse it while records are
        // still due.
        EXPECT_THROW(Parse(Config({kPlain}, {}, rates, "ASCII"), c.dat), RecordingError);
        continue;
      }
      const Recording r = Parse(Config({kPlain}, {}, rates, "ASCII"), c.dat);
      ASSERT_EQ(r.signals.size(), 1u);
      EXPECT_EQ(r.signals[0].raw, c.raw);
    }
  }
  const std::string mixed = "1,0,1\r2,0,2\r3,0,3\r4,0,4\n5,0,5\r6,0,6\r7,0,7";
  // The limit of 5 falls just after the first LF, so the reader must stop in the middle of the
  // lone CR lines that follow.
  EXPECT_EQ(Parse(Config({kPlain}, {}, "1\n1000,5", "ASCII"), mixed).signals[0].raw,
            (std::vector<double>{1, 2, 3, 4, 5}));
  // The rate from timestamps of a grown file.
  const Recording timed = Parse(Config({kPlain}, {}, "0\n0,0", "ASCII"),
                                "1,0,1\r2,100,2\r3,200,3\r4,300,4\n5,400,5\r6,500,6");
  EXPECT_EQ(timed.signals[0].raw, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // 100 us between the records make 10000 Hz, also for those read after the columns grew.
  EXPECT_DOUBLE_EQ(timed.rate, 10000);
}

TEST(ComtradeRead, AsciiErrorsCountEveryKindOfLineEnd) {
  // endsamp 0 declares no number of records, so the messages come from the fields alone.
  const std::string cfg = Config({kPlain}, {}, "1\n1000,0", "ASCII");
  struct Case {
    std::string dat, message;
  };
  const Case cases[] = {
      {"1,0,1\r2,0,2\n\n3,0,x\r\n", "recording.dat: line 4: field 3 is not a number: \"x\""},
      {"1,0,1\r\r\n2,0, 1 2 \n", "recording.dat: line 3: field 3 is not a number: \"1 2\""},
      {"1,0,1\n2,0,--1\n", "recording.dat: line 2: field 3 is not a number: \"--1\""},
      {"1,0,1\n2,0,0x10\n", "recording.dat: line 2: field 3 is not a number: \"0x10\""},
      {"1,0,1\r2,0\r", "recording.dat: line 2: the record has 2 fields, expected 3"},
      {"1,0,1, 7\r\n",
       "recording.dat: line 1: the record has more than the 3 fields the configuration declares"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dat);
    // Compares the whole message, so a changed wording has to be changed here too.
    EXPECT_EQ(ErrorOf(cfg, c.dat), c.message);
  }
  // Timestamps of records on lines past a lone CR, for the rate's messages.
  EXPECT_EQ(ErrorOf(Config({kPlain}, {}, "0\n0,0", "ASCII"), "1,0,1\r2,100,1\r\n3,,1\n"),
            "recording.dat: line 3: record 3 has no timestamp, and the configuration gives no "
            "sampling rate");
}

// Several rates, or timestamps that are not uniform where the configuration
// gives none: every sample keeps its time, the rate is the median interval's.
TEST(ComtradeRead, UnevenSamplingKeepsTheTimeOfEverySample) {
  // The steps grow from 1000 us to 2000 us after the fourth record. The first case gets the same
  // times from its two rates as the second does from these timestamps.
  const std::string records = "1,0,1\n2,1000,1\n3,2000,1\n4,3000,1\n5,5000,1\n6,7000,1\n";
  struct Case {
    std::string rates, format, dat;
    std::vector<double> times;
    double rate;
  };
  std::string binary;
  for (std::uint32_t ts : {0u, 10u, 20u, 40u, 45u}) {
    // Gives the record numbers 1, 3, 5, 9 and 10; the gaps must not add or drop samples.
    Put(binary, ts / 5 + 1);
    Put(binary, ts);
    Put(binary, std::int16_t{1});
  }
  // 1000 Hz holds up to sample 4 at 3 ms, then 500 Hz adds 2 ms each, giving 5 and 7. The binary
  // intervals 10, 10, 20 and 5 us have the median 10 us, so 1e5 Hz. In the last case the median of
  // 1, 4 and 4 ms is 4 ms, hence 250.
  const Case cases[] = {
      // endsamp is the number of a segment's last sample
      {"2\n1000,4\n500,6", "ASCII", records, {0, .001, .002, .003, .005, .007}, 1000},
      {"0\n0,6", "ASCII", records, {0, .001, .002, .003, .005, .007}, 1000},
      {"0\n0,5", "BINARY", binary, {0, 10e-6, 20e-6, 40e-6, 45e-6}, 1e5},
      // a repeated rate is one rate; an empty segment gives no time
      {"3\n1000,2\n1000,2\n250,4", "ASCII", "1,0,1\n2,0,1\n3,0,1\n4,0,1\n", {0, .001, .005, .009}, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rates + " " + c.format);
    const Recording r = Parse(Config({kPlain}, {}, c.rates, c.format), c.dat);
    // Fatal, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(r.times.size(), c.times.size());
    for (std::size_t i = 0; i < c.times.size(); ++i) EXPECT_NEAR(r.times[i], c.times[i], 1e-15) << i;
    EXPECT_DOUBLE_EQ(r.rate, c.rate);
    EXPECT_TRUE(r.UnevenSampling());
  }
}

TEST(ComtradeRead, BadInputNamesTheFileAndTheLineOrByte) {
  std::string binary, twoChannels, backwards;
  // One loop fills three texts, and each must receive its own fields in the order number,
  // timestamp, samples. binary and backwards get 10 bytes a record, twoChannels 12.
  for (std::uint32_t i = 0; i < 3; ++i) {
    Put(backwards, i + 1);
    // The timestamps run 7, 1, 2, so the second record is the first to go back; it starts at byte
    // 10.
    Put(backwards, i == 0 ? 7u : i);
    Put(binary, i + 1);
    Put(binary, 0u);
    Put(binary, std::int16_t{5});
    Put(backwards, std::int16_t{5});
    Put(twoChannels, i + 1);
    Put(twoChannels, 0u);
    Put(twoChannels, std::int16_t{5});
    Put(twoChannels, std::int16_t{6});
  }
  struct Case {
    const char* what;
    std::string cfg, dat, message;
  };
  // Cut to 25 bytes, binary keeps two whole records and 5 bytes of a third that starts at byte 20.
  // The 36 bytes of twoChannels are three records of 12 and cannot be split into tens. The UTF-16
  // text is given with its length, as it contains zero bytes that would end it early.
  const Case cases[] = {
      {"truncated binary", Config({kPlain}, {}, "1\n1000,3", "BINARY"), binary.substr(0, 25),
       "recording.dat: byte 20: record 3 is truncated (5 of 10 bytes)"},
      {"the .dat of another configuration", Config({kPlain}, {}, "1\n1000,2", "BINARY"), twoChannels,
       "recording.dat: does not match its configuration recording.cfg: 36 bytes are no whole number "
       "of the 10-byte records it describes (2 declared)"},
      {"truncated ASCII", Config({kPlain, kPlain}, {}, "1\n1000,3", "ASCII"), "1,0,1,2\n2,0,1,2\n3,0,",
       "recording.dat: line 3: the record has 3 fields, expected 4"},
      {"extra fields", Config({kPlain}, {}, "1\n1000,1", "ASCII"), "1,0,1,2\n",
       "recording.dat: line 1: the record has more than the 3 fields"},
      {"non-numeric field", Config({kPlain}, {}, "1\n1000,2", "ASCII"), "1,0,1\n2,0,1.2.3\n",
       "recording.dat: line 2: field 3 is not a number: \"1.2.3\""},
      {"counts disagree", "ST,DEV,1999\n3,1A,1D\n", "",
       "recording.cfg: line 2: the channel total 3 disagrees with 1A + 1D"},
      {"non-numeric a", Config({"U,,,V,x,0,0,0,0,1,1,P"}, {}, "1\n1000,1", "ASCII"), "",
       "recording.cfg: line 3: the multiplier a \"x\" is not a number"},
      {"short analogue line", Config({"U,,,V,1"}, {}, "1\n1000,1", "ASCII"), "",
       "recording.cfg: line 3: an analogue channel line has 6 fields, expected 13"},
      {"missing lines", "ST,DEV,1999\n1,1A,0D\n1,U,,,V,1,0,0,0,0,1,1,P\n50\n", "",
       "recording.cfg: line 5: missing the sampling rate count line"},
      {"unknown type", Config({kPlain}, {}, "1\n1000,1", "BINARY16"), "",
       "recording.cfg: line 9: unknown file type \"BINARY16\""},
      {"bad date", Config({kPlain}, {}, "1\n1000,1", "ASCII", "yesterday,noon"), "",
       "recording.cfg: line 7: the start time"},
      {"decreasing endsamp", Config({kPlain}, {}, "2\n1000,5\n1000,3", "ASCII"), "",
       "recording.cfg: line 7: the last sample number 3 is less than the previous one, 5"},
      {"UTF-16 text", std::string("\xFF\xFES\0T\0", 6), "",
       "recording.cfg: line 1: the text is UTF-16"},
      {"no timestamps", Config({kPlain}, {}, "0\n0,2", "ASCII"), "1,0,1\n2,,1\n",
       "recording.dat: line 2: record 2 has no timestamp"},
      {"timestamps that go back", Config({kPlain}, {}, "0\n0,5", "ASCII"),
       "1,0,1\n2,1000,1\n3,500,1\n4,1500,1\n5,2000,1\n",
       "recording.dat: line 3: record 3 has the timestamp 500, before the one before it (1000)"},
      {"binary timestamps that go back", Config({kPlain}, {}, "0\n0,3", "BINARY"), backwards,
       "recording.dat: byte 10: record 2 has the timestamp 1, before the one before it (7)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = ErrorOf(c.cfg, c.dat);
    // Looks for a part only, so a case may leave out the end of a long message; the full one is
    // printed on failure.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(ComtradeRead, SingleFileSectionsIncludingNonConformingMarkers) {
  const std::string cfg = Config({kPlain}, {}, "1\n1000,2", "ASCII");
  // The second set lacks colons and dashes and does not name the data type, which must then come
  // from the configuration. The 12 in the last marker is not the length of the data, 14 bytes, and
  // both records are still read.
  const std::string markers[][3] = {
      {"--- file type: CFG ---", "--- file type: INF ---", "--- file type: DAT ASCII ---"},
      {"--- file type  CFG ---", "-- file type  INF ---", "-- file type  DAT ---"},
      {"--- FILE TYPE: cfg ---", "--- file type: HDR ---", "--- file type: dat ascii: 12 ---"},
  };
  for (const auto& m : markers) {
    SCOPED_TRACE(m[0]);
    testing::ScratchFolder folder;
    const auto path = folder / "one.cff";
    // The markers end in CR LF and the configuration in LF, so one file mixes both. The stream is
    // closed at the end of the statement, before the read.
    std::ofstream(path, std::ios::binary) << m[0] << "\r\n" << cfg << m[1] << "\r\n\r\n" << m[2]
                                          << "\r\n1,0,7\r\n2,0,8\r\n";
    const Recording r = ReadComtrade(path);
    EXPECT_EQ(r.signals[0].raw, (std::vector<double>{7, 8}));
  }
  // Old Mac line ends throughout.
  std::string cr = "--- file type: CFG ---\n" + cfg + "--- file type: DAT ASCII ---\n1,0,7\n2,0,8\n";
  // Replaces every line end at once, so markers, configuration and data all use the lone CR.
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  testing::ScratchFolder folder;
  std::ofstream(folder / "cr.cff", std::ios::binary) << cr;
  EXPECT_EQ(ReadComtrade(folder / "cr.cff").signals[0].raw, (std::vector<double>{7, 8}));
}

TEST(ComtradeRead, SingleFileErrorsNameTheLineOfTheWholeFile) {
  testing::ScratchFolder folder;
  const auto path = folder / "bad.cff";
  std::ofstream(path, std::ios::binary)
      << "--- file type: CFG ---\n" << Config({kPlain}, {}, "1\n1000,2", "ASCII")
      << "--- file type: DAT ASCII ---\n1,0,7\n2,0,x\n";
  try {
    ReadComtrade(path);
    // Reached only if the read did not throw; without it the test would pass with no error at all.
    ADD_FAILURE() << "no error";
  } catch (const RecordingError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.cff: line 16: field 3 is not a number"),
              std::string::npos)
        << e.what();
  }
}

TEST(ComtradeRead, FindsTheDataFileBesideAndComplainsWhenItIsMissing) {
  testing::ScratchFolder folder;
  const std::string cfg = Config({kPlain}, {}, "1\n1000,1", "ASCII");
  std::ofstream(folder / "UP.CFG", std::ios::binary) << cfg;
  std::ofstream(folder / "UP.DAT", std::ios::binary) << "1,0,4\n";
  EXPECT_EQ(ReadComtrade(folder / "UP.CFG").signals[0].raw[0], 4);
  // The data file opened by itself must lead back to UP.CFG, with the upper-case extension as
  // well.
  EXPECT_EQ(ReadComtrade(folder / "UP.DAT").signals[0].raw[0], 4);
  // UP.DAT lies in the same folder, yet it must not be taken for the data of alone.cfg.
  std::ofstream(folder / "alone.cfg", std::ios::binary) << cfg;
  try {
    ReadComtrade(folder / "alone.cfg");
    ADD_FAILURE() << "no error";
  } catch (const RecordingError& e) {
    const std::string message = e.what();
    // Searched in two parts, because the path of the scratch folder may stand between them.
    EXPECT_NE(message.find("alone.cfg: its data file"), std::string::npos) << message;
    EXPECT_NE(message.find("alone.dat does not exist"), std::string::npos) << message;
  }
}

TEST(ComtradeRead, DecodesNamesToWindows1251) {
  struct Case {
    const char* what;
    std::string name;      // bytes in the file
    std::string longName;  // 1251
    std::string shortName;
  };
  // Text that is valid UTF-8 is decoded as such, and other bytes are taken as they come. A
  // character without a place in 1251 becomes one ?, however many bytes it took: the subscript two
  // has three bytes and gives "U?". An accented letter loses its accent instead.
  const Case cases[] = {
      {"UTF-8 Cyrillic", "\xD0\x97\xD0\x9C\xD0\x9D-1 \xD0\xBF\xD1\x83\xD1\x81\xD0\xBA",
       "ЗМН-1 пуск"_w, "ЗМН-1 пуск"_w},
      {"Windows-1251", "ЗМН-1 пуск"_w, "ЗМН-1 пуск"_w, "ЗМН-1 пуск"_w},
      {"Latin-1 accents", "Tens\xE3o", "Tensao", "Tensao"},
      {"GBK", "Ua\xB6\xD4\xB2\xE0", "Ua??", "Ua__"},
      {"UTF-8 outside 1251", "U\xE2\x82\x82", "U?", "U_"},  // U+2082 subscript two
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Recording r =
        Parse(Config({c.name + ",,,V,1,0,0,0,0,1,1,P"}, {}, "1\n1000,1", "ASCII"), "1,0,1\n");
    // The long name keeps the ?, while the short name, which has to stay usable as a name, gets _
    // in its place.
    EXPECT_EQ(r.signals[0].longName, c.longName);
    EXPECT_EQ(r.signals[0].shortName, c.shortName);
  }
}

}  // namespace
}  // namespace recordings
