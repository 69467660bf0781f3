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
// value wherever it gives one (bench_check_routines --all measures it over
// every float argument in every set: under 0.9 ulp for LN and EXP, under 1.5
// for SIN and COS; the analysis: an exact or Cody-Waite reduction, a
// polynomial within a tenth of an ulp of the function, evaluated by Horner's
// rule with the leading terms added last). A value is
// kept only where the whole interval of 16 ulp (2^-48 relative) around it
// rounds to one float, so the exact value, and with it the table's
// correctly rounded routine, gives that float too.
// Everywhere else, and for arguments outside a kernel's range (non-finite,
// LN of x <= 0, EXP beyond the float range, |x| >= 2^20 for SIN and COS),
// the table's routine decides.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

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

// c[0] + x (c[1] + x (c[2] + ...)): Horner's rule, unrolled at compile time.
template <std::size_t N, std::size_t... I>
[[gnu::always_inline]] inline VD HornerOf(VD x, const double (&c)[N], std::index_sequence<I...>) {
  VD p = Splat(c[N - 1]);
  ((p = p * x + c[N - 2 - I]), ...);
  return p;
}
template <std::size_t N>
[[gnu::always_inline]] inline VD Polynomial(VD x, const double (&c)[N]) {
  return HornerOf(x, c, std::make_index_sequence<N - 1>{});
}

// The polynomials: Chebyshev fits over each kernel's reduced range of what
// the leading terms leave, rounded to double (bench/kernel_fits.py prints
// them and their errors: each is below a tenth of an ulp of the result).
// sin r = r + r z S(z), z = r^2.
constexpr double kSin[] = {-0x1.5555555555555p-3, 0x1.1111111110bb1p-7, -0x1.a01a019e8357dp-13,
                           0x1.71de37961e4c6p-19, -0x1.ae600a926c89ap-26, 0x1.5e0af186af739p-33};
// cos r = 1 - z/2 + z^2 C(z).
constexpr double kCos[] = {0x1.5555555555555p-5, -0x1.6c16c16c16966p-10, 0x1.a01a019f4e867p-16,
                           -0x1.27e4fa17a41b4p-22, 0x1.1eeb68b109173p-29, -0x1.907d7aebd5e3dp-37};
// e^r = 1 + r + r^2 E(r).
constexpr double kExp[] = {0x1.0000000000001p-1,  0x1.5555555555556p-3,  0x1.5555555553d63p-5,
                           0x1.11111111109b3p-7,  0x1.6c16c1788bd90p-10, 0x1.a01a01a7c41d5p-13,
                           0x1.a019b90d2ae7ap-16, 0x1.71de0dae63bb3p-19, 0x1.289185613a3d6p-22,
                           0x1.af38a9b0ec855p-26};
// ln((1 + s) / (1 - s)) = 2s + s z L(z), z = s^2.
constexpr double kLn[] = {0x1.5555555555558p-1, 0x1.99999999952d7p-2, 0x1.2492492df281ap-2,
                          0x1.c71c62e3f11e6p-3, 0x1.7462b51cb66b1p-3, 0x1.39fe51a7c18f9p-3,
                          0x1.2b5900de53b32p-3};

// ln 2 in two parts: the first has 32 significant bits, so k * kLn2Hi is
// exact for every |k| < 2^21.
constexpr double kLn2Hi = 0x1.62e42fee00000p-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;

// EXP: x = k ln2 + r, |r| <= ln2/2 (k = round(x / ln2); x - k * kLn2Hi is
// exact), e^r = 1 + r (1 + r E(r)), times 2^k built in the exponent field.
// Beyond [-104, 89] the float result is 0 or infinite (or x is not finite):
// the table's.
struct ExpKernel {
  [[gnu::always_inline]] static VD Of(VD x) {
    const VU ok = MaskOf(x >= -104.0) & MaskOf(x <= 89.0);
    x = Doubles(Bits(x) & ok);
    const VD t = x * 0x1.71547652b82fep0 + kRound;
    const VD k = t - kRound;
    const VD r = (x - k * kLn2Hi) - k * kLn2Lo;
    const VD p = (Polynomial(r, kExp) * r + 1.0) * r + 1.0;
    const VD scale = Doubles((Bits(t) - kRoundBits + 1023u) << 52);
    return Select(ok, p * scale, Splat(kNaN));
  }
};

// LN: x = 2^e m, m in [sqrt(2)/2, sqrt(2)) (exact), f = m - 1 (exact), and
// ln m = f - s (f - R), s = f / (2 + f) (|s| <= 0.172), R = z L(z), z =
// s^2 (as 2s = f - s f); then e ln2 + ln m with e ln2 in two parts. Only a
// finite x > 0 has one here.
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
    const VD r = z * Polynomial(z, kLn);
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
// r), sin r and cos r on |r| <= pi/4, and the quarter k + kQuarter choosing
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
    const VD s0 = (r * z) * Polynomial(z, kSin) + r;
    const VD s = Doubles((Bits(s0) & SplatU(0x7fffffffffffffffu)) | (Bits(r) & SplatU(0x8000000000000000u)));
    const VD c = (Polynomial(z, kCos) * z - 0.5) * z + 1.0;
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
  if (unclear == 0) return;
  float arguments[sizeof(VF) / sizeof(float)];
  std::memcpy(arguments, &xs, sizeof xs);
  tFunctionState unused;  // none of these routines keeps state
  for (std::size_t l = 0; l < kLanes; ++l)
    if ((unclear >> l) & 1u) out[l] = table(arguments[l], &unused);
}

// The floats of d, lo, where the whole interval of 2^-48 |d| around d rounds
// to one finite float; a bit per lane where it does not.
[[gnu::always_inline]] inline unsigned Rounded(VD d, VF& lo) {
  const VD margin = Doubles(Bits(d) & SplatU(0x7fffffffffffffffu)) * 0x1p-48;
  lo = Narrow(d - margin);
  return Unclear(lo, Narrow(d + margin));
}

// Vectors computed together: their computations are independent, so that
// one's latency hides the others' (the widest set has registers enough).
#if defined(__AVX2__)
constexpr std::size_t kTogether = 4;
#else
constexpr std::size_t kTogether = 2;
#endif

// y[i..i+kTogether*kLanes-1] := the table's values of x[i..] through Kernel.
template <class Kernel, std::size_t... V>
[[gnu::always_inline]] inline void Together(FunctionRoutine table, const float* x, float* y,
                                            std::index_sequence<V...>) {
  const VF xs[] = {LoadFloats(x + V * kLanes)...};
  const VD d[] = {Kernel::Of(Widen(xs[V]))...};
  VF lo[sizeof...(V)];
  const unsigned unclear[] = {Rounded(d[V], lo[V])...};
  (StoreFloats(y + V * kLanes, lo[V]), ...);
  if ((unclear[V] | ...) != 0) [[unlikely]]
    (Settle(table, xs[V], y + V * kLanes, unclear[V]), ...);
}

// y[i] := the table's value of x[i], i < n, through Kernel: kTogether
// vectors of lanes at a time, the table's routine for the lanes that are not
// clear. The arguments are in registers before their results are stored, so
// y may be x.
template <class Kernel>
void Through(FunctionRoutine table, const float* x, float* y, std::size_t n) {
  std::size_t i = 0;
  for (; i + kTogether * kLanes <= n; i += kTogether * kLanes)
    Together<Kernel>(table, x + i, y + i, std::make_index_sequence<kTogether>{});
  for (; i < n; i += kLanes) {  // the last vector padded
    float lanes[kLanes];
    const std::size_t m = std::min(kLanes, n - i);
    for (std::size_t l = 0; l < kLanes; ++l) lanes[l] = l < m ? x[i + l] : 1.0f;
    const VF xs = LoadFloats(lanes);
    VF lo;
    const unsigned unclear = Rounded(Kernel::Of(Widen(xs)), lo);
    StoreFloats(lanes, lo);
    if (unclear != 0) Settle(table, xs, lanes, unclear);
    std::memcpy(y + i, lanes, m * sizeof(float));
  }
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
