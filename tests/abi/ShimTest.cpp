// The shim measures what it claims: a caller-pops callee leaves its slots,
// a callee that removes too many shows a negative count, a callee that
// breaks a callee-saved register is seen, st(0) comes back.
#include <gtest/gtest.h>

#include "tests/abi/StdcallShim.h"

// Plain assembly names (asm labels), the same in ELF and PE objects.
extern "C" void ShimCdecl() asm("ShimCdecl");
extern "C" void ShimRemovesTwo() asm("ShimRemovesTwo");
extern "C" void ShimBreaksEdi() asm("ShimBreaksEdi");
extern "C" void ShimReturnsPi() asm("ShimReturnsPi");
asm(R"(
    .text
ShimCdecl:
    movl $7, %eax
    ret
ShimRemovesTwo:
    ret $8
ShimBreaksEdi:
    xorl %edi, %edi
    ret $4
ShimReturnsPi:
    fldpi
    ret
)");

namespace {

TEST(StdcallShim, MeasuresWhatTheCalleeRemoves) {
  const abitest::CallResult cdecl = abitest::Call(abitest::Address(&ShimCdecl), {1, 2, 3});
  EXPECT_EQ(cdecl.bytesLeft, 12);
  EXPECT_EQ(cdecl.eax, 7u);
  EXPECT_TRUE(cdecl.calleeSavedKept);
  EXPECT_EQ(abitest::Call(abitest::Address(&ShimRemovesTwo), {1, 2}).bytesLeft, 0);
  EXPECT_EQ(abitest::Call(abitest::Address(&ShimRemovesTwo), {1}).bytesLeft, -4);
  EXPECT_EQ(abitest::Call(abitest::Address(&ShimRemovesTwo), {1, 2, 3}).bytesLeft, 4);
  EXPECT_FALSE(abitest::Call(abitest::Address(&ShimBreaksEdi), {1}).calleeSavedKept);
  EXPECT_DOUBLE_EQ(abitest::Call(abitest::Address(&ShimReturnsPi), {}, true).st0, 3.141592653589793);
}

}  // namespace
