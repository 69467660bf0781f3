// Exact argument reduction for the circular functions: x = k·π/2 + r with
// |r| <= π/4, for every finite float x, whatever its magnitude.
//
// The bits of 2/π needed for the largest float are kept as integers, and
// x·2/π is formed modulo 4 in 32-bit integer arithmetic (no 128-bit type,
// so that 32-bit targets run the same code), so r is right to about 2^-100
// relative even where x lies next to a multiple of π/2. Nothing here fails;
// the caller passes finite arguments only.
#pragma once

#include "expr/DoubleDouble.h"

namespace expr {

struct QuarterTurns {
  int k;            // the multiple of π/2, modulo 4 (0..3)
  dd::Double2 r;    // the rest, |r| <= π/4 (slightly more at the ends)
};

QuarterTurns ReduceQuarterTurns(float x);

}  // namespace expr
