// The block routines' kernels: LN, EXP, SIN and COS of float arguments in
// double, a vector of lanes at a time, and the loop that keeps a value only
// where it provably rounds to the table's float.
//
// Included by one source per instruction set (expr/VectorWays*.cpp), each
// compiled with its own flags; everything here lives in an unnamed
// namespace, so no copy is ever linked in place of another. The lanes are
// the registers of the set: 2 doubles (SSE2), 4 (AVX2, with FMA), 8
// (AVX-512).
//
// Accuracy. Every kernel's double lies within 3 ulp of double of the exact
// value wherever it gives one (the measured bound over every float argument,
// bench_check_routines --all, is under 2.5 ulp in every set; the analysis:
// an exact or Cody-Waite reduction, a Taylor polynomial whose truncation is
// below a tenth of an ulp, evaluated by Horner's rule with the leading term
// added last). A value is kept only where the whole interval of 16 ulp
// (2^-48 relative) around it rounds to one float, so the exact value, and
// with it the table's correctly rounded routine, gives that float too.
// Everywhere else, and for arguments outside a kernel's range (non-finite,
// LN of x <= 0, EXP beyond the float range, |x| >= 2^20 for SIN and COS),
// the table's routine decides.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "expr/Functions.h"
#include "expr/VectorWays.h"

namespace expr {
namespace {

#if defined(__AVX512F__)
constexpr std::size_t kLanes = 8;
using VF = float __attribute__((vector_size(32)));  // the lanes' floats
#elif defined(__AVX2__)
constexpr std::size_t kLanes = 4;
using VF = __m128;
#else
constexpr std::size_t kLanes = 2;
using VF = __m128;  // the low two
#endif
using VD = double __attribute__((vector_size(kLanes * 8)));
using VU = std::uint64_t __attribute__((vector_size(kLanes * 8)));

[[gnu::always_inline]] inline VU Bits(VD d) { return std::bit_cast<VU>(d); }
[[gnu::always_inline]] inline VD Doubles(VU u) { return std::bit_cast<VD>(u); }
// A comparison's lanes (all ones or zero) as a mask.
template <class Mask>
[[gnu::always_inline]] inline VU MaskOf(Mask m) {
  return std::bit_cast<VU>(m);
}
// yes where the mask is set, no elsewhere.
[[gnu::always_inline]] inline VD Select(VU mask, VD yes, VD no) {
  return Doubles((Bits(yes) & mask) | (Bits(no) & ~mask));
}
[[gnu::always_inline]] inline VD Splat(double v) { return VD{} + v; }
[[gnu::always_inline]] inline VU SplatU(std::uint64_t v) { return VU{} + v; }

// The set's loads, stores and conversions.
#if defined(__AVX512F__)
[[gnu::always_inline]] inline VF LoadFloats(const float* p) { return _mm256_loadu_ps(p); }
[[gnu::always_inline]] inline void StoreFloats(float* p, VF f) { _mm256_storeu_ps(p, f); }
// Conversions in the compiler's own form (vcvtps2pd, vcvtpd2ps): GCC 12's
// AVX-512 intrinsics for them warn of their own placeholder operand.
[[gnu::always_inline]] inline VD Widen(VF f) { return __builtin_convertvector(f, VD); }
[[gnu::always_inline]] inline VF Narrow(VD d) { return __builtin_convertvector(d, VF); }
// A bit per lane whose two floats differ or are not finite.
[[gnu::always_inline]] inline unsigned Unclear(VF lo, VF hi) {
  const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), lo);
  const __m256 same = _mm256_and_ps(_mm256_cmp_ps(lo, hi, _CMP_EQ_OQ),
                                    _mm256_cmp_ps(magnitude, _mm256_set1_ps(FLT_MAX), _CMP_LE_OQ));
  return ~static_cast<unsigned>(_mm256_movemask_ps(same)) & 0xffu;
}
#elif defined(__AVX2__)
[[gnu::always_inline]] inline VF LoadFloats(const float* p) { return _mm_loadu_ps(p); }
[[gnu::always_inline]] inline void StoreFloats(float* p, VF f) { _mm_storeu_ps(p, f); }
[[gnu::always_inline]] inline VD Widen(VF f) { return _mm256_cvtps_pd(f); }
[[gnu::always_inline]] inline VF Narrow(VD d) { return _mm256_cvtpd_ps(d); }
[[gnu::always_inline]] inline unsigned Unclear(VF lo, VF hi) {
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), lo);
  const __m128 same = _mm_and_ps(_mm_cmpeq_ps(lo, hi), _mm_cmple_ps(magnitude, _mm_set1_ps(FLT_MAX)));
  return ~static_cast<unsigned>(_mm_movemask_ps(same)) & 0xfu;
}
#else
[[gnu::always_inline]] inline VF LoadFloats(const float* p) {
  return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}
[[gnu::always_inline]] inline void StoreFloats(float* p, VF f) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(f));
}
[[gnu::always_inline]] inline VD Widen(VF f) { return _mm_cvtps_pd(f); }
[[gnu::always_inline]] inline VF Narrow(VD d) { return _mm_cvtpd_ps(d); }
[[gnu::always_inline]] inline unsigned Unclear(VF lo, VF hi) {
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), lo);
  const __m128 same = _mm_and_ps(_mm_cmpeq_ps(lo, hi), _mm_cmple_ps(magnitude, _mm_set1_ps(FLT_MAX)));
  return ~static_cast<unsigned>(_mm_movemask_ps(same)) & 0x3u;
}
#endif

constexpr double kNaN = __builtin_nan("");
// 0x1.8p52: adding it rounds a double below 2^51 to an integer, which is
// then the low bits of the sum's pattern (two's complement).
constexpr double kRound = 0x1.8p52;
constexpr std::uint64_t kRoundBits = 0x4338000000000000u;

// The reciprocal of n!, correctly rounded (n! is exact in double), and its
// negative for odd half of n (the signs of the sine's and cosine's series).
constexpr double InverseFactorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;
  return 1.0 / f;
}
constexpr double Alternating(int n) { return (n / 2) % 2 == 0 ? InverseFactorial(n) : -InverseFactorial(n); }

// c0 + x (c1 + x (c2 + ...)): Horner's rule, unrolled at compile time.
[[gnu::always_inline]] inline VD Horner(VD, double c) { return Splat(c); }
template <class... Rest>
[[gnu::always_inline]] inline VD Horner(VD x, double c, Rest... rest) {
  return Horner(x, rest...) * x + c;
}

// ln 2 in two parts: the first has 32 significant bits, so k * kLn2Hi is
// exact for every |k| < 2^21.
constexpr double kLn2Hi = 0x1.62e42fee00000p-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;

// EXP: x = k ln2 + r, |r| <= ln2/2 (k = round(x / ln2); x - k * kLn2Hi is
// exact), e^r by its Taylor polynomial to r^13 (the rest is below 5e-18 of
// it), times 2^k built in the exponent field. Beyond [-104, 89] the float
// result is 0 or infinite (or x is not finite): the table's.
struct ExpKernel {
  [[gnu::always_inline]] static VD Of(VD x) {
    const VU ok = MaskOf(x >= -104.0) & MaskOf(x <= 89.0);
    x = Doubles(Bits(x) & ok);
    const VD t = x * 0x1.71547652b82fep0 + kRound;
    const VD k = t - kRound;
    const VD r = (x - k * kLn2Hi) - k * kLn2Lo;
    const VD p = Horner(r, 1.0, 1.0, InverseFactorial(2), InverseFactorial(3), InverseFactorial(4),
                        InverseFactorial(5), InverseFactorial(6), InverseFactorial(7),
                        InverseFactorial(8), InverseFactorial(9), InverseFactorial(10),
                        InverseFactorial(11), InverseFactorial(12), InverseFactorial(13));
    const VD scale = Doubles((Bits(t) - kRoundBits + 1023u) << 52);
    return Select(ok, p * scale, Splat(kNaN));
  }
};

// LN: x = 2^e m, m in [sqrt(2)/2, sqrt(2)) (exact), f = m - 1 (exact), and
// ln m = f - s (f - R), s = f / (2 + f), R = sum of 2 s^2k / (2k + 1) for
// k = 1..10 (the rest is below 1e-18 of ln m, |s| <= 0.172); then
// e ln2 + ln m with e ln2 in two parts. Only a finite x > 0 has one here.
struct LnKernel {
  [[gnu::always_inline]] static VD Of(VD x) {
    const VU ok = MaskOf(x > 0.0) & MaskOf(x <= static_cast<double>(FLT_MAX));
    x = Select(ok, x, Splat(1.0));  // every float is a normal double
    const VU bits = Bits(x);
    const VD m0 = Doubles((bits & SplatU(0x000fffffffffffffu)) | SplatU(0x3ff0000000000000u));
    const VD e0 = Doubles((bits >> 52) | SplatU(0x4330000000000000u)) - (0x1p52 + 1023.0);
    const VU big = MaskOf(m0 > 0x1.6a09e667f3bcdp0);
    const VD m = m0 * Doubles((big & SplatU(std::bit_cast<std::uint64_t>(0.5))) |
                              (~big & SplatU(std::bit_cast<std::uint64_t>(1.0))));
    const VD e = e0 + Doubles(big & SplatU(std::bit_cast<std::uint64_t>(1.0)));
    const VD f = m - 1.0;
    const VD s = f / (f + 2.0);
    const VD z = s * s;
    const VD r = Horner(z, 0.0, 2.0 / 3, 2.0 / 5, 2.0 / 7, 2.0 / 9, 2.0 / 11, 2.0 / 13, 2.0 / 15,
                        2.0 / 17, 2.0 / 19, 2.0 / 21);
    const VD lnm = f - s * (f - r);
    return Select(ok, e * kLn2Hi + (e * kLn2Lo + lnm), Splat(kNaN));
  }
};

// pi/2 in three parts: the first two have 33 significant bits, so k times
// either is exact for every |k| < 2^20, and x - k * kPio2A is exact.
constexpr double kPio2A = 0x1.921fb54400000p0;
constexpr double kPio2B = 0x1.0b4611a600000p-34;
constexpr double kPio2C = 0x1.3198a2e037073p-69;

// SIN (kQuarter 0) and COS (kQuarter 1, cos x = sin(x + pi/2)): x = k pi/2 +
// r (Cody-Waite in three parts, for |x| < 2^20; no float there comes near
// enough to a multiple of pi/2 for the reduction to lose more than an ulp of
// r), sin r and cos r by their Taylor polynomials to r^17 and r^16 on
// |r| <= pi/4 (the rest below 1e-18), and the quarter k + kQuarter choosing
// which, and its sign. sin r has the sign of r, so that SIN(-0) is -0.
template <int kQuarter>
struct SinCosKernel {
  [[gnu::always_inline]] static VD Of(VD x) {
    const VD magnitude = Doubles(Bits(x) & SplatU(0x7fffffffffffffffu));
    const VU ok = MaskOf(magnitude < 0x1p20);
    x = Doubles(Bits(x) & ok);
    const VD t = x * 0x1.45f306dc9c883p-1 + kRound;
    const VD k = t - kRound;
    const VD r = ((x - k * kPio2A) - k * kPio2B) - k * kPio2C;
    const VD z = r * r;
    const VD sz = Horner(z, Alternating(3), Alternating(5), Alternating(7), Alternating(9),
                         Alternating(11), Alternating(13), Alternating(15), Alternating(17));
    const VD s0 = (r * z) * sz + r;
    const VD s = Doubles((Bits(s0) & SplatU(0x7fffffffffffffffu)) | (Bits(r) & SplatU(0x8000000000000000u)));
    const VD c = Horner(z, 1.0, Alternating(2), Alternating(4), Alternating(6), Alternating(8),
                        Alternating(10), Alternating(12), Alternating(14), Alternating(16));
    const VU quarter = Bits(t) + static_cast<std::uint64_t>(kQuarter);
    const VU odd = VU{} - (quarter & 1u);
    const VU negative = (quarter & 2u) << 62;
    const VD value = Doubles(((Bits(c) & odd) | (Bits(s) & ~odd)) ^ negative);
    return Select(ok, value, Splat(kNaN));
  }
};

// The lanes that are not clear (bits of unclear) of out := the table's value
// of the arguments xs. Rare: kept out of the loop.
[[gnu::noinline]] inline void Settle(FunctionRoutine table, VF xs, float* out, unsigned unclear) {
  float arguments[sizeof(VF) / sizeof(float)];
  std::memcpy(arguments, &xs, sizeof xs);
  tFunctionState unused;  // none of these routines keeps state
  for (std::size_t l = 0; l < kLanes; ++l)
    if ((unclear >> l) & 1u) out[l] = table(arguments[l], &unused);
}

// out[0..kLanes-1] := the table's values of the arguments xs through Kernel.
template <class Kernel>
[[gnu::always_inline]] inline void Lanes(FunctionRoutine table, VF xs, float* out) {
  const VD d = Kernel::Of(Widen(xs));
  const VD margin = Doubles(Bits(d) & SplatU(0x7fffffffffffffffu)) * 0x1p-48;
  const VF lo = Narrow(d - margin);
  const unsigned unclear = Unclear(lo, Narrow(d + margin));
  StoreFloats(out, lo);
  if (unclear != 0) [[unlikely]]
    Settle(table, xs, out, unclear);
}

// y[i] := the table's value of x[i], i < n, through Kernel: a vector of
// lanes at a time, the table's routine for the lanes that are not clear.
// The arguments are in registers before their results are stored, so y may
// be x.
template <class Kernel>
void Through(FunctionRoutine table, const float* x, float* y, std::size_t n) {
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) Lanes<Kernel>(table, LoadFloats(x + i), y + i);
  if (i == n) return;
  float tail[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) tail[l] = i + l < n ? x[i + l] : 1.0f;
  Lanes<Kernel>(table, LoadFloats(tail), tail);
  std::memcpy(y + i, tail, (n - i) * sizeof(float));
}

// The kernel's doubles themselves, for the proof of their accuracy: d[i] :=
// the double of x[i] (NaN where the table decides), n a multiple of kLanes.
template <class Kernel>
void KernelDoubles(const float* x, double* d, std::size_t n) {
  for (std::size_t i = 0; i < n; i += kLanes) {
    const VD v = Kernel::Of(Widen(LoadFloats(x + i)));
    std::memcpy(d + i, &v, sizeof v);
  }
}

// This set's way: its kernels in code order (LN, EXP, SIN, COS).
constexpr VectorWay MakeVectorWay() {
  return VectorWay{
      kLanes,
      {&Through<LnKernel>, &Through<ExpKernel>, &Through<SinCosKernel<0>>, &Through<SinCosKernel<1>>},
      {&KernelDoubles<LnKernel>, &KernelDoubles<ExpKernel>, &KernelDoubles<SinCosKernel<0>>,
       &KernelDoubles<SinCosKernel<1>>},
  };
}

}  // namespace
}  // namespace expr
