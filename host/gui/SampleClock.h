// SampleClock: where the samples of a recording stand on the time axis.
// Evenly sampled, sample i is at i * step (step: the sampling period, or 1
// without a frequency, when the axis counts samples); unevenly sampled, at
// the time recorded for it (ascending seconds), so that the plot shows the
// recording's own time, its gaps included. Lookups by time cost O(1) evenly
// and O(log n) unevenly. Copies share the recorded times. A clock may be
// shifted by an offset (another recording's samples on this one's axis).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace hostgui {

class SampleClock {
 public:
  SampleClock() = default;
  SampleClock(double step, std::size_t count) : step_(step > 0 ? step : 1.0), count_(count) {}
  // times: one per sample, never decreasing.
  SampleClock(double step, std::shared_ptr<const std::vector<double>> times)
      : step_(step > 0 ? step : 1.0), count_(times ? times->size() : 0), times_(std::move(times)) {}

  std::size_t Count() const { return count_; }
  bool Uneven() const { return times_ != nullptr; }
  // The typical distance between samples (the median's, unevenly).
  double Step() const { return step_; }
  double KeyOf(std::size_t sample) const {
    return offset_ + (times_ ? (*times_)[sample] : static_cast<double>(sample) * step_);
  }
  // The same samples, offset seconds later (the offset replaces any before).
  SampleClock Shifted(double offset) const {
    SampleClock shifted = *this;
    shifted.offset_ = offset;
    return shifted;
  }
  double First() const { return count_ > 0 ? KeyOf(0) : 0; }
  double Last() const { return count_ > 0 ? KeyOf(count_ - 1) : 0; }
  // The first sample at or after key (Count() when there is none).
  std::size_t AtOrAfter(double key) const;
  // The sample nearest to key (0 without samples).
  std::size_t Nearest(double key) const;

 private:
  double step_ = 1.0;
  std::size_t count_ = 0;
  std::shared_ptr<const std::vector<double>> times_;
  double offset_ = 0;
};

}  // namespace hostgui
