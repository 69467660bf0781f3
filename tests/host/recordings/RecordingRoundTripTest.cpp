// Every writer and its reader keep what the format has a place for: short
// and long names with the characters formats reserve, units, factors, the
// module's samples as they were, and the times of uneven sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/recordings/RecordingFiles.h"
#include "support/Text1251.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

struct Named {
  const char* shortName;
  const char* longName;
  const char* unit;
};

// Names that break a naive writer: the module's hyphen, an expression,
// commas, quotes, brackets, blanks, Cyrillic, empty parts.
const Named kNames[] = {
    {"ВС-1", "U1*I1", "кВт"},
    {"A,B", "a, b", "V,A"},
    {"Q\"x", "\"quoted\"", "\""},
    {"Br[1]", "[x] y", ""},
    {"U 1", " blanks ", "м/с"},
    {"Ток", "Ток нуля", "А"},
    {"E", "", ""},
};

Recording OddNames() {
  Recording r;
  r.rate = 2400;
  r.station = "Подстанция, 1"_w;
  r.device = "Рег \"7\""_w;
  double base = 1;
  for (const Named& n : kNames) {
    Signal s;
    s.shortName = support::FromUtf8(n.shortName);
    s.longName = support::FromUtf8(n.longName);
    s.unit = support::FromUtf8(n.unit);
    s.factors = {1, 0.25 * base, 0.25 * base / 100};
    s.raw = {0, base, -3 * base, 1000, std::nan("")};
    base += 1;
    r.signals.push_back(s);
  }
  Signal created;
  created.shortName = "ВС-2"_w;
  created.longName = "ВС1*0,5"_w;
  created.type = kComputed;
  created.created = CreatedSignal{{"кВт"_w, "Вт"_w}, 255, 3, {-62.37f, 0.1f, 1e-7f, -0.0f, 3.5f}};
  r.signals.push_back(created);
  FillCreatedRaw(r);
  return r;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Format {
  const char* file;
  bool longNames, factors;
};

const Format kFormats[] = {
    {"rt.cfg", true, false}, {"rt.cff", true, false}, {"rt.json", true, true}, {"rt.csv", false, false},
};

TEST(RecordingRoundTrip, NamesUnitsAndValuesInEveryFormat) {
  const Recording original = OddNames();
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.file);
    testing::ScratchFolder folder;
    WriteRecording(original, folder / f.file);
    const Recording back = ReadRecording(folder / f.file);
    ASSERT_EQ(back.signals.size(), original.signals.size());
    EXPECT_EQ(back.rate, original.rate);
    for (std::size_t k = 0; k < original.signals.size(); ++k) {
      const Signal& o = original.signals[k];
      const Signal& b = back.signals[k];
      SCOPED_TRACE(support::ToUtf8(o.shortName) + " in " + f.file);
      EXPECT_EQ(b.shortName, o.shortName);
      // JSON keeps the module's units as they are; the others write the
      // primary one as the channel's unit.
      const std::string unit = o.created && !f.factors ? o.created->units[0] : o.unit;
      EXPECT_EQ(b.unit, unit);
      if (o.created && f.factors) {
        ASSERT_TRUE(b.created);
        EXPECT_EQ(b.created->units, o.created->units);
      }
      if (f.longNames) {
        EXPECT_EQ(b.longName, o.longName.empty() && !f.factors ? o.shortName : o.longName);
      }
      if (f.factors) {
        EXPECT_EQ(b.factors, o.factors);
      }
      for (std::size_t i = 0; i < original.Length(); ++i) {
        // The module's samples come back as the same floats.
        const double expected = o.created ? o.created->values[i] : o.Value(i, kPrimary);
        const double got = o.created ? static_cast<float>(b.Value(i, kPrimary)) : b.Value(i, kPrimary);
        EXPECT_TRUE(testing::SameSample(got, expected)) << i << ": " << got << " against " << expected;
        if (f.longNames && !o.created) {
          EXPECT_TRUE(testing::SameSample(b.Value(i, kSecondary), o.Value(i, kSecondary))) << i;
        }
      }
    }
    if (f.longNames) {
      EXPECT_EQ(back.station, original.station);
      EXPECT_EQ(back.device, original.device);
    }
  }
}

// The module's samples are written as the shortest text of their float, and
// -0 as 0, in every text format.
TEST(RecordingRoundTrip, TextFormatsWriteFloatsWithoutDoubleNoise) {
  Recording r = OddNames();
  r.signals.erase(r.signals.begin(), r.signals.end() - 1);
  for (const char* file : {"rt.csv", "rt.json", "rt.cfg"}) {
    SCOPED_TRACE(file);
    testing::ScratchFolder folder;
    WriteRecording(r, folder / file, {1999, ComtradeFormat::kAscii});
    std::filesystem::path data = folder / file;
    if (data.extension() == ".cfg") data.replace_extension(".dat");
    const std::string text = ReadText(data);
    EXPECT_NE(text.find("-62.37"), std::string::npos) << text;
    EXPECT_EQ(text.find("-62.369"), std::string::npos) << text;
    EXPECT_NE(text.find("1e-07"), std::string::npos) << text;
    for (const char* zero : {",-0,", ",-0\r", ",-0]"}) EXPECT_EQ(text.find(zero), std::string::npos) << text;
  }
}

TEST(RecordingRoundTrip, UnevenSamplingKeepsItsTimesInEveryFormat) {
  Recording r = OddNames();
  r.times = {0, 0.001, 0.0025, 0.0026, 1.5};
  r.rate = 1 / MedianInterval(r.times);
  for (const char* file : {"rt.cfg", "rt.cff", "rt.json", "rt.csv"}) {
    for (ComtradeFormat layout : {ComtradeFormat::kAuto, ComtradeFormat::kAscii, ComtradeFormat::kBinary}) {
      SCOPED_TRACE(std::string(file) + " " + ComtradeFormatName(layout));
      testing::ScratchFolder folder;
      WriteRecording(r, folder / file, {2013, layout});
      const Recording back = ReadRecording(folder / file);
      ASSERT_EQ(back.times.size(), r.times.size());
      for (std::size_t i = 0; i < r.times.size(); ++i) EXPECT_NEAR(back.times[i], r.times[i], 5e-7) << i;
      EXPECT_NEAR(back.rate, r.rate, 1e-6 * r.rate);
    }
  }
}

// Whatever one reader gives, every writer writes so that its own reader
// takes it back: each recording written and read in one format, then
// written and read in every format, times closer than a microsecond and
// equal ones included.
TEST(RecordingRoundTrip, WhatAnyReaderGivesEveryWriterWritesReadably) {
  struct Output {
    const char* file;
    ComtradeFormat layout;
  };
  const Output outputs[] = {{"a.cfg", ComtradeFormat::kAuto},   {"b.cfg", ComtradeFormat::kAscii},
                            {"c.cfg", ComtradeFormat::kBinary}, {"d.cff", ComtradeFormat::kAuto},
                            {"e.json", ComtradeFormat::kAuto},  {"f.csv", ComtradeFormat::kAuto}};
  std::vector<Recording> sources(3, OddNames());
  sources[1].times = {0, 1e-7, 2.5e-7, 4e-7, 0.001};
  sources[2].times = {-0.5, -0.5, 0, 0.001, 0.003};
  for (Recording& r : sources)
    if (!r.times.empty()) r.rate = 1 / MedianInterval(r.times);
  for (std::size_t k = 0; k < std::size(sources); ++k) {
    for (const Output& first : outputs) {
      testing::ScratchFolder folder;
      WriteRecording(sources[k], folder / first.file, {2013, first.layout});
      const Recording read = ReadRecording(folder / first.file);
      for (const Output& second : outputs) {
        SCOPED_TRACE("recording " + std::to_string(k) + ": " + first.file + " " +
                     ComtradeFormatName(first.layout) + " to " + second.file + " " +
                     ComtradeFormatName(second.layout));
        const std::filesystem::path again = folder / ("again-" + std::string(second.file));
        WriteRecording(read, again, {2013, second.layout});
        Recording back;
        ASSERT_NO_THROW(back = ReadRecording(again));
        EXPECT_EQ(back.Length(), read.Length());
        ASSERT_EQ(back.times.size(), read.times.size());
        // Binary timestamps start at 0 where times lie before it.
        for (std::size_t i = 0; i < read.times.size(); ++i)
          EXPECT_NEAR(back.times[i] - back.times[0], read.times[i] - read.times[0], 1e-6) << i;
      }
    }
  }
}

}  // namespace
}  // namespace recordings
