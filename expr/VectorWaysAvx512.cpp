// The block routines' kernels compiled for AVX-512 (expr/CMakeLists.txt gives
// this file its flags).
#if !defined(__AVX512F__)
#error "compile this file with its instruction set (expr/CMakeLists.txt)"
#endif

#include "expr/VectorKernels.h"

namespace expr {

const VectorWay* Avx512VectorWay() {
  static constexpr VectorWay way = MakeVectorWay();
  return &way;
}

}  // namespace expr
