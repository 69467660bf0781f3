// COMTRADE in every revision year and data layout, from recordings written
// out by hand (ComtradeFixture): as .cfg + .dat and as one .cff, through the
// disk, with the values, names, units and dates the bytes say.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "host/recordings/Comtrade.h"
#include "support/Text1251.h"
#include "tests/host/recordings/ComtradeFixture.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

using testing::ComtradeFixture;

// Binary mode keeps the line ends and sample bytes as given. The stream is a temporary, so the
// file is closed when the statement ends and can be read at once.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A failed ASSERT leaves only this function; the calling test goes on with its next file, and the
// traces tell which one failed.
void ExpectFixture(const ComtradeFixture& f, const Recording& r) {
  // Fatal, because the checks below index signals and records by these counts.
  ASSERT_EQ(r.signals.size(), ComtradeFixture::kAnalog + ComtradeFixture::kStatus);
  ASSERT_EQ(r.Length(), ComtradeFixture::kRecords);
  EXPECT_EQ(r.rate, ComtradeFixture::kRate);
  // The timestamps are uniform, so even a fixture without a rate gets one rate and no list of
  // times.
  EXPECT_TRUE(r.times.empty());
  EXPECT_EQ(r.station, "Подстанция"_w);
  EXPECT_EQ(r.device, "Recorder 7");
  ASSERT_TRUE(r.comtrade);
  EXPECT_EQ(r.comtrade->revision, f.revision);
  ASSERT_TRUE(r.start);
  EXPECT_EQ(r.start->day, 15);
  EXPECT_EQ(r.start->month, 3);
  // The two-digit 99 of the 1991 date has to come back as 1999.
  EXPECT_EQ(r.start->year, f.revision == 1991 ? 1999 : 2021);
  EXPECT_EQ(r.start->nanosecond, 123456000);
  EXPECT_EQ(r.signals[0].shortName, "IA");
  EXPECT_EQ(r.signals[2].shortName, "Ток нуля"_w);
  EXPECT_EQ(r.signals[2].unit, "А"_w);
  EXPECT_EQ(r.signals[1].unit, "kV");
  for (std::size_t k = 0; k < ComtradeFixture::kAnalog; ++k)
    for (std::size_t i = 0; i < ComtradeFixture::kRecords; ++i) {
      SCOPED_TRACE("analogue " + std::to_string(k) + " record " + std::to_string(i));
      const Signal& s = r.signals[k];
      EXPECT_EQ(s.type, kAnalogue);
      EXPECT_EQ(std::isnan(s.raw[i]), f.IsMissing(k, i));
      // NaN fails every comparison, so a missing sample is done once isnan has matched.
      if (f.IsMissing(k, i)) continue;
      // The tolerance is relative. Where 0 is expected, as for UA at record 4, it is 0 too and the
      // value must be exact.
      EXPECT_NEAR(s.Value(i, kPrimary), f.Primary(k, i), 1e-12 * std::fabs(f.Primary(k, i)));
      EXPECT_NEAR(s.Value(i, kSecondary), f.Secondary(k, i), 1e-12 * std::fabs(f.Secondary(k, i)));
    }
  // The binary layouts keep their numbers at their own width, status bits
  // in two bytes; ASCII gives doubles.
  const std::size_t width = f.format == ComtradeFormat::kAscii    ? 8
                            : f.format == ComtradeFormat::kBinary ? 2
                                                                  : 4;
  for (std::size_t k = 0; k < ComtradeFixture::kAnalog; ++k)
    EXPECT_EQ(r.signals[k].raw.Width(), width) << k;
  for (std::size_t k = 0; k < ComtradeFixture::kStatus; ++k) {
    const Signal& s = r.signals[ComtradeFixture::kAnalog + k];
    EXPECT_EQ(s.raw.Width(), width == 8 ? 8u : 2u);
    EXPECT_EQ(s.type, kDigital);
    EXPECT_EQ(s.shortName, "D" + std::to_string(k + 1));
    for (std::size_t i = 0; i < ComtradeFixture::kRecords; ++i)
      EXPECT_EQ(s.raw[i], ComtradeFixture::Status(k, i)) << k << " " << i;
  }
}

TEST(ComtradeLayouts, EveryYearAndLayoutReadsAsItsBytesSay) {
  for (const ComtradeFixture& f : testing::EveryComtradeLayout()) {
    SCOPED_TRACE(f.Name());
    // A new folder for each fixture, so no layout can pick up the files of the one before.
    testing::ScratchFolder folder;
    WriteFile(folder / "rec.cfg", f.Cfg());
    WriteFile(folder / "rec.dat", f.Dat());
    {
      SCOPED_TRACE(".cfg");
      ExpectFixture(f, ReadComtrade(folder / "rec.cfg"));
    }
    {
      SCOPED_TRACE(".dat");
      // Opening the data file must lead to the same recording, with the configuration found beside
      // it.
      ExpectFixture(f, ReadComtrade(folder / "rec.dat"));
    }
    WriteFile(folder / "rec.cff", f.Cff());
    {
      SCOPED_TRACE(".cff");
      ExpectFixture(f, ReadComtrade(folder / "rec.cff"));
    }
  }
}

}  // namespace
}  // namespace recordings
