// A digest of every standard function over a fixed set of arguments, so that
// builds for other targets can prove they compute the same bits as the
// Linux build (whose digests tests/expr/RoutineDigests.inc keeps; written by
// scripts/routine-digest).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace expr_test {

struct RoutineDigest {
  std::string_view name;
  std::uint64_t digest;
};

// The arguments: zeros, subnormals, normals of every exponent, huge values,
// the floats around multiples of pi/2 and powers of ten, infinities, NaNs,
// and a sweep over all bit patterns. The same on every build.
std::vector<float> DigestArguments();

// One digest per entry of the function table, in code order. DIF and INT run
// over the arguments as one signal, at two sampling frequencies.
std::vector<RoutineDigest> RoutineDigests();

}  // namespace expr_test
