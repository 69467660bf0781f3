// MinMaxPyramid: what a plot needs to draw a long signal fast. Built once per
// signal, it keeps the samples (as floats) and the minimum and maximum of
// every block of 8, 16, 32, ... samples. Columns() then answers "the smallest
// and largest value in each of W equal slices of a sample range" by visiting
// at most about 2·W + 2 entries of the level whose blocks are no longer than a
// slice, or, zoomed in to at most 8 samples a slice, the samples themselves:
// a redraw costs O(W), whatever the recording's length.
//
// A block's entry goes to the slice that holds the block's first sample, so a
// slice edge can be off by part of one block; the samples of a slice are never
// lost. RangeOf answers the exact range of any sample range by visiting at
// most two entries per level and 14 samples at its ends: O(log n). NaN samples
// are left out of minima and maxima; a slice of only NaN samples (or none) is
// empty. Memory: the samples plus half as many entries
// again. Immutable once built; not thread-safe to build.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "support/Readings.h"

namespace hostsession {

class MinMaxPyramid {
 public:
  struct Range {
    float min = 0;
    float max = 0;
    bool empty = true;
    void Add(float lo, float hi);
    void Add(const Range& other) {
      if (!other.empty) Add(other.min, other.max);
    }
  };

  static constexpr std::size_t kBaseBlock = 8;

  MinMaxPyramid() = default;
  explicit MinMaxPyramid(std::span<const float> samples);
  explicit MinMaxPyramid(const support::Readings& samples);

  std::size_t Size() const { return samples_.size(); }
  float Sample(std::size_t i) const { return samples_[i]; }
  std::span<const float> Samples() const { return samples_; }
  // Minimum and maximum of every sample.
  Range Whole() const { return whole_; }

  // out[c] := the range of slice c of [first, last) cut into columns equal
  // slices (first and last are clamped into the signal). Returns how many
  // samples or entries it visited.
  std::size_t Columns(std::size_t first, std::size_t last, std::size_t columns,
                      std::vector<Range>& out) const;
  // The range of the samples [first, last), exactly (clamped into the signal).
  Range RangeOf(std::size_t first, std::size_t last) const;

 private:
  void Build();

  std::vector<float> samples_;
  // levels_[k]: blocks of kBaseBlock << k samples.
  std::vector<std::vector<Range>> levels_;
  Range whole_;
};

}  // namespace hostsession
