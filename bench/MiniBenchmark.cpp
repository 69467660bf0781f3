// The small timing harness (bench/MiniBenchmark.h).
#include "bench/MiniBenchmark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <string_view>
#include <vector>

namespace benchmark {

namespace {

// Runs registered benchmarks and reports their wall times on the console and, on request, as JSON.
// Initialize fills one shared set of options from the command line, and registration fills one
// shared list, which RunSpecifiedBenchmarks walks in order. For each name the filter accepts,
// RowsOf has Measure repeat the body until a run is long enough, then turns the runs into rows,
// with aggregates when there are several repetitions. Options have to be parsed before the run,
// and Shutdown comes last because it empties the list.
struct Options {
  std::string filter = ".";
  std::string out;
  double minTime = 0.5;
  int repetitions = 1;
  bool aggregatesOnly = false;
};

Options& Flags() {
  static Options options;
  return options;
}

// Held by pointer so that a Benchmark keeps its address when the vector grows; callers go on
// configuring it through the pointer that registration returned.
std::vector<std::unique_ptr<Benchmark>>& Registered() {
  static std::vector<std::unique_ptr<Benchmark>> benchmarks;
  return benchmarks;
}

double UnitScale(TimeUnit unit) {
  switch (unit) {
    case kNanosecond: return 1e9;
    case kMicrosecond: return 1e6;
    case kMillisecond: return 1e3;
    case kSecond: break;
  }
  return 1.0;
}

const char* UnitName(TimeUnit unit) {
  switch (unit) {
    case kNanosecond: return "ns";
    case kMicrosecond: return "us";
    case kMillisecond: return "ms";
    case kSecond: break;
  }
  return "s";
}

// One run's figures: time per iteration in the benchmark's unit, counters.
struct Run {
  IterationCount iterations = 0;
  double time = 0.0;
  std::map<std::string, double> counters;
};

// Runs b with more iterations until one run lasts the minimum time.
bool Measure(const Benchmark& b, Run& run, std::string& error) {
  IterationCount iterations = 1;
  for (;;) {
    // A fresh State for each attempt, so that time and counters from a shorter run never leak into
    // the accepted one.
    State state(iterations, b.arg());
    b.Run(state);
    // Tested before the time: a body that skips ahead of its loop measures almost nothing and
    // would otherwise be retried with ever larger counts.
    if (state.skipped()) {
      error = state.error();
      return false;
    }
    const double seconds = state.seconds();
    // The iteration cap ends the search for a body too cheap to reach the minimum time.
    if (seconds >= Flags().minTime || iterations >= 1'000'000'000) {
      run.iterations = iterations;
      run.time = seconds / static_cast<double>(iterations) * UnitScale(b.unit());
      // Counters are resolved against the whole run's seconds, not the time per iteration.
      for (const auto& [name, counter] : state.counters) run.counters[name] = counter.Reported(seconds);
      return true;
    }
    // Google Benchmark's rule: aim at 1.4 times the minimum, at most 10
    // times as many iterations as the last run.
    const double multiplier = seconds <= 0.0 ? 10.0 : std::min(10.0, Flags().minTime * 1.4 / seconds);
    // The +1 guarantees progress when the product truncates back. With a minimum of 0.5 s, one
    // iteration taking 0.1 s gives a multiplier of 7 and so 7 iterations; one taking 0.49 s gives
    // about 1.43, which truncates to 1, and the maximum makes it 2.
    iterations = std::max(iterations + 1, static_cast<IterationCount>(static_cast<double>(iterations) * multiplier));
  }
}

// Takes a copy because it sorts; v must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
double Mean(const std::vector<double>& v) {
  double sum = 0.0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}
// Sample deviation, dividing by n - 1, hence the early return for fewer than two values. For 1 and
// 3 the mean is 2, the squares sum to 2, and the result is about 1.414.
double Deviation(const std::vector<double>& v) {
  if (v.size() < 2) return 0.0;
  const double mean = Mean(v);
  double sum = 0.0;
  for (double x : v) sum += (x - mean) * (x - mean);
  return std::sqrt(sum / static_cast<double>(v.size() - 1));
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// 17 significant digits let a finite double be read back exactly.
std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// A result row: one run, or an aggregate of the runs.
struct Row {
  std::string name, runName, runType, aggregate, unit, error;
  IterationCount iterations = 0;
  double time = 0.0;
  std::map<std::string, double> counters;
};

std::string Json(const Row& r) {
  std::string s = "    {\"name\": " + Quoted(r.name) + ", \"run_name\": " + Quoted(r.runName) +
                  ", \"run_type\": " + Quoted(r.runType);
  if (!r.aggregate.empty()) s += ", \"aggregate_name\": " + Quoted(r.aggregate);
  // An error row closes here, without iterations, times or counters.
  if (!r.error.empty()) return s + ", \"error_occurred\": true, \"error_message\": " + Quoted(r.error) + "}";
  s += ", \"iterations\": " + std::to_string(r.iterations) + ", \"real_time\": " + Number(r.time) +
       ", \"cpu_time\": " + Number(r.time) + ", \"time_unit\": " + Quoted(r.unit);
  for (const auto& [name, value] : r.counters) s += ", " + Quoted(name) + ": " + Number(value);
  return s + "}";
}

void Print(const Row& r) {
  if (!r.error.empty()) {
    std::printf("%-70s ERROR: %s\n", r.name.c_str(), r.error.c_str());
    return;
  }
  std::printf("%-70s %12.4g %-2s %10lld", r.name.c_str(), r.time, r.unit.c_str(),
              static_cast<long long>(r.iterations));
  for (const auto& [name, value] : r.counters) std::printf(" %s=%.4g", name.c_str(), value);
  std::printf("\n");
  std::fflush(stdout);
}

// The rows of one benchmark: its runs (unless only aggregates are asked
// for) and, with repetitions, their median, mean and deviation.
std::vector<Row> RowsOf(const Benchmark& b) {
  const std::string runName = b.RunName();
  std::vector<Row> rows;
  std::vector<Run> runs;
  const int reps = Flags().repetitions;
  for (int rep = 0; rep < reps; ++rep) {
    Run run;
    std::string error;
    // The first failure ends the remaining repetitions: rows already made are kept, the error row
    // follows, and no aggregates are computed.
    if (!Measure(b, run, error)) {
      rows.push_back(Row{runName, runName, "iteration", "", UnitName(b.unit()), error, 0, 0.0, {}});
      return rows;
    }
    runs.push_back(run);
    // A single repetition keeps its row even when only aggregates are asked for, since none would
    // follow it.
    if (reps == 1 || !Flags().aggregatesOnly)
      rows.push_back(Row{runName, runName, "iteration", "", UnitName(b.unit()), "", run.iterations, run.time,
                         run.counters});
  }
  if (reps == 1) return rows;
  const auto aggregate = [&](const char* what, double (*of)(const std::vector<double>&)) {
    Row row{runName + "_" + what, runName, "aggregate", what, UnitName(b.unit()), "", runs[0].iterations, 0.0, {}};
    std::vector<double> times;
    for (const Run& r : runs) times.push_back(r.time);
    row.time = of(times);
    for (const auto& counter : runs[0].counters) {
      std::vector<double> values;
      // Counter names come from the first run, and at() throws if another run lacks one, so a body
      // must set the same counters in every repetition.
      for (const Run& r : runs) values.push_back(r.counters.at(counter.first));
      row.counters[counter.first] = of(values);
    }
    rows.push_back(row);
  };
  aggregate("mean", Mean);
  // Wrapped because Median takes its vector by value and does not fit the function pointer type.
  aggregate("median", [](const std::vector<double>& v) { return Median(v); });
  aggregate("stddev", Deviation);
  return rows;
}

bool TakeFlag(std::string_view arg, std::string_view name, std::string& value) {
  // The size test demands at least one character after '=' and keeps the index in range. The '='
  // test separates flags sharing a prefix: for --benchmark_out_format=json the character after
  // --benchmark_out is '_', so that name does not match.
  if (arg.size() <= name.size() + 1 || arg.substr(0, name.size()) != name || arg[name.size()] != '=') return false;
  value = std::string(arg.substr(name.size() + 1));
  return true;
}

}  // namespace

double Counter::Reported(double seconds) const {
  double v = value_;
  // The rate is applied before the inversion: 100 with both flags over 0.5 s becomes 200, then
  // 0.005. Zero time or a zero value yields 0 instead of a division by zero.
  if ((flags_ & kIsRate) != 0) v = seconds > 0.0 ? v / seconds : 0.0;
  if ((flags_ & kInvert) != 0) v = v != 0.0 ? 1.0 / v : 0.0;
  return v;
}

std::string Benchmark::RunName() const {
  std::string name = name_;
  if (hasArg_) name += "/" + std::to_string(arg_);
  if (realTime_) name += "/real_time";
  return name;
}

Benchmark* RegisterBenchmarkFunction(const std::string& name, std::function<void(State&)> body) {
  Registered().push_back(std::make_unique<Benchmark>(name, std::move(body)));
  return Registered().back().get();
}

// Takes the flags it knows out of argv; the others stay for
// ReportUnrecognizedArguments.
void Initialize(int* argc, char** argv) {
  Options& o = Flags();
  // argv[0] stays in place; kept never passes i, so compacting in place overwrites no unread
  // argument.
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const std::string_view arg = argv[i];
    std::string value;
    if (TakeFlag(arg, "--benchmark_filter", value)) {
      o.filter = value;
    } else if (TakeFlag(arg, "--benchmark_out", value)) {
      o.out = value;
    } else if (TakeFlag(arg, "--benchmark_repetitions", value)) {
      // Text that is not a number parses as 0 and is raised to 1, so RowsOf always has a run.
      o.repetitions = std::max(1, std::atoi(value.c_str()));
    } else if (TakeFlag(arg, "--benchmark_min_time", value)) {
      o.minTime = std::atof(value.c_str());
    } else if (TakeFlag(arg, "--benchmark_report_aggregates_only", value)) {
      o.aggregatesOnly = value == "true" || value == "1";
    } else if (TakeFlag(arg, "--benchmark_out_format", value) ||
               TakeFlag(arg, "--benchmark_counters_tabular", value)) {
      // JSON is the only file format; the console has one layout.
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
}

bool ReportUnrecognizedArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::fprintf(stderr, "%s: unrecognized argument '%s'\n", argv[0], argv[i]);
  return argc > 1;
}

void RunSpecifiedBenchmarks() {
  const std::regex filter(Flags().filter);
  std::vector<Row> all;
  for (const auto& b : Registered()) {
    // A search, not a full match: the pattern may hit any part of the name, including the argument
    // and /real_time suffixes.
    if (!std::regex_search(b->RunName(), filter)) continue;
    for (const Row& row : RowsOf(*b)) {
      Print(row);
      all.push_back(row);
    }
  }
  // The file is written only after every selected benchmark has finished.
  if (Flags().out.empty()) return;
  std::ofstream out(Flags().out);
  out << "{\n  \"context\": {\"library\": \"bench/MiniBenchmark\"},\n  \"benchmarks\": [\n";
  for (std::size_t i = 0; i < all.size(); ++i) out << Json(all[i]) << (i + 1 < all.size() ? ",\n" : "\n");
  out << "  ]\n}\n";
}

// Destroys the benchmarks, so pointers returned by registration dangle afterwards.
void Shutdown() { Registered().clear(); }

}  // namespace benchmark
