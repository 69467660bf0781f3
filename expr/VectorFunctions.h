// The table's LN, EXP, SIN and COS over a block of arguments, bit for bit.
//
// A value is first computed in double by our own vector kernels
// (expr/VectorKernels.h: 2, 4 or 8 lanes in SSE2, AVX2 with FMA or AVX-512,
// the widest the processor offers, chosen once at run time on every x86
// build). Where that double lies well clear of every rounding boundary of
// float (16 ulp of double; the kernels err by under 3 ulp), the exact value
// rounds to the same float, which is then the table's result. Everywhere
// else (about 1 argument in 10^7 near a boundary, every argument outside a
// kernel's range, every non-finite result) the table's routine itself
// decides. So the result does not depend on the processor the code runs on.
// bench_check_routines proves every way this machine runs against the table
// (and with --all, on every float argument).
//
// Nothing here fails or throws; the values are not guarded (a NaN or an
// infinity of the table comes back as the table gives it).
#pragma once

#include <cstddef>
#include <cstdint>

namespace expr {

// The ways a block can be computed, slowest first.
enum class VectorIsa : std::uint8_t {
  kScalar,  // the table's routine, one argument at a time (a build not for x86)
  kSse2,    // 2 lanes
  kAvx2,    // 4 lanes, with FMA
  kAvx512,  // 8 lanes
};

// The fastest way the build and this processor offer (detected once).
VectorIsa BestVectorIsa();
const char* VectorIsaName(VectorIsa isa);

// Whether code (3..20) has a block routine here: LN, EXP, SIN, COS.
bool HasVectorRoutine(std::uint8_t code);

// y[i] := FunctionOf(code).Routine(x[i]) for i < n, in the best way. code
// must have a block routine (a programming error otherwise:
// std::invalid_argument). x and y may be the same array.
void ApplyVectorRoutine(std::uint8_t code, const float* x, float* y, std::size_t n);
// The same in the given way; a way this processor does not offer runs as
// the best one it does.
void ApplyVectorRoutine(std::uint8_t code, const float* x, float* y, std::size_t n, VectorIsa isa);

// The kernel's doubles of code in the way isa for x[0..n-1] (NaN where the
// table decides), where that way has kernels: written for the first whole
// multiple of its lanes, whose count is returned (0 for kScalar). For
// measuring the kernels' accuracy.
std::size_t VectorKernelDoubles(std::uint8_t code, VectorIsa isa, const float* x, double* d,
                                std::size_t n);

}  // namespace expr
