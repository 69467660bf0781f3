// The portable routines: correctly rounded at every magnitude, the same
// bits on every build, the one rounding that decides, and what they give
// outside their domain.

#include "expr/FloatRoutines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "expr/FloatRounding.h"
#include "expr/Functions.h"

namespace {

std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }

std::string Hex(float x) {
  char text[40];
  std::snprintf(text, sizeof text, "%a (%08x)", static_cast<double>(x), Bits(x));
  return text;
}

struct CircularCase {
  float x;
  float sin;
  float cos;
  float tan;
};

// The correctly rounded values (from 400-bit arithmetic) at large arguments
// and at the floats nearest to a multiple of pi/2 (the rest down to 2^-30),
// where a reduction with too few bits of pi gives other values.
TEST(FloatRoutines, CircularFunctionsAreCorrectlyRoundedAtLargeArguments) {
  const std::vector<CircularCase> cases = {
      {0x1.dcd65p+29f, 0x1.1778cap-1f, 0x1.acff8cp-1f, 0x1.4d8b24p-1f},  // 1e9f
      {-0x1.dcd65p+29f, -0x1.1778cap-1f, 0x1.acff8cp-1f, -0x1.4d8b24p-1f},  // -1e9f
      {0x1.0c388cp+33f, 0x1.b0c3fcp-1f, -0x1.119a12p-1f, -0x1.94ec94p+0f},  // 9e9f
      {-0x1.2a05f2p+33f, 0x1.f334c8p-2f, 0x1.bf098ap-1f, 0x1.1dep-1f},  // -1e10f
      {0x1.47d0fep+34f, 0x1p+0f, -0x1.149dbp-29f, -0x1.d9d75p+28f},  // 0x1.47d0fep+34f
      {0x1.d1a94ap+39f, -0x1.54d602p-6f, 0x1.ffe3a2p-1f, -0x1.54e8e6p-6f},  // 1e12f
      {-0x1.628d4cp+40f, 0x1p+0f, -0x1.db49e4p-28f, -0x1.13c604p+27f},  // -0x1.628d4cp+40f
      {0x1.c6bf52p+49f, 0x1.fd267ep-1f, 0x1.af8c6p-4f, 0x1.2e08d6p+3f},  // 1e15f
      {0x1.bc16d6p+59f, -0x1.bbe112p-3f, 0x1.f3d466p-1f, -0x1.c6afeap-3f},  // 1e18f
      {-0x1.158e46p+63f, -0x1.27fc72p-1f, 0x1.a1c67cp-1f, -0x1.6abe18p-1f},  // -1e19f
      {0x1.5af1d8p+66f, 0x1.502ad2p-1f, 0x1.822e46p-1f, 0x1.bdb12p-1f},  // 1e20f
      {0x1.13093p+76f, 0x1p+0f, -0x1.f7e04cp-28f, -0x1.04209ep+27f},  // 0x1.13093p+76f
      {-0x1.32ede2p+85f, -0x1p+0f, -0x1.bc77bep-28f, 0x1.26e584p+27f},  // -0x1.32ede2p+85f
      {0x1.f37c8ap+95f, 0x1p+0f, -0x1.bbdd52p-30f, -0x1.274c1cp+29f},  // 0x1.f37c8ap+95f
      {-0x1.93e594p+99f, 0x1.95136p-1f, -0x1.392444p-1f, -0x1.4b2876p+0f},  // -1e30f
      {0x1.b08c4ap+111f, -0x1p+0f, -0x1.5f52eap-27f, 0x1.75148ap+26f},  // 0x1.b08c4ap+111f
      {0x1.342618p+116f, -0x1.ffaaacp-1f, -0x1.278c42p-5f, 0x1.bb3312p+4f},  // 1e35f
      {-0x1.2ced32p+126f, -0x1.fa73c4p-1f, 0x1.2cab9ap-3f, -0x1.af3584p+2f},  // -1e38f
      {0x1.c363ccp+127f, 0x1.bff388p-1f, -0x1.efeaf8p-2f, -0x1.ce7a5ap+0f},  // 3e38f
      {0x1.fffffep+127f, -0x1.0b3366p-1f, 0x1.b4bf2cp-1f, -0x1.393d94p-1f},  // 0x1.fffffep+127f
      {0x1.f9cbe2p+7f, 0x1p+0f, -0x1.1fa3bcp-28f, -0x1.c7ae6ep+27f},  // 0x1.f9cbe2p+7f
      {-0x1.f9cbe2p+8f, 0x1.1fa3bcp-27f, -0x1p+0f, -0x1.1fa3bcp-27f},  // -0x1.f9cbe2p+8f
  };
  const auto& table = expr::FunctionTable;
  for (const CircularCase& c : cases) {
    SCOPED_TRACE("x = " + Hex(c.x));
    expr::tFunctionState unused;
    EXPECT_EQ(Hex(expr::FloatSin(c.x)), Hex(c.sin));
    EXPECT_EQ(Hex(expr::FloatCos(c.x)), Hex(c.cos));
    EXPECT_EQ(Hex(expr::FloatTan(c.x)), Hex(c.tan));
    EXPECT_EQ(Hex(table[13 - 3].Routine(c.x, &unused)), Hex(c.sin));
    EXPECT_EQ(Hex(table[14 - 3].Routine(c.x, &unused)), Hex(c.cos));
    EXPECT_EQ(Hex(table[16 - 3].Routine(c.x, &unused)), Hex(c.tan));
  }
}

struct SpecialCase {
  const char* name;
  float (*routine)(float);
  float x;
  float expected;  // bit for bit
};

TEST(FloatRoutines, ZerosInfinitiesAndNaNs) {
  const float inf = std::numeric_limits<float>::infinity();
  const float invalid = std::bit_cast<float>(0xffc00000u);
  const float nan = std::bit_cast<float>(0x7fc00001u);
  const float signalling = std::bit_cast<float>(0x7f800001u);
  const float subnormal = std::bit_cast<float>(0x00000001u);
  const std::vector<SpecialCase> cases = {
      {"SIN", expr::FloatSin, -0.0f, -0.0f},
      {"SIN", expr::FloatSin, subnormal, subnormal},
      {"SIN", expr::FloatSin, inf, invalid},
      {"SIN", expr::FloatSin, signalling, std::bit_cast<float>(0x7fc00001u)},
      {"COS", expr::FloatCos, -0.0f, 1.0f},
      {"COS", expr::FloatCos, -inf, invalid},
      {"TAN", expr::FloatTan, -0.0f, -0.0f},
      {"TAN", expr::FloatTan, nan, nan},
      {"EXP", expr::FloatExp, 0x1.62e42ep+6f, 0x1.ffff08p+127f},
      {"EXP", expr::FloatExp, 0x1.62e43p+6f, inf},
      {"EXP", expr::FloatExp, -0x1.9d1d98p+6f, subnormal},
      {"EXP", expr::FloatExp, -104.0f, 0.0f},
      {"EXP", expr::FloatExp, -inf, 0.0f},
      {"EXP", expr::FloatExp, -nan, -nan},
      {"LN", expr::FloatLn, 1.0f, 0.0f},
      {"LN", expr::FloatLn, -0.0f, -inf},
      {"LN", expr::FloatLn, subnormal, -0x1.9d1dap+6f},
      {"LN", expr::FloatLn, -1.0f, invalid},
      {"LN", expr::FloatLn, inf, inf},
      {"LG", expr::FloatLg, 1e10f, 10.0f},
      {"LG", expr::FloatLg, 0.0f, -inf},
      {"LG", expr::FloatLg, -inf, invalid},
      {"ARCTAN", expr::FloatArcTan, -inf, -1.5707964f},
      {"ARCTAN", expr::FloatArcTan, -0.0f, -0.0f},
      {"ARCSIN", expr::FloatArcSin, -0.0f, -0.0f},
      {"ARCSIN", expr::FloatArcSin, 1.0000001f, invalid},
      {"ARCSIN", expr::FloatArcSin, 0x1.fffffep-1f, 0x1.920914p+0f},
      {"ARCCOS", expr::FloatArcCos, -0.0f, 1.5707964f},
      {"ARCCOS", expr::FloatArcCos, 0x1.fffffep-1f, 0x1.6a09e6p-12f},
      {"ARCCOS", expr::FloatArcCos, -inf, invalid},
  };
  for (const SpecialCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + Hex(c.x));
    EXPECT_EQ(Hex(c.routine(c.x)), Hex(c.expected));
  }
}

struct RoundingCase {
  double hi;
  double lo;
  float expected;
};

// A double on a float's midpoint rounds by the rest, and to even only when
// there is none: rounding hi alone would round twice.
TEST(FloatRoutines, OneRoundingOfADoubleDouble) {
  const std::vector<RoundingCase> cases = {
      {1.0 + 0x1p-24, 0x1p-80, 1.0f + 0x1p-23f},
      {1.0 + 0x1p-24, -0x1p-80, 1.0f},
      {1.0 + 0x1p-24, 0.0, 1.0f},
      {1.0 + 0x3p-24, 0.0, 1.0f + 0x1p-22f},
      {-(1.0 + 0x1p-24), -0x1p-80, -(1.0f + 0x1p-23f)},
      {0x1p-150, 0x1p-200, 0x1p-149f},  // half the smallest subnormal and a little
      {0x1p-150, 0.0, 0.0f},
      {0x1.fffffefffffffp+127, 0.0, 0x1.fffffep+127f},
      {0x1.ffffffp+127, 0x1p-100, std::numeric_limits<float>::infinity()},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.hi) + " + " + std::to_string(c.lo));
    EXPECT_EQ(Hex(expr::RoundToFloat(c.hi, c.lo)), Hex(c.expected));
  }
}

struct DifferenceCase {
  float x;
  float previous;
  float scale;
  float expected;
};

// (x - previous)·scale rounded once, also where the difference is not
// exact in double or in x87 extended precision: 3·(1 + 2^-23 - 2^-80) lies
// just below a midpoint, which the difference rounded first would reach.
TEST(FloatRoutines, DifferenceRoundsTheExactValueOnce) {
  const float inf = std::numeric_limits<float>::infinity();
  const float invalid = std::bit_cast<float>(0xffc00000u);
  const std::vector<DifferenceCase> cases = {
      {1.0f + 0x1p-23f, 0x1p-80f, 3.0f, 3.0f + 0x1p-22f},
      {1.0f + 0x1p-23f, -0x1p-80f, 3.0f, 3.0f + 0x1p-21f},
      {6.0f, 3.0f, 10.0f, 30.0f},
      {3e38f, -3e38f, 1.0f, inf},
      {0x1p-149f, 0.0f, 0x1p-1f, 0.0f},  // half the smallest subnormal: to even
      {5.0f, 5.0f, -2.0f, -0.0f},        // a zero signed as the product
      {7.0f, 2.0f, 0.0f, 0.0f},
      {inf, 1.0f, 2.0f, inf},
      {inf, inf, 1.0f, invalid},
      {1.0f, 2.0f, inf, -inf},
      {3.0f, 3.0f, inf, invalid},
  };
  for (const DifferenceCase& c : cases) {
    SCOPED_TRACE("(" + Hex(c.x) + " - " + Hex(c.previous) + ") * " + Hex(c.scale));
    EXPECT_EQ(Hex(expr::FloatDifference(c.x, c.previous, c.scale)), Hex(c.expected));
  }
}

}  // namespace
