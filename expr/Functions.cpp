#include "expr/Functions.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "expr/FloatRounding.h"
#include "expr/FloatRoutines.h"

namespace expr {

namespace {

// Every routine returns the float nearest to the exact value of its formula
// (expr/FloatRoutines.h), the same bits on every target; a NaN result is
// always a quiet one.

bool IsNaN(float x) { return (std::bit_cast<std::uint32_t>(x) & 0x7fffffffu) > 0x7f800000u; }

float Abs(float x, tFunctionState*) {
  const float r = std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & 0x7fffffffu);
  return IsNaN(r) ? QuietNaN(r) : r;
}

float Neg(float x, tFunctionState*) {
  const float r = std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) ^ 0x80000000u);
  return IsNaN(r) ? QuietNaN(r) : r;
}

// -1, 0 (for either zero) or +1; a NaN stays a NaN, so that an invalid value
// stays recognisable as one.
float Sign(float x, tFunctionState*) {
  if (IsNaN(x)) return QuietNaN(x);
  if (x < 0.0f) return -1.0f;
  if (x > 0.0f) return 1.0f;
  return 0.0f;
}

// The square is exact in double; rounding it once is the nearest float.
float Sqr(float x, tFunctionState*) {
  if (IsNaN(x)) return QuietNaN(x);
  const double w = x;
  return static_cast<float>(w * w);
}

// IEEE's square root is correctly rounded on every target.
float Sqrt(float x, tFunctionState*) {
  if (IsNaN(x)) return QuietNaN(x);
  if (x < 0.0f) return InvalidResult();
  return std::sqrt(x);
}

// The backward difference times Scale; Acc keeps the previous value.
float Dif(float x, tFunctionState* state) {
  const float result = FloatDifference(x, state->Acc, state->Scale);
  state->Acc = x;
  return result;
}

// The first NaN of a, b for an operation on them that gave a NaN, else the
// invalid-operation NaN: which operand's NaN an instruction passes on is
// left to the compiler's operand order otherwise.
float NaNOf(float a, float b) {
  if (IsNaN(a)) return QuietNaN(a);
  if (IsNaN(b)) return QuietNaN(b);
  return InvalidResult();
}

// The running sum, kept at single precision in Acc, divided by Scale: the
// float sum and quotient are correctly rounded as they stand.
float Int(float x, tFunctionState* state) {
  float sum = state->Acc + x;
  if (IsNaN(sum)) sum = NaNOf(state->Acc, x);
  state->Acc = sum;
  const float quotient = sum / state->Scale;
  return IsNaN(quotient) ? NaNOf(sum, state->Scale) : quotient;
}

float Lg(float x, tFunctionState*) { return FloatLg(x); }
float Ln(float x, tFunctionState*) { return FloatLn(x); }
float Exp(float x, tFunctionState*) { return FloatExp(x); }
float Sin(float x, tFunctionState*) { return FloatSin(x); }
float Cos(float x, tFunctionState*) { return FloatCos(x); }
float Tan(float x, tFunctionState*) { return FloatTan(x); }

// The inverse functions are the two-argument arctangent of the table; beyond
// -1..1 they give a NaN.
float ArcSin(float x, tFunctionState*) { return FloatArcSin(x); }
float ArcCos(float x, tFunctionState*) { return FloatArcCos(x); }
float ArcTan(float x, tFunctionState*) { return FloatArcTan(x); }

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
