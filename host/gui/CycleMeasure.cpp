// RMS and one-cycle DFT over the period that ends at a cursor.
#include "host/gui/CycleMeasure.h"

#include <cmath>
#include <numbers>

namespace hostgui {

namespace {

// fmod keeps the sign of its first argument, so the remainder lies between −360 and 360 and one
// turn either way is enough: 350 becomes −10, −190 becomes 170, and −180 becomes 180.
double Wrapped(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a <= -180.0) a += 360.0;
  if (a > 180.0) a -= 360.0;
  return a;
}

}  // namespace

CycleValues MeasureCycle(std::span<const float> samples, std::size_t end, double samplesPerCycle, double factor) {
  CycleValues out;
  // The negated comparison also turns away NaN, which fails every comparison; infinity needs the
  // second test. The result then keeps its NoPeriod default.
  if (!(samplesPerCycle >= static_cast<double>(kMinSamplesPerCycle)) || !std::isfinite(samplesPerCycle)) return out;
  const auto n = static_cast<std::size_t>(std::llround(samplesPerCycle));
  // Written as a sum because end − n would wrap in unsigned arithmetic. With n = 20 the earliest
  // usable end is 19, which gives first = 0.
  if (end >= samples.size() || end + 1 < n) {
    out.status = CycleValues::Status::TooEarly;
    return out;
  }
  const std::size_t first = end + 1 - n;
  const double step = 2 * std::numbers::pi / static_cast<double>(n);
  double squares = 0, re = 0, im = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double x = static_cast<double>(samples[first + k]) * factor;
    if (std::isnan(x)) {
      out.status = CycleValues::Status::Gap;
      return out;
    }
    squares += x * x;
    re += x * std::cos(step * static_cast<double>(k));
    // The minus makes atan2(im, re) return φ itself for A·cos(ωt + φ), not −φ.
    im -= x * std::sin(step * static_cast<double>(k));
  }
  const double count = static_cast<double>(n);
  out.status = CycleValues::Status::Ok;
  out.rms = std::sqrt(squares / count);
  // The peak is 2/N·|X|; its RMS √2/N·|X|.
  out.magnitude = std::numbers::sqrt2 / count * std::hypot(re, im);
  out.angle = out.magnitude > 0 ? Wrapped(std::atan2(im, re) * 180 / std::numbers::pi) : 0;
  return out;
}

double RelativeAngle(double angle, double reference) { return Wrapped(angle - reference); }

}  // namespace hostgui
