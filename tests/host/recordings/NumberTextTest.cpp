// Number texts of the writers: the shortest text that reads back as the
// same double (or float), whole numbers as integers, -0 as 0.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "host/recordings/NumberText.h"

namespace recordings {
namespace {

std::string Float(float v) {
  std::string s;
  AppendFloat(s, v);
  return s;
}

std::string Value(double v) {
  std::string s;
  AppendValue(s, v);
  return s;
}

TEST(NumberText, ShortestFormsWholeNumbersAsIntegersAndNoNegativeZero) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},          {-0.0, "0"},           {0.5, "0.5"},
      {-99999.5, "-99999.5"}, {100000, "100000"},    {-100000, "-100000"},
      {1e15, "1000000000000000"}, {9007199254740991.0, "9007199254740991"},
      {9007199254740992.0, "9007199254740992"},  // 2^53: the shortest form, exact
      {1e20, "1e+20"},     {0.1, "0.1"},          {static_cast<double>(-62.37f), "-62.369998931884766"},
      {1e300, "1e+300"},   {std::nan(""), "nan"}, {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NumberText(c.value), c.text);
    double back = 0;
    if (std::isfinite(c.value)) {
      ASSERT_NE(ParseNumber(NumberText(c.value), back), NumberKind::kInvalid);
      EXPECT_EQ(back, c.value);
    }
  }
  for (int i = -100001; i <= 100001; i += 7) ASSERT_EQ(NumberText(i), std::to_string(i));
}

// Samples of 32 bits: the shortest text of the float, no double noise.
TEST(NumberText, FloatsAsTheShortestTextOfTheFloat) {
  EXPECT_EQ(Float(-62.37f), "-62.37");
  EXPECT_EQ(Float(-0.0f), "0");
  EXPECT_EQ(Float(16777216.0f), "16777216");
  EXPECT_EQ(Float(3.4028235e38f), "3.4028235e+38");
  EXPECT_EQ(Float(1e-45f), "1e-45");
  for (float v : {-62.37f, 0.1f, 1.0f / 3, 2.8096931f, 1e-45f, 3.4028235e38f, -1234.5678f}) {
    double back = 0;
    ASSERT_NE(ParseNumber(Float(v), back), NumberKind::kInvalid);
    EXPECT_EQ(static_cast<float>(back), v) << Float(v);
  }
}

// A channel's values (readings times factors): 15 significant digits, so the
// product's rounding noise goes and what the reading says stays.
TEST(NumberText, ChannelValuesAtFifteenDigits) {
  EXPECT_EQ(Value(0.01 * -6237), "-62.37");
  EXPECT_EQ(Value(0.1 + 0.2), "0.3");
  EXPECT_EQ(Value(-0.0), "0");
  EXPECT_EQ(Value(3 * 100000.0), "300000");
  EXPECT_EQ(Value(1e300), "1e+300");
  EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()), "nan");
  // A 32-bit reading times a factor keeps every digit the reading has.
  EXPECT_EQ(Value(2147483647 * 0.001), "2147483.647");
  EXPECT_EQ(Value(-2147483647 * 1e-9), "-2.147483647");
  EXPECT_EQ(Value(1.0 / 3), "0.333333333333333");
  // The ends of the range read back, within it: the largest double's 15 digits
  // would round past it.
  using limits = std::numeric_limits<double>;
  for (double v : {limits::max(), -limits::max(), std::nextafter(limits::max(), 0.0),
                   1.79769313486231e308, limits::min(), limits::denorm_min(),
                   -limits::denorm_min()}) {
    double back = 0;
    ASSERT_NE(ParseNumber(Value(v), back), NumberKind::kInvalid) << Value(v);
    EXPECT_LE(std::fabs(back - v), 5e-15 * std::fabs(v)) << Value(v);
  }
}

}  // namespace
}  // namespace recordings
