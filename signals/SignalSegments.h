// Internal to the one pass (signals/SignalPlan.h): the loops over one
// segment of samples, in the widest instructions this processor offers.
//
// Each loop computes exactly what the operation's own pass computes for a
// sample (operands in double, a host reading times its factor, the result
// rounded to float), so every way gives the same bits: the instruction set
// only changes how many samples one instruction takes. A loop writes m
// values into out (doubles into a buffer, or floats into the result) and,
// where a sample reads the error choice (a zero or NaN divisor, an invalid
// function value), sets error[j] and counts it; such a value is left for
// the caller to settle.
#pragma once

#include <cstdint>

#include "signals/SignalItem.h"

namespace signals {

// A signal operand over one segment: the values v[j] * f.
struct SegmentIn {
  const double* v;
  double f;
};

struct SegmentLoops {
  // Indexed [operator: + - * /][out: 0 doubles, 1 floats].
  std::int32_t (*signals[4][2])(SegmentIn a, SegmentIn b, void* out, std::uint8_t* error,
                                std::int32_t m);
  void (*signalNumber[4][2])(SegmentIn a, double k, void* out, std::int32_t m);
  std::int32_t (*numberSignal[4][2])(double k, SegmentIn b, void* out, std::uint8_t* error,
                                     std::int32_t m);
  // Indexed [ABS, NEG, SQR, SQRT][out].
  std::int32_t (*function[4][2])(SegmentIn a, void* out, std::uint8_t* error, std::int32_t m);
  // out[j] := s[j].
  void (*widen)(const float* s, double* out, std::int32_t m);
  // range := the range of range's samples and s[0..m-1] together.
  void (*extend)(const float* s, std::int32_t m, SampleRange& range);
  // signals with one operand or both scaled: operand j is then
  // float(v[j] * f * k), what a product by the number k writes, computed
  // where it is read instead of in a loop of its own.
  // Indexed [operator][out][a scaled, b scaled, both].
  using ScaledLoop = std::int32_t (*)(SegmentIn a, double ka, SegmentIn b, double kb, void* out,
                                      std::uint8_t* error, std::int32_t m);
  struct ScaledLoops {
    ScaledLoop by[2][3];
  };
  ScaledLoops scaledSignals[4];
};

// The operator's index in SegmentLoops: + - * / give 0 1 2 3.
inline int OperatorIndex(char op) { return op == '+' ? 0 : op == '-' ? 1 : op == '*' ? 2 : 3; }

// The loops in the widest way this processor runs (chosen once).
const SegmentLoops& BestSegmentLoops();
// The loops in the build's own instruction set, and in AVX2 where the build
// and this processor have it (null otherwise).
const SegmentLoops& BaseSegmentLoops();
const SegmentLoops* SupportedAvx2SegmentLoops();
// The AVX2 copy as the build has it (null where it has none); run it only
// where the processor has AVX2.
const SegmentLoops* Avx2SegmentLoops();

}  // namespace signals
