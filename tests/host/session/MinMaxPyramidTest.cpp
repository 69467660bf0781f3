// The min/max pyramid behind the plots: every slice's range holds what its
// samples hold, and a query costs O(columns) whatever the signal's length.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "host/session/MinMaxPyramid.h"

namespace {

using hostsession::MinMaxPyramid;

// Compares what MinMaxPyramid reports with the samples it was built from, using seeded noise,
// constant data and short hand-written vectors. Columns takes a half-open sample range and a
// column count, fills the caller's vector with one range per column, and returns a count that the
// second test holds under a bound. The vector is reused between queries, so each query must
// replace what the last one left. The seed makes the noise repeat from run to run with the same
// library.
std::vector<double> Noise(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-100.0, 100.0);
  std::vector<double> samples(n);
  for (double& s : samples) s = value(random);
  return samples;
}

TEST(MinMaxPyramid, EverySliceCoversItsSamplesAndTheWholeRangeIsKept) {
  struct Case {
    std::size_t n, first, last, columns;
  };
  // 98877 samples in 640 columns do not divide evenly, and 14 samples in 40 columns leave more
  // columns than samples.
  const Case cases[] = {{1000, 0, 1000, 100},   {1000, 0, 1000, 7},    {100000, 123, 99000, 640},
                        {100000, 0, 100000, 1}, {4096, 0, 4096, 512},  {20, 3, 17, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " samples, [" + std::to_string(c.first) + ", " +
                 std::to_string(c.last) + ") in " + std::to_string(c.columns));
    const std::vector<double> samples = Noise(c.n, static_cast<unsigned>(c.n + c.columns));
    const MinMaxPyramid pyramid(samples);
    std::vector<MinMaxPyramid::Range> out;
    pyramid.Columns(c.first, c.last, c.columns, out);
    ASSERT_EQ(out.size(), c.columns);
    // Each sample lies inside the range of the slice it belongs to (or the
    // neighbour a block straddling the edge went to).
    const double per = static_cast<double>(c.last - c.first) / static_cast<double>(c.columns);
    MinMaxPyramid::Range all;
    for (const auto& r : out) all.Add(r);
    for (std::size_t i = c.first; i < c.last; ++i) {
      // With 14 samples in 40 columns per is 0.35, so sample 16 gives 13 / 0.35 = 37.1 and belongs
      // to column 37. The cap keeps a quotient rounded up to the column count inside the vector.
      const auto col = std::min(static_cast<std::size_t>(static_cast<double>(i - c.first) / per), c.columns - 1);
      // Narrowed first, so that a bound rounded to float is not missed by the rounding of the
      // double.
      const auto v = static_cast<float>(samples[i]);
      bool inside = false;
      // Column 0 has no left neighbour: col - 1 would wrap around, the index being unsigned.
      for (std::size_t k = col == 0 ? 0 : col - 1; k <= std::min(col + 1, c.columns - 1); ++k)
        inside = inside || (!out[k].empty && out[k].min <= v && v <= out[k].max);
      ASSERT_TRUE(inside) << "sample " << i;
      ASSERT_LE(all.min, v);
      ASSERT_GE(all.max, v);
    }
  }
  const std::vector<double> ramp = {3, -2, 7, 1};
  const MinMaxPyramid small(ramp);
  EXPECT_EQ(small.Whole().min, -2.0f);
  EXPECT_EQ(small.Whole().max, 7.0f);
}

TEST(MinMaxPyramid, AQueryVisitsAboutTwoEntriesPerColumnWhateverTheLength) {
  const std::size_t columns = 800;
  // Zoomed in to at most a base block a column, the samples themselves.
  const std::size_t bound = std::max(2 * columns + 2, MinMaxPyramid::kBaseBlock * columns);
  for (const std::size_t n : {std::size_t{10'000}, std::size_t{1'000'000}, std::size_t{10'000'000}}) {
    SCOPED_TRACE(n);
    const MinMaxPyramid pyramid(std::vector<float>(n, 1.0f));
    std::vector<MinMaxPyramid::Range> out;
    EXPECT_LE(pyramid.Columns(0, n, columns, out), bound);
    EXPECT_LE(pyramid.Columns(n / 3, n / 3 + n / 2, columns, out), bound);
    // 2400 samples in 800 columns, three to a column: the zoomed-in end of the bound.
    EXPECT_LE(pyramid.Columns(n / 2, n / 2 + 3 * columns, columns, out), bound);
  }
}

TEST(MinMaxPyramid, NaNSamplesAreLeftOutAndEmptySlicesStayEmpty) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Four columns take two samples each: (NaN, NaN), (2, NaN), (-1, NaN), (NaN, NaN). The outer two
  // have nothing to show, the inner two hold one number each.
  const std::vector<double> samples = {nan, nan, 2, nan, -1, nan, nan, nan};
  const MinMaxPyramid pyramid(samples);
  std::vector<MinMaxPyramid::Range> out;
  pyramid.Columns(0, 8, 4, out);
  EXPECT_TRUE(out[0].empty);
  EXPECT_EQ(out[1].min, 2.0f);
  EXPECT_EQ(out[2].max, -1.0f);
  EXPECT_TRUE(out[3].empty);
  EXPECT_EQ(pyramid.Whole().min, -1.0f);
  // An empty slice. Columns 1 and 2 still hold numbers from the query before, so they must be
  // cleared too.
  pyramid.Columns(5, 5, 4, out);
  for (const auto& r : out) EXPECT_TRUE(r.empty);
}

}  // namespace
