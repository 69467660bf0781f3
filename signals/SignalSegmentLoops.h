// The bodies of the segment loops (signals/SignalSegments.h), compiled once
// per instruction set: each file that includes this defines its own copy
// inside an unnamed namespace, with the flags it is compiled with.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "signals/SignalSegments.h"

namespace signals {
namespace {

// Apply of signals/SignalSamples.h again, here: an inline function shared
// with the AVX2 copy could be linked in its AVX2 form for every caller.
template <char Op>
inline double Combine(double a, double b) {
  if constexpr (Op == '+') return a + b;
  else if constexpr (Op == '-') return a - b;
  else if constexpr (Op == '*') return a * b;
  else return a / b;
}

inline bool Finite(float y) { return std::fabs(y) <= FLT_MAX; }

// A value rounded to float as Out holds it. Into an item (Out float) a NaN
// is the one NaN every path stores (StoredSample of signals/SignalSamples.h,
// again here for the same reason as Combine). A buffer of the one pass
// (Out double) keeps a NaN as it came: an operation on a NaN gives a NaN,
// and a NaN divisor or function value is settled whatever its bits, so only
// what is stored needs the one NaN (and the loops stay as fast).
template <class Out>
inline Out Rounded(double v) {
  const auto y = static_cast<float>(v);
  if constexpr (std::is_same_v<Out, float>) return y == y ? y : std::bit_cast<float>(kStoredNaNBits);
  else return y;
}

// Operand j: a.v[j] * a.f, and where it is scaled, that times k rounded to
// float, as the product's own loop would have written it.
template <bool kScaled>
inline double OperandAt(SegmentIn a, double k, std::int32_t j) {
  const double x = a.v[j] * a.f;
  if constexpr (kScaled) return static_cast<float>(x * k);
  else return x;
}

template <char Op, class Out, bool kScaledA, bool kScaledB>
std::int32_t ScaledSignals(SegmentIn a, double ka, SegmentIn b, double kb, void* to,
                           std::uint8_t* error, std::int32_t m) {
  Out* out = static_cast<Out*>(to);
  std::int32_t errors = 0;
  for (std::int32_t j = 0; j < m; ++j) {
    const double x = OperandAt<kScaledA>(a, ka, j);
    const double y = OperandAt<kScaledB>(b, kb, j);
    out[j] = Rounded<Out>(Combine<Op>(x, y));
    if constexpr (Op == '/') {
      const bool zero = y == 0.0 || y != y;
      error[j] = zero;
      errors += zero;
    }
  }
  return errors;
}

template <char Op, class Out>
std::int32_t Signals(SegmentIn a, SegmentIn b, void* to, std::uint8_t* error, std::int32_t m) {
  return ScaledSignals<Op, Out, false, false>(a, 1.0, b, 1.0, to, error, m);
}

template <char Op, class Out>
void SignalNumber(SegmentIn a, double k, void* to, std::int32_t m) {
  Out* out = static_cast<Out*>(to);
  for (std::int32_t j = 0; j < m; ++j)
    out[j] = Rounded<Out>(Combine<Op>(a.v[j] * a.f, k));
}

template <char Op, class Out>
std::int32_t NumberSignal(double k, SegmentIn b, void* to, std::uint8_t* error, std::int32_t m) {
  Out* out = static_cast<Out*>(to);
  std::int32_t errors = 0;
  for (std::int32_t j = 0; j < m; ++j) {
    const double d = b.v[j] * b.f;
    out[j] = Rounded<Out>(Combine<Op>(k, d));
    if constexpr (Op == '/') {
      const bool zero = d == 0.0 || d != d;
      error[j] = zero;
      errors += zero;
    }
  }
  return errors;
}

// The inlined routines of ABS, NEG, SQR and SQRT, for the one pass and the
// function passes alike (the table's bits; see signals/SignalFunctions.cpp).
struct AbsFn {
  float operator()(float x) const { return std::fabs(x); }
};
struct NegFn {
  float operator()(float x) const { return -x; }
};
struct SqrFn {  // the product of two floats is exact in double
  float operator()(float x) const {
    return static_cast<float>(static_cast<double>(x) * static_cast<double>(x));
  }
};
struct SqrtFn {
  float operator()(float x) const { return std::sqrt(x); }
};

template <class Fn, class Out>
std::int32_t Function(SegmentIn a, void* to, std::uint8_t* error, std::int32_t m) {
  Out* out = static_cast<Out*>(to);
  std::int32_t errors = 0;
  for (std::int32_t j = 0; j < m; ++j) {
    const float y = Fn{}(static_cast<float>(a.v[j] * a.f));
    out[j] = static_cast<Out>(y);
    const bool invalid = !Finite(y);
    error[j] = invalid;
    errors += invalid;
  }
  return errors;
}

void Widen(const float* s, double* out, std::int32_t m) {
  for (std::int32_t j = 0; j < m; ++j) out[j] = s[j];
}

// Eight lanes at a time (a comparison and a select per lane, as the scalar
// form), so that the comparisons do not wait on one another: one register of
// eight floats with AVX, two of four below it (a vector type wider than the
// registers is lowered to one float at a time through the stack). Lane l
// takes the samples j + l, and the lanes are merged in order 0..7, in every
// way: a maximum that occurs as both +0 and -0 is kept as the same zero.
constexpr std::int32_t kLanes = 8;
#if defined(__AVX__)
constexpr std::int32_t kWidth = 8;
#else
constexpr std::int32_t kWidth = 4;
#endif
using Lanes = float __attribute__((vector_size(kWidth * sizeof(float))));

struct LaneRange {
  Lanes hi, lo;
};

inline void ExtendLanes(LaneRange& r, const float* s) {
  Lanes x;
  std::memcpy(&x, s, sizeof x);
  r.hi = x > r.hi ? x : r.hi;
  r.lo = x < r.lo ? x : r.lo;
}

inline void MergeLanes(const LaneRange& r, SampleRange& range) {
  for (std::int32_t l = 0; l < kWidth; ++l) {
    range.hi = r.hi[l] > range.hi ? r.hi[l] : range.hi;
    range.lo = r.lo[l] < range.lo ? r.lo[l] : range.lo;
  }
}

void Extend(const float* s, std::int32_t m, SampleRange& range) {
  static_assert(kLanes % kWidth == 0 && kLanes / kWidth <= 2);
  LaneRange first, second;
  for (std::int32_t l = 0; l < kWidth; ++l) {
    first.hi[l] = range.hi;
    first.lo[l] = range.lo;
  }
  second = first;
  std::int32_t j = 0;
  for (; j + kLanes <= m; j += kLanes) {
    ExtendLanes(first, s + j);
    if constexpr (kLanes > kWidth) ExtendLanes(second, s + j + kWidth);
  }
  MergeLanes(first, range);
  if constexpr (kLanes > kWidth) MergeLanes(second, range);
  for (; j < m; ++j) {
    range.hi = s[j] > range.hi ? s[j] : range.hi;
    range.lo = s[j] < range.lo ? s[j] : range.lo;
  }
}

template <char Op>
constexpr SegmentLoops::ScaledLoops ScaledOf() {
  return {{{&ScaledSignals<Op, double, true, false>, &ScaledSignals<Op, double, false, true>,
            &ScaledSignals<Op, double, true, true>},
           {&ScaledSignals<Op, float, true, false>, &ScaledSignals<Op, float, false, true>,
            &ScaledSignals<Op, float, true, true>}}};
}

constexpr SegmentLoops MakeSegmentLoops() {
  return SegmentLoops{
      {{&Signals<'+', double>, &Signals<'+', float>},
       {&Signals<'-', double>, &Signals<'-', float>},
       {&Signals<'*', double>, &Signals<'*', float>},
       {&Signals<'/', double>, &Signals<'/', float>}},
      {{&SignalNumber<'+', double>, &SignalNumber<'+', float>},
       {&SignalNumber<'-', double>, &SignalNumber<'-', float>},
       {&SignalNumber<'*', double>, &SignalNumber<'*', float>},
       {&SignalNumber<'/', double>, &SignalNumber<'/', float>}},
      {{&NumberSignal<'+', double>, &NumberSignal<'+', float>},
       {&NumberSignal<'-', double>, &NumberSignal<'-', float>},
       {&NumberSignal<'*', double>, &NumberSignal<'*', float>},
       {&NumberSignal<'/', double>, &NumberSignal<'/', float>}},
      {{&Function<AbsFn, double>, &Function<AbsFn, float>},
       {&Function<NegFn, double>, &Function<NegFn, float>},
       {&Function<SqrFn, double>, &Function<SqrFn, float>},
       {&Function<SqrtFn, double>, &Function<SqrtFn, float>}},
      &Widen,
      &Extend,
      {ScaledOf<'+'>(), ScaledOf<'-'>(), ScaledOf<'*'>(), ScaledOf<'/'>()},
  };
}

}  // namespace
}  // namespace signals
