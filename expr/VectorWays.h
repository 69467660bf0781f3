// Internal to the block routines (expr/VectorFunctions.h): the kernels of
// one instruction set (expr/VectorKernels.h), compiled in a source of their
// own with its flags. Call a set's way only where the processor has the set.
#pragma once

#include <cstddef>

#include "expr/Functions.h"

namespace expr {

struct VectorWay {
  std::size_t lanes;
  // Indexed LN, EXP, SIN, COS: y[i] := the table's value of x[i], i < n
  // (table: that function's routine, which settles what is not clear).
  void (*apply[4])(FunctionRoutine table, const float* x, float* y, std::size_t n);
  // The kernel's doubles alone (NaN where the table decides), n a multiple
  // of lanes: what bench_check_routines measures the accuracy of.
  void (*doubles[4])(const float* x, double* d, std::size_t n);
};

// Null where the build has no such copy (not x86).
const VectorWay* Sse2VectorWay();
const VectorWay* Avx2VectorWay();
const VectorWay* Avx512VectorWay();

}  // namespace expr
