// Helpers of the recording tests: sample paths, a scratch folder, and
// comparisons of recordings that treat NaN as equal to NaN.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/recordings/Recording.h"

namespace recordings::testing {

// The recordings other tools wrote: $EVALON_RECORDINGS, else the shared
// folder beside the checkout. A clone without it skips the tests that read
// them, unless EVALON_REQUIRE_RECORDINGS is set (CI), which fails them.
inline std::filesystem::path PeerRecordings() {
  if (const char* dir = std::getenv("EVALON_RECORDINGS"); dir != nullptr && *dir != '\0')
    return dir;
  return std::filesystem::path(EVALON_SHARED_DIR) / "recordings";
}

inline bool PeerRecordingsRequired() {
  const char* required = std::getenv("EVALON_REQUIRE_RECORDINGS");
  return required != nullptr && *required != '\0' && std::string(required) != "0";
}

// At the start of a test that reads peer recordings.
#define EVALON_NEEDS_PEER_RECORDINGS()                                                    \
  do {                                                                                    \
    const std::filesystem::path peer_ = ::recordings::testing::PeerRecordings();          \
    std::error_code ec_;                                                                  \
    if (!std::filesystem::is_directory(peer_, ec_)) {                                     \
      if (::recordings::testing::PeerRecordingsRequired())                                \
        FAIL() << "no peer recordings in " << peer_.string()                              \
               << " (EVALON_REQUIRE_RECORDINGS is set)";                                  \
      GTEST_SKIP() << "no peer recordings in " << peer_.string()                          \
                   << " (set EVALON_RECORDINGS to their folder)";                         \
    }                                                                                     \
  } while (false)

inline std::filesystem::path Sample(const std::string& relative) {
  return PeerRecordings() / relative;
}

// A fresh folder for one test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("evalon-recordings-" + std::string(info->test_suite_name()) + "-" + info->name() +
             "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline bool SameSample(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The same at 15 significant digits (NaN with NaN): what a text format keeps
// of a channel's values.
inline bool SameAtFifteenDigits(double a, double b) {
  if (a == b || std::isnan(a) || std::isnan(b)) return SameSample(a, b);
  char x[32], y[32];
  std::snprintf(x, sizeof x, "%.15g", a);
  std::snprintf(y, sizeof y, "%.15g", b);
  return std::string(x) == y;
}

// Every value of every scale equal (NaN with NaN); names, units, types too.
inline void ExpectSameValues(const Recording& expected, const Recording& actual,
                             double relative = 0) {
  ASSERT_EQ(expected.signals.size(), actual.signals.size());
  ASSERT_EQ(expected.Length(), actual.Length());
  for (std::size_t k = 0; k < expected.signals.size(); ++k) {
    const Signal& e = expected.signals[k];
    const Signal& a = actual.signals[k];
    SCOPED_TRACE("signal " + std::to_string(k + 1) + " " + e.shortName);
    EXPECT_EQ(e.shortName, a.shortName);
    EXPECT_EQ(e.unit, a.unit);
    EXPECT_EQ(e.type, a.type);
    for (int scale = 0; scale < 3; ++scale) {
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < e.raw.size(); ++i) {
        const double x = e.Value(i, scale), y = a.Value(i, scale);
        const bool same = relative == 0 ? SameSample(x, y)
                                        : SameSample(x, y) ||
                                              std::fabs(x - y) <= relative * std::fabs(x);
        if (!same && wrong++ < 3)
          ADD_FAILURE() << "scale " << scale << " sample " << i << ": " << x << " != " << y;
      }
    }
  }
}

}  // namespace recordings::testing
