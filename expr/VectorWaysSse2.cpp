// The block routines' kernels compiled for SSE2 (expr/CMakeLists.txt gives
// this file its flags).
#include "expr/VectorKernels.h"

namespace expr {

const VectorWay* Sse2VectorWay() {
  static constexpr VectorWay way = MakeVectorWay();
  return &way;
}

}  // namespace expr
