// What a back-end's Sleep(0) does: give up the rest of the time slice, at a
// cost a long computation does not notice.
//
// The module's long loops pump messages every 256 samples and then call
// Sleep(0). On the platform that returns at once unless another thread is
// ready to run. Here the nearest call, sched_yield (std::this_thread::yield),
// enters the kernel every time, which costs about as much as a good part of
// a pass over a signal. The scheduler preempts a busy thread anyway; what the
// yield adds is a chance for other ready threads between time slices, and
// once a millisecond gives them that: Yield() really yields only when the
// gate (platform/ClockGate.h) opens.
//
// One object per back-end; not thread-safe (back-ends run on one thread).
// Nothing here throws. Clock is the steady clock read (the Win32 back-end
// gives its own).
#pragma once

#include <chrono>
#include <thread>

#include "platform/ClockGate.h"

namespace platform {

template <typename Clock = std::chrono::steady_clock>
class BasicSliceYield {
 public:
  static constexpr unsigned kCallsPerClockCheck = BasicClockGate<Clock>::kCallsPerClockCheck;
  static constexpr std::chrono::microseconds kInterval{1000};

  void Yield() {
    if (gate_.Pass()) std::this_thread::yield();
  }

  // How often Yield() really gave up the thread (for tests of the gate).
  unsigned long long Yields() const { return gate_.Passes(); }

 private:
  BasicClockGate<Clock> gate_{kInterval};
};

using SliceYield = BasicSliceYield<>;

}  // namespace platform
