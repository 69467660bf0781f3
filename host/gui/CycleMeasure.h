// CycleMeasure: what a relay engineer reads off a power-frequency signal at a
// cursor, from the one period of the line frequency that ends there: the RMS
// of everything in that period, and the fundamental's phasor by a one-cycle
// DFT (its RMS magnitude and angle). Pure arithmetic, no toolkit.
//
// The period is rounded to whole samples (samplesPerCycle = sampling
// frequency / line frequency); the window is the samples (end − N, end], so a
// cursor closer to the start than one period has no value (TooEarly), and a
// period with a missing (NaN) sample none either (Gap). Angles are those of
// A·cos(ωt + φ) with t = 0 at the window's first sample, in degrees; only
// their differences mean something to the user (RelativeAngle), and these do
// not depend on where the window starts.
#pragma once

#include <cstddef>
#include <span>

namespace hostgui {

struct CycleValues {
  enum class Status { Ok, TooEarly, Gap, NoPeriod };
  Status status = Status::NoPeriod;
  double rms = 0;        // of the whole period (DC and harmonics included)
  double magnitude = 0;  // the fundamental's RMS
  double angle = 0;      // degrees, (−180, 180]
};

// Samples per period below this are too few for a DFT of the fundamental.
inline constexpr std::size_t kMinSamplesPerCycle = 4;

// The period ending at samples[end] (inclusive), values = raw · factor.
CycleValues MeasureCycle(std::span<const float> samples, std::size_t end, double samplesPerCycle,
                         double factor = 1.0);
// angle − reference, brought into (−180, 180].
double RelativeAngle(double angle, double reference);

}  // namespace hostgui
