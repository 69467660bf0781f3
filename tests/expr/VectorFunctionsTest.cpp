// The block routines: every way this processor runs gives the table's bits,
// for every class of argument, at every block length and in place.

#include "expr/VectorFunctions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "expr/Functions.h"

namespace {

using expr::VectorIsa;

// Zeros, subnormals, NaNs, infinities, huge and ordinary values, the edges
// of the kernels' ranges (where SIN and COS, EXP, LN leave the table to
// decide), arguments near multiples of pi/2, near 1 and near sqrt(2)/2 and
// sqrt(2) (where LN's reduction turns), and a run of random bit patterns, in
// an order that puts each class in every lane.
std::vector<float> Arguments(std::size_t n) {
  const float special[] = {0.0f, -0.0f, 1e-45f, -1e-45f, 1e-38f, 1.0f, -1.0f, 0.5f, 3.0f,
                           88.7f, -103.9f, 710.0f, 1e30f, -1e30f, 3.4e38f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), 1.5707964f, 3.1415927f,
                           1048575.94f, -1048575.94f, 1048576.0f, -1048576.0f, 355.0f, -710.0f,
                           7.8539815f, 804.24774f, 88.72283f, 88.72284f, 89.0f, -87.33655f,
                           -103.97207f, -103.97208f, -104.0f, 0.99999994f, 1.0000001f, 0.70710677f,
                           0.7071068f, 1.4142135f, 1.4142137f, 1.1754942e-38f, 1.0e-40f, -0.5f};
  std::mt19937 generator(7);
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = i % 3 == 0 ? special[(i / 3) % std::size(special)]
                      : std::bit_cast<float>(static_cast<std::uint32_t>(generator()));
  return x;
}

std::vector<float> Table(std::uint8_t code, const std::vector<float>& x) {
  std::vector<float> y(x.size());
  expr::tFunctionState state;
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = expr::FunctionOf(code).Routine(x[i], &state);
  return y;
}

void ExpectSameBits(const std::vector<float>& want, const std::vector<float>& got,
                    const std::vector<float>& x, const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(std::bit_cast<std::uint32_t>(want[i]), std::bit_cast<std::uint32_t>(got[i]))
        << what << ", argument " << i << " = " << x[i] << ": table " << want[i] << ", block " << got[i];
}

TEST(VectorFunctions, EveryWayGivesTheTableBitsAtEveryLength) {
  for (const std::uint8_t code : {11, 12, 13, 14}) {
    ASSERT_TRUE(expr::HasVectorRoutine(code));
    for (int way = 0; way <= static_cast<int>(expr::BestVectorIsa()); ++way) {
      const auto isa = static_cast<VectorIsa>(way);
      // Lengths around the lanes (2, 4, 8) and the block of 256.
      for (const std::size_t n : {0u, 1u, 3u, 7u, 9u, 255u, 256u, 257u, 1000u, 4099u}) {
        const std::vector<float> x = Arguments(n);
        std::vector<float> y(n, -7.0f);
        expr::ApplyVectorRoutine(code, x.data(), y.data(), n, isa);
        const std::string what = std::string(expr::FunctionOf(code).Name) + " " +
                                 expr::VectorIsaName(isa) + " n=" + std::to_string(n);
        ExpectSameBits(Table(code, x), y, x, what);
        std::vector<float> inPlace = x;
        expr::ApplyVectorRoutine(code, inPlace.data(), inPlace.data(), n, isa);
        ExpectSameBits(Table(code, x), inPlace, x, what + " in place");
      }
    }
  }
}

TEST(VectorFunctions, OnlyTheFourFunctionsHaveOne) {
  for (std::uint8_t code = expr::kFirstFunctionCode; code <= expr::kLastFunctionCode; ++code)
    EXPECT_EQ(expr::HasVectorRoutine(code), code >= 11 && code <= 14) << int{code};
  float x = 1.0f;
  EXPECT_THROW(expr::ApplyVectorRoutine(expr::kCodeINT, &x, &x, 1), std::invalid_argument);
}

}  // namespace
