// tSignalParserC, slot 11: a standard function over a signal or a number.
//
// Over a signal the function's routine runs for every sample, each value
// guarded: an error, a NaN or an infinity is invalid and gives 0.0, or
// EOverflow when the error choice is "report". The application pumps its
// messages after samples 0, 256, 512, ... so that the dialog stays alive
// during a long run.
//
// The loop is a template over the routine. The routines of the table
// (expr/Functions.cpp) are correctly rounded, behind a function pointer;
// for the functions used most, the loops instead inline a routine
// that gives the very same bits for every argument (see below), so that a
// sample costs the host read and a few instructions, not a call: ABS, NEG,
// SQR and SQRT run a segment of samples at a time through the one pass's own
// loops (signals/SignalSegments.h), DIF and INT sample after sample. LN, EXP,
// SIN and COS run a segment at a time through the block routines
// (expr/VectorFunctions.h: vector routines, each value the table's bits).
// All other functions call the table's routine. Invalid values are settled
// by the one rule (signals/SignalSettle.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "signals/EvalContext.h"
#include "signals/SignalParser.h"
#include "signals/SignalRoutines.h"
#include "signals/SignalSamples.h"
#include "signals/SignalSegments.h"
#include "signals/SignalSettle.h"
#include "expr/Errors.h"
#include "expr/Functions.h"
#include "expr/VectorFunctions.h"
#include "support/EdIzm.h"
#include "support/Prefix.h"
#include "support/Strings.h"
#include "support/Text1251.h"
#include "app/AppUtils.h"

namespace signals {

namespace {

using support::Variant;

std::string FunctionName(std::uint8_t code) {
  return support::Capitalize(std::string(expr::FunctionOf(code).Name));
}

// The routines inlined into the loops (here INT's, signals/SignalRoutines.h;
// ABS, NEG, SQR and SQRT in the segment loops, signals/SignalSegmentLoops.h).
// The table rounds the exact value of x*x, of sqrt(x), of a sum or of a
// quotient of two floats once to float, as the float operations do (the
// product of two floats is exact in double); so these equal the table's
// routines bit for bit (a NaN, which the table makes quiet, is settled away
// either way).
// A value the block routines computed already (expr/VectorFunctions.h):
// LN, EXP, SIN and COS through double, the table's bits for every argument.
struct ComputedValue {
  static constexpr bool kMayThrow = false;
  float operator()(float y) const { return y; }
};

// Any routine of the table, through its pointer.
struct TableRoutine {
  static constexpr bool kMayThrow = true;
  expr::FunctionRoutine routine;
  expr::tFunctionState* state;
  float operator()(float x) const { return routine(x, state); }
};

// One sample through the function: GuardedFunctionValue.
template <class Routine>
class GuardedFunction {
 public:
  GuardedFunction(const tEvalContext& context, std::uint8_t code, Routine routine)
      : context_(context), routine_(routine), code_(code) {}

  float operator()(float x) const {
    float y;
    if constexpr (Routine::kMayThrow) {
      try {
        y = routine_(x);
      } catch (...) {
        return Invalid();
      }
    } else {
      y = routine_(x);
    }
    return std::isfinite(y) ? y : Invalid();
  }

 private:
  // The one rule (signals/SignalSettle.h); an invalid value's message names
  // no sample.
  [[gnu::noinline]] float Invalid() const {
    return SettledSample(context_, InvalidValueFault(code_), 0, 0.0f);
  }

  const tEvalContext& context_;
  Routine routine_;
  std::uint8_t code_;
};

void Pump(const tEvalContext& context) {
  if (context.App != nullptr) app::PumpMessages(*context.App, 0);
}

// out[i] := f(x(i)) for every sample; DIF is seeded with x(0), read once.
template <class Source, class Routine>
void RunFunction(float* out, std::int32_t n, Source x, const GuardedFunction<Routine>& f,
                 expr::tFunctionState& state, bool seedFromFirst, const tEvalContext& context) {
  std::int32_t i = 0;
  if (seedFromFirst && n > 0) {
    const float x0 = static_cast<float>(x(0));
    state.Acc = x0;
    out[0] = f(x0);
    Pump(context);
    i = 1;
  }
  for (; i < n; ++i) {
    out[i] = f(static_cast<float>(x(i)));
    if ((i & kPumpMask) == 0) Pump(context);
  }
}

// out[i] := f(x(i)) for a function with a block routine, a segment at a
// time: the segments end where the per-sample loop pumps (after samples 0,
// 256, 512, ...), so that the application pumps at the same samples. A
// segment's arguments are read first, in order, then computed together, then
// guarded and stored in order: an invalid value under "report" stops at the
// same sample, with the samples before it stored.
template <class Source>
void RunBlockFunction(std::uint8_t code, float* out, std::int32_t n, Source x,
                      const tEvalContext& context) {
  const GuardedFunction<ComputedValue> guard(context, code, ComputedValue{});
  float arguments[kPumpMask + 1];
  float values[kPumpMask + 1];
  for (std::int32_t start = 0; start < n;) {
    const std::int32_t last = std::min(n - 1, start == 0 ? 0 : start + kPumpMask);
    const std::int32_t count = last - start + 1;
    for (std::int32_t j = 0; j < count; ++j) arguments[j] = static_cast<float>(x(start + j));
    expr::ApplyVectorRoutine(code, arguments, values, static_cast<std::size_t>(count));
    for (std::int32_t j = 0; j < count; ++j) out[start + j] = guard(values[j]);
    if ((last & kPumpMask) == 0) Pump(context);
    start = last + 1;
  }
}

// out[i] := f(x(i)) for ABS, NEG, SQR or SQRT (kernel 0..3 of the segment
// loops, the one pass's own), a segment at a time as RunBlockFunction: the
// invalid values a segment's loop marks are settled in order afterwards, a
// sample not written holding what it held (in place, the argument; in a new
// item, 0).
template <class Source>
void RunKernelFunction(int kernel, std::uint8_t code, float* out, std::int32_t n, Source x,
                       const tEvalContext& context) {
  const SegmentLoops& loops = BestSegmentLoops();
  bool inPlace = false;
  if constexpr (std::is_same_v<Source, StoredSamples>) inPlace = x.samples == out;
  double arguments[kPumpMask + 1];
  std::uint8_t marked[kPumpMask + 1];
  for (std::int32_t start = 0; start < n;) {
    const std::int32_t last = std::min(n - 1, start == 0 ? 0 : start + kPumpMask);
    const std::int32_t count = last - start + 1;
    for (std::int32_t j = 0; j < count; ++j) arguments[j] = static_cast<float>(x(start + j));
    if (loops.function[kernel][1](SegmentIn{arguments, 1.0}, out + start, marked, count) != 0)
      SettleRun(context, InvalidValueFault(code), out + start, start, count, marked,
                [&](std::int32_t j) { return inPlace ? static_cast<float>(arguments[j]) : 0.0f; });
    if ((last & kPumpMask) == 0) Pump(context);
    start = last + 1;
  }
}

// The loop with the routine of code, inlined where one is.
template <class Source>
void RunFunctionOf(std::uint8_t code, float* out, std::int32_t n, Source x,
                   expr::tFunctionState& state, const tEvalContext& context) {
  const auto run = [&](auto routine) {
    const GuardedFunction<decltype(routine)> f(context, code, routine);
    RunFunction(out, n, x, f, state, code == expr::kCodeDIF, context);
  };
  const expr::FunctionRoutine table = expr::FunctionOf(code).Routine;
  if constexpr (!kRoundingAtEachStep) {
    run(TableRoutine{table, &state});
    return;
  }
  switch (code) {
    case 3: RunKernelFunction(0, code, out, n, x, context); break;  // ABS
    case expr::kCodeNEG: RunKernelFunction(1, code, out, n, x, context); break;
    case 6: RunKernelFunction(2, code, out, n, x, context); break;  // SQR
    case 7: RunKernelFunction(3, code, out, n, x, context); break;  // SQRT
    case expr::kCodeDIF: run(DifRoutine{&state}); break;
    case expr::kCodeINT: run(IntRoutine{&state}); break;
    default:
      if (expr::HasVectorRoutine(code)) RunBlockFunction(code, out, n, x, context);
      else run(TableRoutine{table, &state});
      break;
  }
}

}  // namespace

void ThrowInvalidArgument(std::uint8_t code) {
  throw expr::EOverflow("Недопустимый аргумент в функции "_w + FunctionName(code));
}

DerivedEdIzm EdIzmOfFunction(const std::string& u, bool unknown, std::uint8_t code) {
  if (unknown && FunctionKeepsEdIzm(code)) return std::nullopt;
  return FunctionEdIzm(u, code);
}

support::Variant FunctionOfNumber(const support::Variant& x, std::uint8_t code) {
  if (code == expr::kCodeDIF || code == expr::kCodeINT)
    throw expr::EMathError("Операция "_w + FunctionName(code) + " для чисел не предусмотрена"_w);
  expr::tFunctionState state;  // unused by every routine that reaches here
  return Variant::Double(expr::FunctionOf(code).Routine(static_cast<float>(x.ToDouble()), &state));
}

bool FunctionKeepsEdIzm(std::uint8_t code) {
  return code == 3 || code == expr::kCodeNEG || code == 6 || code == 7 || code == expr::kCodeDIF ||
         code == expr::kCodeINT;
}

DerivedEdIzm FunctionEdIzm(std::string u, std::uint8_t code) {
  support::StripPrefix(u);
  switch (code) {
    case 3:  // ABS
    case 4:  // NEG
      return u;
    case 6:  // SQR
      return LimitDerivedEdIzm(u + "*" + u);
    case 7:  // SQRT
      return support::EdIzmAlgebra(u, 1);
    case expr::kCodeDIF:
      return LimitDerivedEdIzm(u + "/с"_w);
    case expr::kCodeINT:
      return LimitDerivedEdIzm(u + "*с"_w);
    default:  // SIGN and the transcendental functions have no unit
      return std::string();
  }
}

void tSignalParserC::ApplyFunction(Variant& operand, std::uint8_t code) {
  if (IsSignalOperand(operand)) FunctionOnSignal(operand, code);
  else operand = FunctionOfNumber(operand, code);
}

void tSignalParserC::FunctionOnSignal(Variant& operand, std::uint8_t code) {
  tEvalContext& context = Ctx();
  expr::tFunctionState state;
  if (code == expr::kCodeDIF || code == expr::kCodeINT) {
    const auto f = static_cast<float>(GetFDiscr(context.Process));
    if (code == expr::kCodeINT && f == 0.0f)
      throw expr::EMathError("Интегрирование при нулевой частоте дискретизации невозможно"_w);
    state.Acc = 0.0f;
    state.Scale = f;
  }
  const tSignalItem& x = context.Item(operand);
  tSignalItem& out = ReceivingItem(operand);
  std::int32_t n = std::min<std::int32_t>(out.Length, static_cast<std::int32_t>(out.Samples.size()));
  if (!x.IsHost()) n = std::min<std::int32_t>(n, static_cast<std::int32_t>(x.Samples.size()));
  std::optional<ReadingBlock> run;
  if (x.IsHost())
    RunFunctionOf(code, out.Samples.data(), n,
                  HostSource(context.BlockRead, x.Signal, HostValueFactor(context, x), n, true, run), state, context);
  else
    RunFunctionOf(code, out.Samples.data(), n, StoredSamples{x.Samples.data()}, state, context);
  // Unit and draw mode from the operand, whose own unit the loop left as it
  // was (when out is x, it is changed only now).
  DerivedEdIzm edIzm = EdIzmOfFunction(x.EdIzm, x.EdIzmUnknown, code);
  out.DrawMode = x.DrawMode;
  SetEdIzm(out, std::move(edIzm));
}


}  // namespace signals
