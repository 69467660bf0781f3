// Rounding a value computed in double or double-double once to the nearest
// float, and the NaNs the routines give. Internal to expr/.
#pragma once

#include <bit>
#include <cstdint>

#include "expr/DoubleDouble.h"

namespace expr {

// The NaN of an invalid operation (the x86 default NaN), and any NaN made
// quiet: a signalling NaN would be made quiet on the way back from a routine
// on targets that return floats in x87 registers and kept on the others.
inline constexpr std::uint32_t kInvalidBits = 0xffc00000u;
inline float InvalidResult() { return std::bit_cast<float>(kInvalidBits); }
inline float QuietNaN(float nan) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(nan) | 0x00400000u);
}

// The float nearest to hi + lo (ties to even), where hi is the double nearest
// to hi + lo and lo is exact or at least has the sign and zeroness of the
// rest. Rounding hi alone could round twice: a hi on a float's midpoint with
// a lo that decides. So hi is first rounded to odd (its last bit made 1
// toward lo when lo is not zero): a double with 29 more bits than float that
// carries the inexactness in its last bit, which then rounds to nearest float
// exactly as hi + lo does.
inline float RoundToFloat(double hi, double lo) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(hi);
  const bool finite = (bits & 0x7ff0000000000000u) != 0x7ff0000000000000u;
  if (lo != 0.0 && (bits & 1u) == 0 && hi != 0.0 && finite) {
    const bool away = (lo > 0.0) == (hi > 0.0);
    bits = away ? bits + 1 : bits - 1;
  }
  return static_cast<float>(std::bit_cast<double>(bits));
}
inline float RoundToFloat(dd::Double2 v) { return RoundToFloat(v.hi, v.lo); }

// Whether f = float(d) is also the float nearest to every value within
// 2^-46 |d| of d: then, d being a fast routine's value with a smaller
// relative error, f is the correctly rounded result. The floats next to |f|
// are one bit pattern away (below 0 lies the smallest subnormal's negative),
// and the midpoints of adjacent floats are exact in double. False for every
// non-finite f.
inline bool RoundsClearly(double d, float f) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(f) & 0x7fffffffu;
  if (bits >= 0x7f800000u) return false;
  const double m = std::bit_cast<float>(bits);
  const double larger = std::bit_cast<float>(bits + 1);
  const double smaller = bits == 0 ? -0x1p-149 : static_cast<double>(std::bit_cast<float>(bits - 1));
  const double a = d < 0.0 ? -d : d;
  const double margin = a * 0x1p-46;
  return (a - (m + smaller) / 2 > margin) && ((m + larger) / 2 - a > margin);
}

}  // namespace expr
