// A gate for a call made far more often than its work is needed (the message
// pump and Sleep(0) inside the module's long loops): it lets the work run at
// most once an interval, at a cost the caller does not notice. It counts its
// calls, reads the steady clock only every kCallsPerClockCheck calls, and
// opens when the interval has passed since it last opened. Open() makes the
// next call pass whatever the count and the clock say (a quit request that
// must be seen at once). Clock is the steady clock read (the Win32 back-end
// gives its own, platform/win32/PerformanceClock.h).
//
// One object per user; not thread-safe (back-ends run on one thread).
// Nothing here throws.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

template <typename Clock = std::chrono::steady_clock>
class BasicClockGate {
 public:
  static constexpr unsigned kCallsPerClockCheck = 16;

  // open: whether the first call passes (else the first clock check).
  explicit BasicClockGate(typename Clock::duration interval, bool open = false)
      : interval_(interval), open_(open) {}

  // Whether the work is due now; true counts as the gate's opening.
  bool Pass() {
    if (!open_) {
      if (++calls_ < kCallsPerClockCheck) return false;
      calls_ = 0;
      const auto now = Clock::now();
      if (now - last_ < interval_) return false;
      last_ = now;
    } else {
      open_ = false;
      calls_ = 0;
      last_ = Clock::now();
    }
    ++passes_;
    return true;
  }

  void Open() { open_ = true; }
  // The interval counts from now (the work took long).
  void Restart() { last_ = Clock::now(); }
  // How often the gate opened (for tests of it; no timing is read from it).
  std::uint64_t Passes() const { return passes_; }

 private:
  typename Clock::duration interval_;
  bool open_;
  unsigned calls_ = 0;
  typename Clock::time_point last_{};
  std::uint64_t passes_ = 0;
};

using ClockGate = BasicClockGate<>;

}  // namespace platform
