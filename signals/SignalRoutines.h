// What a function's pass over a signal and the one pass over a whole
// expression (signals/SignalPlan.h) share, so that both give the same bits
// and pump at the same samples: the pump points, whether the inlined
// routines may run, and the routines of the functions that carry a state
// from one sample to the next.
#pragma once

#include <cfloat>
#include <cstdint>

#include "expr/FloatRoutines.h"
#include "expr/Functions.h"

namespace signals {

// The application pumps its messages after samples 0, 256, 512, ...
inline constexpr std::int32_t kPumpMask = 255;

// The inlined routines rely on float and double operations rounding to their
// own precision at each step; where they run wider (x87 arithmetic without
// SSE), the table's routines run instead.
inline constexpr bool kRoundingAtEachStep = FLT_EVAL_METHOD == 0;

// INT: the running sum at single precision, then divided by the frequency
// (the sum and the quotient of two floats, rounded to float, are the
// table's bits).
struct IntRoutine {
  static constexpr bool kMayThrow = false;
  expr::tFunctionState* state;
  float operator()(float x) const {
    state->Acc = state->Acc + x;
    return state->Acc / state->Scale;
  }
};

// DIF: the table's correctly rounded difference (the difference of two
// floats need not be exact in double); Acc holds the previous sample, seeded
// with the first.
struct DifRoutine {
  static constexpr bool kMayThrow = false;
  expr::tFunctionState* state;
  float operator()(float x) const {
    const float result = expr::FloatDifference(x, state->Acc, state->Scale);
    state->Acc = x;
    return result;
  }
};

}  // namespace signals
