#include "expr/FloatRoutines.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "expr/ArgumentReduction.h"
#include "expr/DoubleDouble.h"
#include "expr/FloatRounding.h"

namespace expr {

namespace {

using dd::Double2;

constexpr Double2 kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr Double2 kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr Double2 kLn2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr Double2 kInverseLn10 = {0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};
constexpr double kInverseLn2 = 0x1.71547652b82fep+0;

// atan(i/8) for i = 0..8.
constexpr Double2 kAtanEighths[9] = {
    {0.0, 0.0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

bool IsNaN(float x) { return (std::bit_cast<std::uint32_t>(x) & 0x7fffffffu) > 0x7f800000u; }
bool IsFinite(float x) { return (std::bit_cast<std::uint32_t>(x) & 0x7fffffffu) < 0x7f800000u; }
bool SignBit(float x) { return (std::bit_cast<std::uint32_t>(x) >> 31) != 0; }

// The float of d when it rounds clearly, else the double-double path's.
template <typename Slow>
float Decide(double d, Slow slow) {
  const float f = static_cast<float>(d);
  if (RoundsClearly(d, f)) return f;
  return RoundToFloat(slow());
}

Double2 Quotient(Double2 a, double n) { return dd::Divide(a, {n, 0.0}); }

// ---- sine and cosine of a reduced argument, |r| <= 0.79 ----

// Taylor series, truncated where the next term is below 2^-60 of the sum.
double SinFast(Double2 r) {
  const double x = r.hi;
  const double x2 = x * x;
  const double p =
      -0x1.5555555555555p-3 +
      x2 * (0x1.1111111111111p-7 +
            x2 * (-0x1.a01a01a01a01ap-13 +
                  x2 * (0x1.71de3a556c734p-19 +
                        x2 * (-0x1.ae64567f544e4p-26 +
                              x2 * (0x1.6124613a86d09p-33 +
                                    x2 * (-0x1.ae7f3e733b81fp-41 + x2 * 0x1.952c77030ad4ap-49))))));
  // sin(x + lo) = sin x + lo·cos x, cos x to the second order being ample.
  return x + (x * x2 * p + r.lo * (1.0 - 0.5 * x2));
}

double CosFast(Double2 r) {
  const double x = r.hi;
  const double x2 = x * x;
  const double q =
      0x1.5555555555555p-5 +
      x2 * (-0x1.6c16c16c16c17p-10 +
            x2 * (0x1.a01a01a01a01ap-16 +
                  x2 * (-0x1.27e4fb7789f5cp-22 +
                        x2 * (0x1.1eed8eff8d898p-29 +
                              x2 * (-0x1.93974a8c07c9dp-37 +
                                    x2 * (0x1.ae7f3e733b81fp-45 + x2 * -0x1.6827863b97d97p-53))))));
  const double half = 0.5 * x2;
  const double w = 1.0 - half;
  const double tail = (1.0 - w) - half;  // what the rounding of w dropped
  return w + (tail + (x2 * x2 * q - r.lo * x));
}

// The same series in double-double, to about 2^-105.
Double2 SinSlow(Double2 r) {
  const Double2 r2 = dd::Multiply(r, r);
  Double2 term = r;
  Double2 sum = r;
  for (int n = 3; n <= 29; n += 2) {
    term = Quotient(dd::Multiply(term, r2), -static_cast<double>((n - 1) * n));
    sum = dd::Add(sum, term);
  }
  return sum;
}

Double2 CosSlow(Double2 r) {
  const Double2 r2 = dd::Multiply(r, r);
  Double2 term = {1.0, 0.0};
  Double2 sum = term;
  for (int n = 2; n <= 28; n += 2) {
    term = Quotient(dd::Multiply(term, r2), -static_cast<double>((n - 1) * n));
    sum = dd::Add(sum, term);
  }
  return sum;
}

// sin(k·π/2 + r) or cos (the latter is the sine a quarter turn on).
float SineOf(float x, int quarter) {
  if (IsNaN(x)) return QuietNaN(x);
  if (!IsFinite(x)) return InvalidResult();
  if (x == 0.0f) return quarter == 0 ? x : 1.0f;  // keeps the sign of a zero
  const QuarterTurns t = ReduceQuarterTurns(x);
  const int k = (t.k + quarter) & 3;
  const bool negate = k >= 2;
  const bool cosine = (k & 1) != 0;
  double d = cosine ? CosFast(t.r) : SinFast(t.r);
  if (negate) d = -d;
  return Decide(d, [&] {
    const Double2 v = cosine ? CosSlow(t.r) : SinSlow(t.r);
    return negate ? dd::Negate(v) : v;
  });
}

// ---- the natural logarithm of x = m·2^e, m in [√2/2, √2) ----

struct Decomposed {
  double m;
  int e;
};

// x finite and positive.
Decomposed Decompose(float x) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  int e = 0;
  if ((bits >> 23) == 0) {  // subnormal: scaled into the normal range
    bits = std::bit_cast<std::uint32_t>(x * 0x1p24f);
    e = -24;
  }
  e += static_cast<int>(bits >> 23) - 127;
  float m = std::bit_cast<float>((bits & 0x7fffffu) | 0x3f800000u);
  if (m > 1.41421356f) {
    m *= 0.5f;
    e += 1;
  }
  return {m, e};
}

// ln m = 2·atanh(s), s = (m - 1)/(m + 1), |s| <= 0.172; m - 1 and m + 1 are
// exact.
double LnFast(Decomposed v) {
  const double s = (v.m - 1.0) / (v.m + 1.0);
  const double s2 = s * s;
  const double q =
      0x1.5555555555555p-2 +
      s2 * (0x1.999999999999ap-3 +
            s2 * (0x1.2492492492492p-3 +
                  s2 * (0x1.c71c71c71c71cp-4 +
                        s2 * (0x1.745d1745d1746p-4 +
                              s2 * (0x1.3b13b13b13b14p-4 +
                                    s2 * (0x1.1111111111111p-4 +
                                          s2 * (0x1.e1e1e1e1e1e1ep-5 +
                                                s2 * (0x1.af286bca1af28p-5 +
                                                      s2 * 0x1.8618618618618p-5))))))));
  const double t = 2.0 * s;
  const double e = v.e;
  return e * kLn2.hi + (e * kLn2.lo + (t + t * s2 * q));
}

Double2 LnSlow(Decomposed v) {
  const Double2 s = dd::Divide({v.m - 1.0, 0.0}, {v.m + 1.0, 0.0});
  const Double2 s2 = dd::Multiply(s, s);
  Double2 term = s;
  Double2 sum = s;
  for (int n = 1; n <= 22; ++n) {
    term = dd::Multiply(term, s2);
    sum = dd::Add(sum, Quotient(term, 2.0 * n + 1.0));
  }
  return dd::Add(dd::Multiply(kLn2, static_cast<double>(v.e)), {2.0 * sum.hi, 2.0 * sum.lo});
}

// The result of LN and LG for a NaN, negative, zero or infinite argument;
// false when x is finite and positive.
bool LogarithmSpecial(float x, float* result) {
  if (IsNaN(x)) {
    *result = QuietNaN(x);
  } else if (x < 0.0f) {
    *result = InvalidResult();
  } else if (x == 0.0f) {
    *result = -std::numeric_limits<float>::infinity();
  } else if (!IsFinite(x)) {
    *result = x;
  } else {
    return false;
  }
  return true;
}

// ---- the arctangent ----

// atan t for 0 <= t <= 1 (a little more from rounding): atan(i/8) plus the
// series of atan u, u = (t - i/8)/(1 + t·i/8), |u| <= 1/16.
double AtanFast(double t) {
  const int i = static_cast<int>(t * 8.0 + 0.5);
  const double c = i * 0.125;
  const double u = (t - c) / (1.0 + t * c);
  const double u2 = u * u;
  const double p =
      -0x1.5555555555555p-2 +
      u2 * (0x1.999999999999ap-3 +
            u2 * (-0x1.2492492492492p-3 +
                  u2 * (0x1.c71c71c71c71cp-4 +
                        u2 * (-0x1.745d1745d1746p-4 +
                              u2 * (0x1.3b13b13b13b14p-4 + u2 * -0x1.1111111111111p-4)))));
  return kAtanEighths[i].hi + (kAtanEighths[i].lo + (u + u * u2 * p));
}

Double2 AtanSlow(Double2 t) {
  const int i = static_cast<int>(t.hi * 8.0 + 0.5);
  const double c = i * 0.125;
  const Double2 u = dd::Divide(dd::Add(t, -c), dd::Add(dd::Multiply(t, c), 1.0));
  const Double2 u2 = dd::Multiply(u, u);
  Double2 term = u;
  Double2 sum = u;
  for (int n = 1; n <= 14; ++n) {
    term = dd::Multiply(term, u2);
    sum = dd::Add(sum, Quotient(term, (n % 2 != 0 ? -1.0 : 1.0) * (2.0 * n + 1.0)));
  }
  return dd::Add(kAtanEighths[i], sum);
}

// atan2(num, den) for num, den >= 0, not both zero: the arctangent of the
// smaller over the larger, from π/2 when num is the larger.
double AtanRatioFast(double num, double den) {
  if (num <= den) return AtanFast(num / den);
  return (kHalfPi.hi - AtanFast(den / num)) + kHalfPi.lo;
}

Double2 AtanRatioSlow(Double2 num, Double2 den) {
  if (num.hi < den.hi || (num.hi == den.hi && num.lo <= den.lo))
    return AtanSlow(dd::Divide(num, den));
  return dd::Add(kHalfPi, dd::Negate(AtanSlow(dd::Divide(den, num))));
}

// sqrt(1 - t·t) for 0 <= t <= 1: in double with a few ulp (1 - t and 1 + t
// are exact from 1/2 on), and in double-double from the exact 1 - t·t.
double CoSideFast(double t) {
  const double s2 = t < 0.5 ? 1.0 - t * t : (1.0 - t) * (1.0 + t);
  return std::sqrt(s2);
}

Double2 CoSideSlow(double t) {
  const Double2 square = dd::TwoProduct(t, t);
  return dd::SquareRoot(dd::Add(dd::TwoSum(1.0, -square.hi), -square.lo));
}

float WithSignOf(float x, float magnitude) { return SignBit(x) ? -magnitude : magnitude; }

}  // namespace

float FloatSin(float x) { return SineOf(x, 0); }
float FloatCos(float x) { return SineOf(x, 1); }

float FloatTan(float x) {
  if (IsNaN(x)) return QuietNaN(x);
  if (!IsFinite(x)) return InvalidResult();
  if (x == 0.0f) return x;
  const QuarterTurns t = ReduceQuarterTurns(x);
  const bool odd = (t.k & 1) != 0;
  const double s = SinFast(t.r);
  const double c = CosFast(t.r);
  return Decide(odd ? -c / s : s / c, [&] {
    const Double2 sine = SinSlow(t.r);
    const Double2 cosine = CosSlow(t.r);
    return odd ? dd::Negate(dd::Divide(cosine, sine)) : dd::Divide(sine, cosine);
  });
}

float FloatExp(float x) {
  if (IsNaN(x)) return QuietNaN(x);
  if (x > 89.0f) return std::numeric_limits<float>::infinity();  // e^89 > 2^128
  if (x < -104.0f) return 0.0f;                                   // e^-104 < 2^-150
  // x = k·ln 2 + r, |r| <= 0.35; x - k·ln2.hi is exact (the two are within a
  // factor of 2 of each other, or k is 0).
  const double xd = x;
  const double kd = xd * kInverseLn2;
  const int k = static_cast<int>(kd < 0.0 ? kd - 0.5 : kd + 0.5);
  Double2 kl = dd::TwoProduct(k, kLn2.hi);
  kl.lo += k * kLn2.lo;
  const double head = xd - kl.hi;
  const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);

  const double r = head - kl.lo;
  const double q =
      0x1.0000000000000p-1 +
      r * (0x1.5555555555555p-3 +
           r * (0x1.5555555555555p-5 +
                r * (0x1.1111111111111p-7 +
                     r * (0x1.6c16c16c16c17p-10 +
                          r * (0x1.a01a01a01a01ap-13 +
                               r * (0x1.a01a01a01a01ap-16 +
                                    r * (0x1.71de3a556c734p-19 +
                                         r * (0x1.27e4fb7789f5cp-22 +
                                              r * (0x1.ae64567f544e4p-26 +
                                                   r * (0x1.1eed8eff8d898p-29 +
                                                        r * 0x1.6124613a86d09p-33))))))))));
  const double p = 1.0 + (r + r * r * q);
  return Decide(p * scale, [&] {
    const Double2 rest = dd::TwoSum(head, -kl.lo);
    Double2 term = {1.0, 0.0};
    Double2 sum = term;
    for (int n = 1; n <= 24; ++n) {
      term = Quotient(dd::Multiply(term, rest), n);
      sum = dd::Add(sum, term);
    }
    return Double2{sum.hi * scale, sum.lo * scale};
  });
}

float FloatLn(float x) {
  float special;
  if (LogarithmSpecial(x, &special)) return special;
  const Decomposed v = Decompose(x);
  return Decide(LnFast(v), [&] { return LnSlow(v); });
}

float FloatLg(float x) {
  float special;
  if (LogarithmSpecial(x, &special)) return special;
  const Decomposed v = Decompose(x);
  return Decide(LnFast(v) * kInverseLn10.hi,
                [&] { return dd::Multiply(LnSlow(v), kInverseLn10); });
}

float FloatArcTan(float x) {
  if (IsNaN(x)) return QuietNaN(x);
  if (!IsFinite(x)) return WithSignOf(x, RoundToFloat(kHalfPi));
  const double t = std::fabs(static_cast<double>(x));
  return WithSignOf(
      x, Decide(AtanRatioFast(t, 1.0), [&] { return AtanRatioSlow({t, 0.0}, {1.0, 0.0}); }));
}

float FloatArcSin(float x) {
  if (IsNaN(x)) return QuietNaN(x);
  const double t = std::fabs(static_cast<double>(x));
  if (t > 1.0) return InvalidResult();
  return WithSignOf(x, Decide(AtanRatioFast(t, CoSideFast(t)),
                              [&] { return AtanRatioSlow({t, 0.0}, CoSideSlow(t)); }));
}

float FloatArcCos(float x) {
  if (IsNaN(x)) return QuietNaN(x);
  const double t = std::fabs(static_cast<double>(x));
  if (t > 1.0) return InvalidResult();
  if (x < 0.0f) {
    return Decide((kPi.hi - AtanRatioFast(CoSideFast(t), t)) + kPi.lo, [&] {
      return dd::Add(kPi, dd::Negate(AtanRatioSlow(CoSideSlow(t), {t, 0.0})));
    });
  }
  return Decide(AtanRatioFast(CoSideFast(t), t),
                [&] { return AtanRatioSlow(CoSideSlow(t), {t, 0.0}); });
}

// The two products by the scale are exact in double, so their difference
// is the exact value as a double plus its exact rounding error.
float FloatDifference(float x, float previous, float scale) {
  if (IsNaN(x)) return QuietNaN(x);
  if (IsNaN(previous)) return QuietNaN(previous);
  if (IsNaN(scale)) return QuietNaN(scale);
  const double difference = static_cast<double>(x) - static_cast<double>(previous);
  if (!IsFinite(x) || !IsFinite(previous) || !IsFinite(scale)) {
    // Infinities: the double form is exact in all that matters (which
    // infinity, or an invalid operation).
    const double r = difference * static_cast<double>(scale);
    return r != r ? InvalidResult() : static_cast<float>(r);
  }
  const Double2 v = dd::TwoSum(static_cast<double>(x) * scale, -(static_cast<double>(previous) * scale));
  if (v.hi == 0.0) return static_cast<float>(difference * scale);  // zero, signed as the product
  return RoundToFloat(v);
}

}  // namespace expr
