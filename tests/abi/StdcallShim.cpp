// The shim of StdcallShim.h, in GCC's top-level assembly (AT&T syntax).
#include "tests/abi/StdcallShim.h"

#include <cstddef>

namespace {

// What the assembly reads and writes, at fixed offsets.
struct ShimCall {
  const void* fn;              // 0
  const std::uint32_t* args;   // 4
  std::uint32_t count;         // 8
  std::uint32_t eax;           // 12
  std::uint32_t edx;           // 16
  std::int32_t bytesLeft;      // 20
  double st0;                  // 24
  std::uint32_t floatResult;   // 32
  std::uint32_t kept;          // 36: 1 when edi and ebp came back unchanged
  std::uint32_t savedEbp;      // 40: the shim's frame pointer during the call
};
static_assert(offsetof(ShimCall, args) == 4 && offsetof(ShimCall, count) == 8);
static_assert(offsetof(ShimCall, eax) == 12 && offsetof(ShimCall, edx) == 16);
static_assert(offsetof(ShimCall, bytesLeft) == 20 && offsetof(ShimCall, st0) == 24);
static_assert(offsetof(ShimCall, floatResult) == 32 && offsetof(ShimCall, kept) == 36);
static_assert(offsetof(ShimCall, savedEbp) == 40);

}  // namespace

// void evalon_abi_shim(ShimCall*), cdecl. esi holds the stack pointer from
// before the pushes across the call and ebx the record (both callee-saved,
// so a callee that broke them breaks the measurement loudly); edi and ebp
// carry markers that the callee must give back, the frame pointer waiting
// in the record meanwhile.
asm(R"(
    .text
    .p2align 4
evalon_abi_shim:
    pushl %ebp
    movl  %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl  8(%ebp), %ebx
    movl  8(%ebx), %ecx
    leal  0(,%ecx,4), %eax
    movl  %esp, %edx
    subl  %eax, %edx
    andl  $-16, %edx
    addl  %eax, %edx
    movl  %edx, %esp
    movl  %esp, %esi
    movl  4(%ebx), %edx
1:  testl %ecx, %ecx
    jz    2f
    decl  %ecx
    pushl (%edx,%ecx,4)
    jmp   1b
2:  movl  %ebp, 40(%ebx)
    movl  $0x5EED0ED1, %edi
    movl  $0x5EED0EB9, %ebp
    call  *(%ebx)
    movl  %eax, 12(%ebx)
    movl  %edx, 16(%ebx)
    movl  $0, 36(%ebx)
    cmpl  $0x5EED0EB9, %ebp
    jne   3f
    cmpl  $0x5EED0ED1, %edi
    jne   3f
    movl  $1, 36(%ebx)
3:  movl  40(%ebx), %ebp
    movl  %esi, %ecx
    subl  %esp, %ecx
    movl  %ecx, 20(%ebx)
    cmpl  $0, 32(%ebx)
    je    4f
    fstpl 24(%ebx)
4:  leal  -12(%ebp), %esp
    popl  %edi
    popl  %esi
    popl  %ebx
    popl  %ebp
    ret
)");

// The assembly name is given (an asm label), so that it is the same in ELF
// and PE objects, which would otherwise add an underscore.
extern "C" void evalon_abi_shim(ShimCall* call) asm("evalon_abi_shim");

namespace abitest {

CallResult Call(const void* fn, const std::vector<std::uint32_t>& args, bool floatResult) {
  ShimCall call{fn, args.data(), static_cast<std::uint32_t>(args.size()), 0, 0, 0, 0.0,
                floatResult ? 1u : 0u, 0, 0};
  evalon_abi_shim(&call);
  CallResult result;
  result.eax = call.eax;
  result.edx = call.edx;
  result.bytesLeft = call.bytesLeft;
  result.st0 = call.st0;
  result.calleeSavedKept = call.kept == 1;
  return result;
}

}  // namespace abitest
