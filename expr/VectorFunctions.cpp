// The block routines: our own kernels (expr/VectorKernels.h) in the widest
// instruction set this processor offers, chosen once; the table's routine
// itself on a processor without SSE2.
#include "expr/VectorFunctions.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "expr/Functions.h"
#include "expr/VectorWays.h"

namespace expr {

namespace {

// LN, EXP, SIN and COS: codes 11 to 14, in that order.
constexpr std::uint8_t kCodeLN = 11;
constexpr std::uint8_t kCodeCOS = 14;

VectorIsa Detect() {
#if defined(EVALON_HAVE_VECTOR_WAYS)
  // libgcc's detection also asks the system whether it saves the wider
  // registers (XGETBV) before it reports AVX2 or AVX-512.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") &&
      __builtin_cpu_supports("fma"))
    return VectorIsa::kAvx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return VectorIsa::kAvx2;
  return VectorIsa::kSse2;  // the baseline of every x86 build
#else
  return VectorIsa::kScalar;
#endif
}

// The kernels of isa (one this processor offers); null for kScalar.
const VectorWay* WayOf([[maybe_unused]] VectorIsa isa) {
#if defined(EVALON_HAVE_VECTOR_WAYS)
  switch (isa) {
    case VectorIsa::kSse2: return Sse2VectorWay();
    case VectorIsa::kAvx2: return Avx2VectorWay();
    case VectorIsa::kAvx512: return Avx512VectorWay();
    case VectorIsa::kScalar: break;
  }
#endif
  return nullptr;
}

void CheckCode(std::uint8_t code) {
  if (!HasVectorRoutine(code))
    throw std::invalid_argument("no block routine for the function code " + std::to_string(code));
}

}  // namespace

VectorIsa BestVectorIsa() {
  static const VectorIsa best = Detect();
  return best;
}

const char* VectorIsaName(VectorIsa isa) {
  switch (isa) {
    case VectorIsa::kSse2: return "sse2";
    case VectorIsa::kAvx2: return "avx2";
    case VectorIsa::kAvx512: return "avx512";
    case VectorIsa::kScalar: break;
  }
  return "scalar";
}

bool HasVectorRoutine(std::uint8_t code) { return code >= kCodeLN && code <= kCodeCOS; }

void ApplyVectorRoutine(std::uint8_t code, const float* x, float* y, std::size_t n) {
  ApplyVectorRoutine(code, x, y, n, BestVectorIsa());
}

void ApplyVectorRoutine(std::uint8_t code, const float* x, float* y, std::size_t n, VectorIsa isa) {
  CheckCode(code);
  const FunctionRoutine table = FunctionOf(code).Routine;
  const VectorWay* way = WayOf(std::min(isa, BestVectorIsa()));
  if (way != nullptr) {
    way->apply[code - kCodeLN](table, x, y, n);
    return;
  }
  tFunctionState unused;  // none of these routines keeps state
  for (std::size_t i = 0; i < n; ++i) y[i] = table(x[i], &unused);
}

std::size_t VectorKernelDoubles(std::uint8_t code, VectorIsa isa, const float* x, double* d,
                                std::size_t n) {
  CheckCode(code);
  const VectorWay* way = WayOf(std::min(isa, BestVectorIsa()));
  if (way == nullptr) return 0;
  const std::size_t whole = n / way->lanes * way->lanes;
  way->doubles[code - kCodeLN](x, d, whole);
  return whole;
}

}  // namespace expr
