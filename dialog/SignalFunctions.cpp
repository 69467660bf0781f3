// tSignalParserC, slot 11: a standard function over a signal or a number.
//
// Over a signal the function's routine is called directly for every sample
// (chosen once per call from FunctionTable), each value guarded: an error, a
// NaN or an infinity is invalid and gives 0.0, or EOverflow when the error
// choice is "report". The application pumps its messages after samples 0,
// 256, 512, ... so that the dialog stays alive during a long run.
#include <algorithm>
#include <cmath>
#include <string>

#include "dialog/EvalContext.h"
#include "dialog/SignalParser.h"
#include "dialog/SignalSamples.h"
#include "expr/Errors.h"
#include "expr/Functions.h"
#include "support/AppUtils.h"
#include "support/EdIzm.h"
#include "support/Prefix.h"
#include "support/Strings.h"
#include "support/Text1251.h"

namespace dialog {

namespace {

using support::Variant;

// Samples between two pumps of the application's messages.
constexpr std::int32_t kPumpMask = 255;

std::string FunctionName(std::uint8_t code) {
  return support::Capitalize(std::string(expr::FunctionOf(code).Name));
}

// One sample through the function: GuardedFunctionValue.
class GuardedFunction {
 public:
  GuardedFunction(const tEvalContext& context, std::uint8_t code, expr::tFunctionState& state)
      : context_(context), routine_(expr::FunctionOf(code).Routine), state_(state), code_(code) {}

  float operator()(float x) const {
    float y;
    try {
      y = routine_(x, &state_);
    } catch (...) {
      return Invalid();
    }
    return std::isfinite(y) ? y : Invalid();
  }

  expr::tFunctionState& State() const { return state_; }

 private:
  [[gnu::noinline]] float Invalid() const {
    if (context_.CurrentErrorChoice() == kErrorChoiceReport)
      throw expr::EOverflow("Недопустимый аргумент в функции "_w + FunctionName(code_));
    return 0.0f;
  }

  const tEvalContext& context_;
  expr::FunctionRoutine routine_;
  expr::tFunctionState& state_;
  std::uint8_t code_;
};

void Pump(const tEvalContext& context) {
  if (context.App != nullptr) support::PumpMessages(*context.App, 0);
}

// out[i] := f(x(i)) for every sample; DIF is seeded with x(0), read once.
template <class Source>
void RunFunction(float* out, std::int32_t n, Source x, const GuardedFunction& f, bool seedFromFirst,
                 const tEvalContext& context) {
  std::int32_t i = 0;
  if (seedFromFirst && n > 0) {
    const float x0 = static_cast<float>(x(0));
    f.State().Acc = x0;
    out[0] = f(x0);
    Pump(context);
    i = 1;
  }
  for (; i < n; ++i) {
    out[i] = f(static_cast<float>(x(i)));
    if ((i & kPumpMask) == 0) Pump(context);
  }
}

}  // namespace

std::string FunctionEdIzm(std::string u, std::uint8_t code) {
  support::StripPrefix(u);
  switch (code) {
    case 3:  // ABS
    case 4:  // NEG
      return u;
    case 6:  // SQR
      return u + "*" + u;
    case 7:  // SQRT
      return support::EdIzmAlgebra(u, 1);
    case expr::kCodeDIF:
      return u + "/с"_w;
    case expr::kCodeINT:
      return u + "*с"_w;
    default:  // SIGN and the transcendental functions have no unit
      return std::string();
  }
}

void tSignalParserC::ApplyFunction(Variant& operand, std::uint8_t code) {
  if (IsSignalOperand(operand)) FunctionOnSignal(operand, code);
  else FunctionOnNumber(operand, code);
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
  const GuardedFunction guarded(context, code, state);

  const tSignalItem& x = context.Item(operand);
  tSignalItem& out = ReceivingItem(operand);
  std::int32_t n = std::min<std::int32_t>(out.Length, static_cast<std::int32_t>(out.Samples.size()));
  if (!x.IsHost()) n = std::min<std::int32_t>(n, static_cast<std::int32_t>(x.Samples.size()));
  const bool seed = code == expr::kCodeDIF;
  if (x.IsHost()) {
    RunFunction(out.Samples.data(), n, HostSamples{x.Signal, ScaleFactor(x)}, guarded, seed, context);
    out.EdIzm = x.EdIzm;
    out.DrawMode = x.DrawMode;
  } else {
    RunFunction(out.Samples.data(), n, StoredSamples{x.Samples.data()}, guarded, seed, context);
  }
  out.EdIzm = FunctionEdIzm(out.EdIzm, code);
}

void tSignalParserC::FunctionOnNumber(Variant& operand, std::uint8_t code) {
  if (code == expr::kCodeDIF || code == expr::kCodeINT)
    throw expr::EMathError("Операция "_w + FunctionName(code) + " для чисел не предусмотрена"_w);
  expr::tFunctionState state;  // unused by every routine that reaches here
  const auto x = static_cast<float>(operand.ToDouble());
  operand = Variant::Double(expr::FunctionOf(code).Routine(x, &state));
}

}  // namespace dialog
