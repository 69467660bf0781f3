// The standard functions on 32-bit floats, each correctly rounded: the
// result is the float nearest to the exact value of the function (ties to
// even), computed from IEEE double operations alone (no platform math
// library, no x87 instruction, no long double), so every target gives the
// same bits for every argument.
//
// Each transcendental routine first computes a double with a proven small
// error; where that double lies clear of every rounding boundary of float,
// its rounding is the result. Otherwise (a few arguments in a million, and
// every non-finite result) a double-double evaluation to about 100 bits
// decides. The circular functions reduce their argument exactly at every
// magnitude (expr/ArgumentReduction.h).
//
// Nothing throws. An argument outside the domain gives the invalid-operation
// NaN (bits 0xffc00000), a NaN argument gives itself made quiet, a result
// beyond the float range an infinity.
#pragma once

namespace expr {

float FloatLn(float x);
float FloatLg(float x);
float FloatExp(float x);
float FloatSin(float x);
float FloatCos(float x);
float FloatTan(float x);
float FloatArcSin(float x);  // atan2(x, sqrt(1 - x·x)) with 1 - x·x exact
float FloatArcCos(float x);  // atan2(sqrt(1 - x·x), x)
float FloatArcTan(float x);  // atan2(x, 1)

// (x - previous)·scale and its sign of zero as a product of the difference.
float FloatDifference(float x, float previous, float scale);

}  // namespace expr
