#include "expr/Functions.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace expr {

namespace {

// Every routine widens its argument, computes in long double and rounds the
// result once to the nearest float.
using Wide = long double;

float Narrow(Wide v) { return static_cast<float>(v); }

float Abs(float x, tFunctionState*) { return Narrow(std::fabs(Wide{x})); }
float Neg(float x, tFunctionState*) { return Narrow(-Wide{x}); }

// -1, 0 (for either zero) or +1; a NaN stays a NaN, so that an invalid value
// stays recognisable as one.
float Sign(float x, tFunctionState*) {
  if (std::isnan(x)) return x;
  if (x < 0.0f) return -1.0f;
  if (x > 0.0f) return 1.0f;
  return 0.0f;
}

float Sqr(float x, tFunctionState*) { return Narrow(Wide{x} * Wide{x}); }
float Sqrt(float x, tFunctionState*) { return Narrow(std::sqrt(Wide{x})); }

// The backward difference times Scale; Acc keeps the previous value.
float Dif(float x, tFunctionState* state) {
  const Wide result = (Wide{x} - Wide{state->Acc}) * Wide{state->Scale};
  state->Acc = x;
  return Narrow(result);
}

// The running sum, kept at single precision in Acc, divided by Scale.
float Int(float x, tFunctionState* state) {
  state->Acc = Narrow(Wide{state->Acc} + Wide{x});
  return Narrow(Wide{state->Acc} / Wide{state->Scale});
}

float Lg(float x, tFunctionState*) { return Narrow(std::log(Wide{x}) / std::log(Wide{10})); }
float Ln(float x, tFunctionState*) { return Narrow(std::log(Wide{x})); }
float Exp(float x, tFunctionState*) { return Narrow(std::exp(Wide{x})); }
float Sin(float x, tFunctionState*) { return Narrow(std::sin(Wide{x})); }
float Cos(float x, tFunctionState*) { return Narrow(std::cos(Wide{x})); }
float Tan(float x, tFunctionState*) { return Narrow(std::tan(Wide{x})); }

// The inverse functions go through the two-argument arctangent; beyond
// -1..1 the square root of a negative number makes the result a NaN.
float ArcSin(float x, tFunctionState*) {
  const Wide w = x;
  return Narrow(std::atan2(w, std::sqrt(Wide{1} - w * w)));
}
float ArcCos(float x, tFunctionState*) {
  const Wide w = x;
  return Narrow(std::atan2(std::sqrt(Wide{1} - w * w), w));
}
float ArcTan(float x, tFunctionState*) { return Narrow(std::atan2(Wide{x}, Wide{1})); }

}  // namespace

const std::array<FunctionEntry, 18> FunctionTable = {{
    {"ABS", Abs},       // 3
    {"NEG", Neg},       // 4
    {"SIGN", Sign},     // 5
    {"SQR", Sqr},       // 6
    {"SQRT", Sqrt},     // 7
    {"DIF", Dif},       // 8
    {"INT", Int},       // 9
    {"LG", Lg},         // 10
    {"LN", Ln},         // 11
    {"EXP", Exp},       // 12
    {"SIN", Sin},       // 13
    {"COS", Cos},       // 14
    {"TAN", Tan},       // 15
    {"TG", Tan},        // 16
    {"ARCSIN", ArcSin}, // 17
    {"ARCCOS", ArcCos}, // 18
    {"ARCTAN", ArcTan}, // 19
    {"ARCTG", ArcTan},  // 20
}};

const FunctionEntry& FunctionOf(std::uint8_t code) {
  if (code < kFirstFunctionCode || code > kLastFunctionCode)
    throw std::out_of_range("no standard function has the code " + std::to_string(code));
  return FunctionTable[code - kFirstFunctionCode];
}

}  // namespace expr
