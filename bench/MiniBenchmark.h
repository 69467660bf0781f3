// A small timing harness with the part of Google Benchmark's interface the
// signal benchmark uses, for builds that have no Google Benchmark (Debian
// packages none for MinGW-w64). Included through bench/Benchmark.h.
//
// It measures as Google Benchmark does: each benchmark's iterations are
// raised until one run of them lasts the minimum time (0.5 s), the wall time
// per iteration is the result, and with repetitions the median, mean and
// standard deviation of the runs are reported. It understands the flags
// scripts/bench passes (--benchmark_filter, _out, _out_format=json,
// _repetitions, _report_aggregates_only, _min_time; _counters_tabular is
// accepted and ignored) and writes the same JSON (name, run_name, run_type,
// aggregate_name, iterations, real_time, cpu_time, time_unit, counters), so
// bench/summary.py reads either. cpu_time is the wall time here.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace benchmark {

using IterationCount = std::int64_t;

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

class Counter {
 public:
  enum Flags : std::uint32_t { kDefaults = 0, kIsRate = 1u << 0, kInvert = 1u << 31 };
  Counter(double value = 0.0, std::uint32_t flags = kDefaults) : value_(value), flags_(flags) {}
  // The figure reported for a run of the given seconds.
  double Reported(double seconds) const;

 private:
  double value_;
  std::uint32_t flags_;
};

class State {
 public:
  State(IterationCount iterations, std::int64_t arg) : iterations_(iterations), arg_(arg) {}

  class Iterator {
   public:
    // What `for (auto _ : state)` names: nothing to use.
    struct [[maybe_unused]] Value {};
    explicit Iterator(State* state, IterationCount left) : state_(state), left_(left) {}
    Value operator*() const { return {}; }
    Iterator& operator++() {
      --left_;
      return *this;
    }
    bool operator!=(const Iterator&) {
      if (left_ > 0) return true;
      state_->Stop();
      return false;
    }

   private:
    State* state_;
    IterationCount left_;
  };
  Iterator begin() {
    start_ = std::chrono::steady_clock::now();
    return Iterator(this, skipped_ ? 0 : iterations_);
  }
  Iterator end() { return Iterator(this, 0); }

  std::int64_t range(std::size_t) const { return arg_; }
  IterationCount iterations() const { return iterations_; }
  void SkipWithError(const std::string& message) {
    skipped_ = true;
    error_ = message;
  }
  void SetItemsProcessed(std::int64_t) {}
  void SetBytesProcessed(std::int64_t) {}

  std::map<std::string, Counter> counters;

  bool skipped() const { return skipped_; }
  const std::string& error() const { return error_; }
  double seconds() const { return seconds_; }

 private:
  void Stop() {
    if (!stopped_) seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    stopped_ = true;
  }

  IterationCount iterations_;
  std::int64_t arg_;
  bool skipped_ = false;
  bool stopped_ = false;
  std::string error_;
  std::chrono::steady_clock::time_point start_{};
  double seconds_ = 0.0;
};

class Benchmark {
 public:
  Benchmark(std::string name, std::function<void(State&)> body) : name_(std::move(name)), body_(std::move(body)) {}
  Benchmark* Arg(std::int64_t arg) {
    arg_ = arg;
    hasArg_ = true;
    return this;
  }
  Benchmark* Unit(TimeUnit unit) {
    unit_ = unit;
    return this;
  }
  Benchmark* UseRealTime() {
    realTime_ = true;
    return this;
  }

  // The name as reported: name[/arg][/real_time].
  std::string RunName() const;
  std::int64_t arg() const { return arg_; }
  TimeUnit unit() const { return unit_; }
  void Run(State& state) const { body_(state); }

 private:
  std::string name_;
  std::function<void(State&)> body_;
  std::int64_t arg_ = 0;
  bool hasArg_ = false;
  bool realTime_ = false;
  TimeUnit unit_ = kNanosecond;
};

Benchmark* RegisterBenchmarkFunction(const std::string& name, std::function<void(State&)> body);

template <class Fn, class... Args>
Benchmark* RegisterBenchmark(const char* name, Fn fn, Args... args) {
  return RegisterBenchmarkFunction(name, [fn, args...](State& state) { fn(state, args...); });
}

template <class T>
inline void DoNotOptimize(T const& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

void Initialize(int* argc, char** argv);
bool ReportUnrecognizedArguments(int argc, char** argv);
void RunSpecifiedBenchmarks();
void Shutdown();

}  // namespace benchmark
