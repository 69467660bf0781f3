// Internal to the signal evaluator: how a sample loop reads an operand.
//
// Two small value types with the same call form, so that the loops are
// templates over the operand's kind and pay nothing per sample for the
// choice. HostSamples reads the host on every call (one ReadSignalDotR per
// sample) and scales by a factor fetched once by the caller; StoredSamples
// reads a computed item's array, which must hold every index asked for.
// Both also Fill a buffer with a run of values (before the factor), for the
// loops that take a run at a time.
// A host operand given a ReadingBlock reads its readings a run at a time
// through the host's block read instead (the loops read in increasing
// order, so each run is read once), with the same values.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "signals/SignalItem.h"
#include "plugin/Quandle.h"

namespace signals {

// The readings of one host operand in one loop, a run at a time.
inline constexpr std::int32_t kReadingRun = 256;
struct ReadingBlock {
  ReadingBlock(ReadSignalBlockRFunction blockRead, std::int32_t loopLength)
      : read(blockRead), end(loopLength) {}
  ReadSignalBlockRFunction read;  // the host's block read, not null
  std::int32_t end;               // the loop's length: nothing past it is read
  std::int32_t first = 0;
  std::int32_t count = 0;
  double readings[kReadingRun];  // readings first .. first+count-1
};

struct HostSamples {
  QSignal signal;
  double factor;
  ReadingBlock* block = nullptr;  // null: one ReadSignalDotR per sample
  // buffer[j] := the reading of sample first + j, for j < m (m <= kReadingRun):
  // through the block read where there is one; returns the factor.
  double Fill(double* buffer, std::int32_t first, std::int32_t m) const {
    if (block != nullptr) {
      block->read(signal, first, m, buffer);
    } else {
      for (std::int32_t j = 0; j < m; ++j) buffer[j] = ReadSignalDotR(signal, first + j);
    }
    return factor;
  }
  double operator()(std::int32_t i) const {
    if (block == nullptr) return ReadSignalDotR(signal, i) * factor;
    if (static_cast<std::uint32_t>(i - block->first) >= static_cast<std::uint32_t>(block->count))
        [[unlikely]]
      Refill(i);
    return block->readings[i - block->first] * factor;
  }

 private:
  [[gnu::noinline]] void Refill(std::int32_t i) const {
    block->first = i;
    block->count = i < block->end ? std::min(kReadingRun, block->end - i) : 1;
    block->read(signal, i, block->count, block->readings);
  }
};

// A host operand's samples for a loop of n samples: a run at a time through
// blockRead where the host has one (not null) and the loop reads every
// sample (a dividend of "/" is read only where its divisor is not zero, so
// it is read one sample at a time); storage holds the run.
inline HostSamples HostSource(ReadSignalBlockRFunction blockRead, QSignal signal, double factor,
                              std::int32_t n, bool readsEverySample,
                              std::optional<ReadingBlock>& storage) {
  if (blockRead == nullptr || !readsEverySample) return HostSamples{signal, factor};
  storage.emplace(blockRead, n);
  return HostSamples{signal, factor, &*storage};
}

// A value as a computed item stores it: rounded to float, a NaN as the one
// NaN (kStoredNaNBits, signals/SignalItem.h).
inline float StoredSample(double v) {
  const auto y = static_cast<float>(v);
  return y == y ? y : std::bit_cast<float>(kStoredNaNBits);
}

// out[0..n-1] with every NaN made the one NaN: after a run of a loop that
// stores plainly rounded values and raises nothing, a pass the compiler
// vectorises over what is still in the cache, instead of a test in the loop
// (one that calls the host for every sample is bound by its branches, and a
// test there costs).
inline void StoreNaNsAsOne(float* out, std::int32_t n) {
  const float one = std::bit_cast<float>(kStoredNaNBits);
  for (std::int32_t i = 0; i < n; ++i) out[i] = out[i] == out[i] ? out[i] : one;
}

// A divisor counts as zero when it equals 0.0 or is not a number.
inline bool IsZeroDivisor(double d) { return d == 0.0 || std::isnan(d); }

template <char Op>
inline double Apply(double a, double b) {
  if constexpr (Op == '+') return a + b;
  else if constexpr (Op == '-') return a - b;
  else if constexpr (Op == '*') return a * b;
  else return a / b;
}

// The errors of a sample under the choice "report": a zero divisor at sample
// i (EDivByZero), an invalid value of the function code (EOverflow).
[[noreturn]] void ThrowZeroDivisor(std::int32_t i);
[[noreturn]] void ThrowInvalidArgument(std::uint8_t code);

struct StoredSamples {
  const float* samples;
  double operator()(std::int32_t i) const { return samples[i]; }
  double Fill(double* buffer, std::int32_t first, std::int32_t m) const {
    for (std::int32_t j = 0; j < m; ++j) buffer[j] = samples[first + j];
    return 1.0;
  }
};

// Whether an operand's values come a run at a time at no extra cost: stored
// samples, and a host operand through the block read. A loop over host
// operands read one ReadSignalDotR at a time reads them sample by sample,
// all operands in turn (faster than a run of calls on one operand).
inline bool ReadsByRuns(const StoredSamples&) { return true; }
inline bool ReadsByRuns(const HostSamples& operand) { return operand.block != nullptr; }

}  // namespace signals
