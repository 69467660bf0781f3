// Number texts of the writers: whole readings take a fast path that must
// give the very text of the shortest round-trip form.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "host/recordings/NumberText.h"

namespace recordings {
namespace {

std::string Shortest(double v) {
  char buffer[32];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, p);
}

TEST(NumberText, WholeNumbersGiveTheShortestFormsText) {
  for (int i = -100001; i <= 100001; ++i) {
    const double v = i;
    if (NumberText(v) != Shortest(v)) FAIL() << "at " << i << ": " << NumberText(v) << " against " << Shortest(v);
  }
  const double others[] = {-0.0, 0.5, -99999.5, 99999.00000000001, 1e5, -1e5, 1e15, 123456789,
                           9007199254740993.0, 1e300, std::numeric_limits<double>::denorm_min()};
  for (double v : others) {
    SCOPED_TRACE(v);
    EXPECT_EQ(NumberText(v), Shortest(v));
    double back = 0;
    ASSERT_NE(ParseNumber(NumberText(v), back), NumberKind::kInvalid);
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(NumberText(-0.0), "-0");
  EXPECT_EQ(NumberText(std::nan("")), "nan");
  EXPECT_EQ(NumberText(-std::numeric_limits<double>::infinity()), "-inf");
}

}  // namespace
}  // namespace recordings
