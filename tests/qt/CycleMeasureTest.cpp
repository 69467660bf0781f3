// The measurements at a cursor over one line period (RMS, one-cycle DFT of
// the fundamental) and the prefixed units they are shown in.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "host/gui/CycleMeasure.h"
#include "host/gui/UnitText.h"

namespace {

using hostgui::CycleValues;
using hostgui::MeasureCycle;

// The first whole period is samples 0 to 23, so 23 is the earliest cursor position at which the
// tests below expect a value.
constexpr double kSamplesPerCycle = 24;  // 50 Hz at 1200 Hz
constexpr double kDegree = std::numbers::pi / 180;

// rms·√2·sin(ωt + phase) + a 5th harmonic of harmonicRms + dc.
std::vector<float> Wave(double rms, double phaseDegrees, double harmonicRms = 0, double dc = 0, std::size_t n = 96) {
  // The default of 96 samples makes four whole periods, enough for a cursor near the start, in the
  // middle and on the last sample.
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double wt = 2 * std::numbers::pi * static_cast<double>(i) / kSamplesPerCycle;
    // The rms values are multiplied by √2 to get peaks. Over a whole period the three parts are
    // orthogonal, so their rms values add as squares: 100 with a harmonic of 20 gives hypot(100,
    // 20), about 101.98.
    out[i] = static_cast<float>(rms * std::numbers::sqrt2 * std::sin(wt + phaseDegrees * kDegree) +
                                harmonicRms * std::numbers::sqrt2 * std::sin(5 * wt + 0.7) + dc);
  }
  return out;
}

// The rms takes in harmonic and offset, while magnitude and angle must stay those of the
// fundamental.
TEST(CycleMeasure, ReadsTheFundamentalApartFromHarmonicsAndOffset) {
  const std::vector<float> reference = Wave(100, 0);
  struct Case {
    const char* what;
    std::vector<float> samples;
    double factor, rms, magnitude, angle;
  } cases[] = {
      {"100 V at 30°", Wave(100, 30), 1, 100, 100, 30},
      {"with a 5th harmonic of 20 V", Wave(100, 30, 20), 1, std::hypot(100, 20), 100, 30},
      {"with 50 V of DC", Wave(100, 30, 0, 50), 1, std::hypot(100, 50), 100, 30},
      {"at −150°, scaled by a factor", Wave(10, -150), 10, 100, 100, -150},
      {"a negative factor turns it by 180°", Wave(100, 30), -1, 100, 100, -150},
  };
  // Wherever the period ends, the angle from the reference stays.
  for (const std::size_t end : {std::size_t{23}, std::size_t{37}, std::size_t{95}})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", period ending at sample " + std::to_string(end));
      const CycleValues m = MeasureCycle(c.samples, end, kSamplesPerCycle, c.factor);
      // The raw angle depends on where the period ends. The reference has phase 0 and is measured
      // at the same end, so the difference leaves just the phase of the case; with factor -1, 30°
      // becomes -150°.
      const CycleValues ref = MeasureCycle(reference, end, kSamplesPerCycle);
      ASSERT_EQ(m.status, CycleValues::Status::Ok);
      EXPECT_NEAR(m.rms, c.rms, 1e-3);
      EXPECT_NEAR(m.magnitude, c.magnitude, 1e-3);
      EXPECT_NEAR(hostgui::RelativeAngle(m.angle, ref.angle), c.angle, 1e-3);
    }
}

TEST(CycleMeasure, GivesNoValueWithoutAWholePeriod) {
  const std::vector<float> wave = Wave(100, 0);
  // Samples 0 to 22 are one short of a period.
  EXPECT_EQ(MeasureCycle(wave, 22, kSamplesPerCycle).status, CycleValues::Status::TooEarly);
  EXPECT_EQ(MeasureCycle(wave, 23, kSamplesPerCycle).status, CycleValues::Status::Ok);
  // An index one past the last sample also reports TooEarly.
  EXPECT_EQ(MeasureCycle(wave, wave.size(), kSamplesPerCycle).status, CycleValues::Status::TooEarly);
  std::vector<float> gap = wave;
  gap[30] = NAN;
  // The period ending at 40 covers samples 17 to 40 and so contains the gap at 30; the one ending
  // at 60 starts at 37 and misses it.
  EXPECT_EQ(MeasureCycle(gap, 40, kSamplesPerCycle).status, CycleValues::Status::Gap);
  EXPECT_EQ(MeasureCycle(gap, 60, kSamplesPerCycle).status, CycleValues::Status::Ok);
  EXPECT_EQ(MeasureCycle(wave, 40, 2).status, CycleValues::Status::NoPeriod);  // 100 Hz sampling of 50 Hz
}

TEST(CycleMeasure, RelativeAnglesWrapIntoHalfTurns) {
  // 170 - (-170) is 340, which wraps to -20.
  EXPECT_DOUBLE_EQ(hostgui::RelativeAngle(170, -170), -20);
  EXPECT_DOUBLE_EQ(hostgui::RelativeAngle(-170, 170), 20);
  // The difference of -180 comes out as +180, so the upper end of the range is the one that
  // belongs to it.
  EXPECT_DOUBLE_EQ(hostgui::RelativeAngle(0, 180), 180);
}

// A prefix already in the unit is taken into account (0.5 кВ becomes 500 В), and 999.96 moves up
// to 1 кВ because rounding would show it as 1000. Percent, an empty unit and "Ед." take no prefix.
TEST(UnitText, ValuesTakeThePrefixThatKeepsThemBelowAThousand) {
  struct Case {
    double value;
    const char* unit;
    const char* text;
  } cases[] = {
      {200000, "В", "200 кВ"},   {0.015, "А", "15 мА"},      {-35e-6, "А", "-35 мкА"}, {100, "кВ", "100 кВ"},
      {1500, "кВ", "1,5 МВ"},     {0.5, "кВ", "500 В"},        {300, "A", "300 A"},      {2.5e6, "W", "2,5 MW"},
      {999.96, "В", "1 кВ"},      {0, "В", "0 В"},             {12.5, "%", "12,5 %"},    {7, "", "7"},
      {1234, "Ед.", "1234 Ед."},  {4.2e-3, "Ом", "4,2 мОм"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hostgui::QuantityText(c.value, QString::fromUtf8(c.unit)), QString::fromUtf8(c.text))
        << c.value << " " << c.unit;
}

}  // namespace
