// A steady clock over the performance counter, for the Win32 back-end's
// pump and yield gates. std::chrono::steady_clock would do the same, but in
// a module that links the C++ runtime in it brings the thread library's
// clock functions along, and with them imports such as SetSystemTime that a
// formula module has no business with. Never fails, never throws.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/win32/WindowsApi.h"

namespace platform::win32 {

struct PerformanceClock {
  using rep = std::int64_t;
  using period = std::nano;
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<PerformanceClock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept {
    // Both are documented never to fail from Windows XP on.
    static const std::int64_t frequency = [] {
      LARGE_INTEGER f{};
      QueryPerformanceFrequency(&f);
      return f.QuadPart > 0 ? f.QuadPart : 1;
    }();
    LARGE_INTEGER ticks{};
    QueryPerformanceCounter(&ticks);
    const std::int64_t seconds = ticks.QuadPart / frequency;
    const std::int64_t rest = ticks.QuadPart % frequency;
    return time_point(duration(seconds * 1000000000 + rest * 1000000000 / frequency));
  }
};

}  // namespace platform::win32
