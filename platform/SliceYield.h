// What a back-end's Sleep(0) does: give up the rest of the time slice, at a
// cost a long computation does not notice.
//
// The module's long loops pump messages every 256 samples and then call
// Sleep(0). On the platform that returns at once unless another thread is
// ready to run. Here the nearest call, sched_yield (std::this_thread::yield),
// enters the kernel every time, about 1 µs on the machines we run on: a third
// of a pass over a signal. The scheduler preempts a busy thread anyway; what
// the yield adds is a chance for other ready threads between time slices, and
// once a millisecond gives them that. So Yield() counts its calls, reads the
// steady clock only every kCallsPerClockCheck calls (a few ns each time), and
// really yields only when kInterval has passed since the last real yield.
// A call that does neither costs an increment and a compare.
//
// One object per back-end; not thread-safe (back-ends run on one thread).
// Nothing here throws. Clock is the steady clock read (the Win32 back-end
// gives its own).
#pragma once

#include <chrono>
#include <thread>

namespace platform {

template <typename Clock = std::chrono::steady_clock>
class BasicSliceYield {
 public:
  static constexpr unsigned kCallsPerClockCheck = 16;
  static constexpr std::chrono::microseconds kInterval{1000};

  void Yield() {
    if (++calls_ < kCallsPerClockCheck) return;
    calls_ = 0;
    const auto now = Clock::now();
    if (now - last_ < kInterval) return;
    last_ = now;
    ++yields_;
    std::this_thread::yield();
  }

  // How often Yield() really gave up the thread (for tests of the gate).
  unsigned long long Yields() const { return yields_; }

 private:
  unsigned calls_ = 0;
  typename Clock::time_point last_{};
  unsigned long long yields_ = 0;
};

using SliceYield = BasicSliceYield<>;

}  // namespace platform
