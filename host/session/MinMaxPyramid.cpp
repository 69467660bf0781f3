// The min/max pyramid of a signal.
#include "host/session/MinMaxPyramid.h"

#include <algorithm>
#include <cmath>

namespace hostsession {

// Merges samples into blocks and blocks into pairs, then answers range questions from the stored
// entries instead of from every sample. Both constructors fill samples_ and end in Build, which
// sets levels_ and whole_; the queries only read them. All merging goes through Range::Add: it
// skips a pair holding a NaN, and the first real pair replaces the initial zeros, so the minimum
// of 5 and 7 is 5 and not 0.
void MinMaxPyramid::Range::Add(float lo, float hi) {
  if (std::isnan(lo) || std::isnan(hi)) return;
  if (empty) {
    min = lo;
    max = hi;
    empty = false;
    return;
  }
  min = std::min(min, lo);
  max = std::max(max, hi);
}

MinMaxPyramid::MinMaxPyramid(const support::Readings& samples) : samples_(samples.size()) {
  samples.ForEachBlock([this](std::size_t first, const double* block, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) samples_[first + i] = static_cast<float>(block[i]);
  });
  Build();
}

MinMaxPyramid::MinMaxPyramid(std::span<const float> samples) : samples_(samples.begin(), samples.end()) {
  Build();
}

void MinMaxPyramid::Build() {
  // Rounded up so that a short last block gets an entry: 20 samples make 3 blocks, and the levels
  // above hold 2 and 1.
  std::vector<Range> level((samples_.size() + kBaseBlock - 1) / kBaseBlock);
  for (std::size_t i = 0; i < samples_.size(); ++i) level[i / kBaseBlock].Add(samples_[i], samples_[i]);
  while (level.size() > 1) {
    std::vector<Range> next((level.size() + 1) / 2);
    for (std::size_t j = 0; j < level.size(); ++j) next[j / 2].Add(level[j]);
    levels_.push_back(std::move(level));
    level = std::move(next);
  }
  // The loop ends with one entry, which covers the whole signal, or with none for an empty signal,
  // whose whole_ stays empty.
  if (!level.empty()) whole_ = level.front();
  levels_.push_back(std::move(level));
}

std::size_t MinMaxPyramid::Columns(std::size_t first, std::size_t last, std::size_t columns,
                                   std::vector<Range>& out) const {
  out.assign(columns, Range{});
  last = std::min(last, samples_.size());
  if (columns == 0 || first >= last) return 0;
  const double perColumn = static_cast<double>(last - first) / static_cast<double>(columns);
  auto columnOf = [&](std::size_t sample) {
    // The first block may begin before first; the unsigned difference would wrap, so such a block
    // goes to slice 0.
    const double c = static_cast<double>(sample > first ? sample - first : 0) / perColumn;
    // Rounding in the division could yield columns itself, one past the last slice.
    return std::min(static_cast<std::size_t>(c), columns - 1);
  };

  if (perColumn <= static_cast<double>(kBaseBlock)) {
    for (std::size_t i = first; i < last; ++i) out[columnOf(i)].Add(samples_[i], samples_[i]);
    return last - first;
  }
  // The coarsest level whose blocks still fit in one slice.
  std::size_t k = 0;
  while (k + 1 < levels_.size() && static_cast<double>(kBaseBlock << (k + 1)) <= perColumn) ++k;
  // With 100 samples a slice, k stops at 3: blocks of 64 fit and blocks of 128 do not.
  const std::size_t block = kBaseBlock << k;
  const std::vector<Range>& level = levels_[k];
  const std::size_t from = first / block;
  const std::size_t to = std::min((last + block - 1) / block, level.size());
  for (std::size_t j = from; j < to; ++j) out[columnOf(j * block)].Add(level[j]);
  return to - from;
}

MinMaxPyramid::Range MinMaxPyramid::RangeOf(std::size_t first, std::size_t last) const {
  Range range;
  last = std::min(last, samples_.size());
  if (first >= last) return range;
  // The samples before the first whole block and after the last one.
  const std::size_t head = std::min(last, (first + kBaseBlock - 1) / kBaseBlock * kBaseBlock);
  // For samples 3 to 30, head is 8 and tail 24. For 3 to 6 both become 6, so the first loop takes
  // everything and no sample is counted twice.
  const std::size_t tail = std::max(head, last / kBaseBlock * kBaseBlock);
  for (std::size_t i = first; i < head; ++i) range.Add(samples_[i], samples_[i]);
  for (std::size_t i = tail; i < last; ++i) range.Add(samples_[i], samples_[i]);
  // The whole blocks between, climbing a level whenever a pair is complete.
  std::size_t lo = head / kBaseBlock, hi = tail / kBaseBlock;
  for (std::size_t k = 0; lo < hi && k < levels_.size(); ++k) {
    const std::vector<Range>& level = levels_[k];
    // An odd lo is the right half of a pair whose left half lies outside the range, so it is taken
    // now; an odd hi likewise leaves a lone left half. Blocks 1 and 2 (lo 1, hi 3) are both taken
    // here, and the loop ends.
    if (lo & 1U) range.Add(level[lo++]);
    if (hi & 1U) range.Add(level[--hi]);
    lo /= 2;
    hi /= 2;
  }
  return range;
}

}  // namespace hostsession
