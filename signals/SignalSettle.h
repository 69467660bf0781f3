// Internal to the signal evaluator: the one rule for a sample that reads the
// error choice.
//
// Two kinds of sample read it: a zero (or NaN) divisor and an invalid
// function value (an error, a NaN or an infinity). Every loop that meets one
// (an operation's pass, a sample at a time or a run at a time, and the one
// pass) settles it here, so that the rule is written once:
// - "report" raises: EDivByZero "Деление на 0 на отсчёте N" for a divisor,
//   EOverflow "Недопустимый аргумент в функции Name" for a function value;
//   the sample is not written;
// - "result 0" writes 0.0;
// - no choice leaves a divisor's sample as it is (held: what the receiving
//   item holds there) and writes 0.0 for a function value.
// The choice is read at each such sample, never cached.
#pragma once

#include <cstdint>

namespace signals {

struct tEvalContext;

// What made a sample read the error choice.
struct SampleFault {
  bool zeroDivisor;   // else an invalid value of the function code
  std::uint8_t code;  // the function's code (3..20) for an invalid value
};
inline constexpr SampleFault kZeroDivisorFault{true, 0};
inline SampleFault InvalidValueFault(std::uint8_t code) { return {false, code}; }

// The value sample i takes (held: what it holds before), or the error.
float SettledSample(const tEvalContext& context, SampleFault fault, std::int32_t i, float held);

// The marked samples of a run (o: samples first .. first+m-1), in order, as
// one sample at a time settles them; held(j) is what o[j] held before the
// run's loop wrote it. When "report" raises at o[j], o[j..m-1] are given
// back what they held, as a loop a sample at a time would have left them.
template <class Held>
void SettleRun(const tEvalContext& context, SampleFault fault, float* o, std::int32_t first,
               std::int32_t m, const std::uint8_t* marked, Held held) {
  for (std::int32_t j = 0; j < m; ++j) {
    if (marked[j] == 0) continue;
    try {
      o[j] = SettledSample(context, fault, first + j, held(j));
    } catch (...) {
      for (std::int32_t k = j; k < m; ++k) o[k] = held(k);
      throw;
    }
  }
}

}  // namespace signals
