// The block routines' kernels compiled for AVX2 and FMA (expr/CMakeLists.txt
// gives this file its flags).
#if !defined(__AVX2__) || !defined(__FMA__)
#error "compile this file with its instruction set (expr/CMakeLists.txt)"
#endif

#include "expr/VectorKernels.h"

namespace expr {

const VectorWay* Avx2VectorWay() {
  static constexpr VectorWay way = MakeVectorWay();
  return &way;
}

}  // namespace expr
