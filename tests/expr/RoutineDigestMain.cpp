// routine_digest: prints the digests of the standard functions over the
// fixed arguments as the lines of tests/expr/RoutineDigests.inc
// (scripts/routine-digest runs it on the Linux build).
#include <cinttypes>
#include <cstdio>

#include "RoutineDigest.h"

int main() {
  std::printf("// Written by scripts/routine-digest from the Linux build: the digest of\n"
              "// each standard function over the fixed arguments (tests/expr/RoutineDigest.h).\n");
  for (const expr_test::RoutineDigest& d : expr_test::RoutineDigests())
    std::printf("{\"%.*s\", 0x%016" PRIx64 "u},\n", static_cast<int>(d.name.size()), d.name.data(), d.digest);
  return 0;
}
