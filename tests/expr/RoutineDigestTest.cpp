// Every build computes the standard functions to the bits of the Linux
// build: the digests over the fixed arguments against those kept in the
// tree. On a difference, the first argument whose result differs from the
// Linux build's cannot be named here; bench_check_routines and the table of
// large arguments (FloatRoutinesTest.cpp) narrow it down.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RoutineDigest.h"

namespace {

const expr_test::RoutineDigest kLinuxDigests[] = {
#include "RoutineDigests.inc"
};

std::string Hex(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

TEST(RoutineDigest, EveryFunctionGivesTheBitsOfTheLinuxBuild) {
  EXPECT_GT(expr_test::DigestArguments().size(), 70000u);
  const std::vector<expr_test::RoutineDigest> digests = expr_test::RoutineDigests();
  ASSERT_EQ(digests.size(), std::size(kLinuxDigests)) << "run scripts/routine-digest";
  for (std::size_t i = 0; i < digests.size(); ++i) {
    SCOPED_TRACE(std::string(digests[i].name));
    EXPECT_EQ(digests[i].name, kLinuxDigests[i].name);
    EXPECT_EQ(Hex(digests[i].digest), Hex(kLinuxDigests[i].digest));
  }
}

}  // namespace
