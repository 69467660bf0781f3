// The block routines: libmvec's vector routines where the build has them
// (EVALON_HAVE_LIBMVEC, x86-64 with glibc), glibc's double routines
// otherwise, each value kept only where it provably rounds as the table's.
#include "expr/VectorFunctions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "expr/FloatRoutines.h"
#include "expr/Functions.h"

#if defined(EVALON_HAVE_LIBMVEC)
#include <immintrin.h>
#endif

namespace expr {

namespace {

// LN, EXP, SIN and COS: codes 11 to 14, in that order.
constexpr std::uint8_t kCodeLN = 11;
constexpr std::uint8_t kCodeCOS = 14;

// Arguments per block: the doubles of one block stay in the first-level
// cache.
constexpr std::size_t kBlock = 256;

// Computes a block's doubles in place: values[i] := F(values[i]) for i < n,
// n a multiple of the lanes of the way.
using LanesRoutine = void (*)(double* values, std::size_t n);

template <double (*Fn)(double)>
void ScalarLanes(double* values, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) values[i] = Fn(values[i]);
}
// The portable routines: a platform's double routine may not be within a few
// ulp (x87 argument reduction), and these give the table's bits anyway.
double Sin(double x) { return FloatSin(static_cast<float>(x)); }
double Cos(double x) { return FloatCos(static_cast<float>(x)); }
double Exp(double x) { return FloatExp(static_cast<float>(x)); }
double Ln(double x) { return FloatLn(static_cast<float>(x)); }

// y := the table's values of x through the lanes routine, block by block.
// Inlined into one copy per instruction set, so that the rounding check is
// vectorised as wide as the lanes routine is.
[[gnu::always_inline]] inline void ThroughBody(LanesRoutine lanes, std::size_t width,
                                               FunctionRoutine table, const float* x, float* y,
                                               std::size_t n) {
  alignas(64) double values[kBlock];
  alignas(64) float rounded[kBlock];
  for (std::size_t start = 0; start < n; start += kBlock) {
    const std::size_t m = std::min(kBlock, n - start);
    const std::size_t padded = (m + width - 1) / width * width;
    for (std::size_t i = 0; i < m; ++i) values[i] = x[start + i];
    std::fill(values + m, values + padded, 1.0);
    lanes(values, padded);
    std::uint32_t unclear = 0;
    for (std::size_t i = 0; i < m; ++i) {
      rounded[i] = static_cast<float>(values[i]);
      unclear += RoundsClear(values[i], rounded[i]) ? 0u : 1u;
    }
    if (unclear != 0) {
      tFunctionState unused;  // none of these routines keeps state
      for (std::size_t i = 0; i < m; ++i)
        if (!RoundsClear(values[i], rounded[i])) rounded[i] = table(x[start + i], &unused);
    }
    std::copy(rounded, rounded + m, y + start);  // x is read no more: y may be x
  }
}

using ThroughRoutine = void (*)(LanesRoutine, std::size_t, FunctionRoutine, const float*, float*,
                                std::size_t);

void Through(LanesRoutine lanes, std::size_t width, FunctionRoutine table, const float* x,
             float* y, std::size_t n) {
  ThroughBody(lanes, width, table, x, y, n);
}

#if defined(EVALON_HAVE_LIBMVEC)

// libmvec's entry points (the x86-64 vector function ABI: b SSE, d AVX2,
// e AVX-512; N lanes, one vector argument).
extern "C" {
__m128d _ZGVbN2v_sin(__m128d);
__m128d _ZGVbN2v_cos(__m128d);
__m128d _ZGVbN2v_exp(__m128d);
__m128d _ZGVbN2v_log(__m128d);
[[gnu::target("avx2")]] __m256d _ZGVdN4v_sin(__m256d);
[[gnu::target("avx2")]] __m256d _ZGVdN4v_cos(__m256d);
[[gnu::target("avx2")]] __m256d _ZGVdN4v_exp(__m256d);
[[gnu::target("avx2")]] __m256d _ZGVdN4v_log(__m256d);
[[gnu::target("avx512f")]] __m512d _ZGVeN8v_sin(__m512d);
[[gnu::target("avx512f")]] __m512d _ZGVeN8v_cos(__m512d);
[[gnu::target("avx512f")]] __m512d _ZGVeN8v_exp(__m512d);
[[gnu::target("avx512f")]] __m512d _ZGVeN8v_log(__m512d);
}

template <__m128d (*Fn)(__m128d)>
void Sse2Lanes(double* values, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 2) _mm_store_pd(values + i, Fn(_mm_load_pd(values + i)));
}
template <__m256d (*Fn)(__m256d)>
[[gnu::target("avx2")]] void Avx2Lanes(double* values, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 4) _mm256_store_pd(values + i, Fn(_mm256_load_pd(values + i)));
}
template <__m512d (*Fn)(__m512d)>
[[gnu::target("avx512f")]] void Avx512Lanes(double* values, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 8) _mm512_store_pd(values + i, Fn(_mm512_load_pd(values + i)));
}

[[gnu::target("avx2,fma")]] void ThroughAvx2(LanesRoutine lanes, std::size_t width,
                                             FunctionRoutine table, const float* x, float* y,
                                             std::size_t n) {
  ThroughBody(lanes, width, table, x, y, n);
}
[[gnu::target("avx512f,avx512dq,avx512vl,avx512bw")]] void ThroughAvx512(
    LanesRoutine lanes, std::size_t width, FunctionRoutine table, const float* x, float* y,
    std::size_t n) {
  ThroughBody(lanes, width, table, x, y, n);
}

VectorIsa Detect() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw"))
    return VectorIsa::kAvx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return VectorIsa::kAvx2;
  return VectorIsa::kSse2;
}

#else

VectorIsa Detect() { return VectorIsa::kScalar; }

#endif

struct Way {
  LanesRoutine lanes;
  std::size_t width;
  ThroughRoutine through;
};

// The lanes routine of code in the way isa (which the processor offers).
Way WayOf(std::uint8_t code, [[maybe_unused]] VectorIsa isa) {
  const int k = code - kCodeLN;  // LN, EXP, SIN, COS
#if defined(EVALON_HAVE_LIBMVEC)
  static constexpr LanesRoutine kSse2[] = {Sse2Lanes<_ZGVbN2v_log>, Sse2Lanes<_ZGVbN2v_exp>,
                                           Sse2Lanes<_ZGVbN2v_sin>, Sse2Lanes<_ZGVbN2v_cos>};
  static constexpr LanesRoutine kAvx2[] = {Avx2Lanes<_ZGVdN4v_log>, Avx2Lanes<_ZGVdN4v_exp>,
                                           Avx2Lanes<_ZGVdN4v_sin>, Avx2Lanes<_ZGVdN4v_cos>};
  static constexpr LanesRoutine kAvx512[] = {Avx512Lanes<_ZGVeN8v_log>, Avx512Lanes<_ZGVeN8v_exp>,
                                             Avx512Lanes<_ZGVeN8v_sin>, Avx512Lanes<_ZGVeN8v_cos>};
  switch (isa) {
    case VectorIsa::kSse2: return {kSse2[k], 2, Through};
    case VectorIsa::kAvx2: return {kAvx2[k], 4, ThroughAvx2};
    case VectorIsa::kAvx512: return {kAvx512[k], 8, ThroughAvx512};
    case VectorIsa::kScalar: break;
  }
#endif
  static constexpr LanesRoutine kScalar[] = {ScalarLanes<Ln>, ScalarLanes<Exp>, ScalarLanes<Sin>,
                                             ScalarLanes<Cos>};
  return {kScalar[k], 1, Through};
}

}  // namespace

VectorIsa BestVectorIsa() {
  static const VectorIsa best = Detect();
  return best;
}

const char* VectorIsaName(VectorIsa isa) {
  switch (isa) {
    case VectorIsa::kSse2: return "sse2";
    case VectorIsa::kAvx2: return "avx2";
    case VectorIsa::kAvx512: return "avx512";
    case VectorIsa::kScalar: break;
  }
  return "scalar";
}

bool HasVectorRoutine(std::uint8_t code) { return code >= kCodeLN && code <= kCodeCOS; }

void ApplyVectorRoutine(std::uint8_t code, const float* x, float* y, std::size_t n) {
  ApplyVectorRoutine(code, x, y, n, BestVectorIsa());
}

void ApplyVectorRoutine(std::uint8_t code, const float* x, float* y, std::size_t n, VectorIsa isa) {
  if (!HasVectorRoutine(code))
    throw std::invalid_argument("no block routine for the function code " + std::to_string(code));
  const Way way = WayOf(code, std::min(isa, BestVectorIsa()));
  way.through(way.lanes, way.width, FunctionOf(code).Routine, x, y, n);
}

}  // namespace expr
