// A call made the way a 32-bit x86 caller of the platform makes it, watched
// from outside: N 32-bit argument slots pushed right to left, a call, and the
// stack pointer compared before the pushes and after the return. What C++
// cannot show (a callee-pops convention removing exactly N slots, the bytes
// of a Boolean in AL, a floating-point result in st(0), the callee-saved
// registers kept) the shim measures. 32-bit x86 only (tests/abi/).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace abitest {

struct CallResult {
  std::uint32_t eax = 0;
  std::uint32_t edx = 0;
  // Bytes still on the stack after the return: 0 when the callee removed
  // exactly the slots pushed, 4 * N for a caller-pops callee.
  std::int32_t bytesLeft = 0;
  double st0 = 0;  // only when the call was made with floatResult
  bool calleeSavedKept = false;  // ebx, esi, edi, ebp as before the call
};

// Calls fn with the given slots (args[0] is the first argument, pushed
// last), the stack 16-byte aligned at the call. floatResult pops st(0) into
// st0: say it exactly when the callee returns a double, or the x87 stack is
// left unbalanced.
CallResult Call(const void* fn, const std::vector<std::uint32_t>& args, bool floatResult = false);

template <class Fn>
const void* Address(Fn fn) {
  return reinterpret_cast<const void*>(fn);
}

// The number of 32-bit slots a stdcall function's declared parameters take.
template <class F>
struct SlotsOf;
template <class R, class... A>
struct SlotsOf<R(__attribute__((stdcall)) *)(A...)> {
  static constexpr int value = (0 + ... + static_cast<int>((sizeof(A) + 3) / 4));
};
// A function not declared stdcall has no SlotsOf: the use fails to compile.
template <class F>
inline constexpr int kSlots = SlotsOf<F>::value;

}  // namespace abitest
