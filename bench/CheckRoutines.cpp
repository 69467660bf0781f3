// bench_check_routines: the signal evaluator's functions and the block
// routines against the table's routines, bit for bit, over many arguments.
//
// The evaluator inlines some routines (and computes some transcendental ones
// through double first); this program proves on millions of arguments that
// every sample it stores equals what the table's correctly rounded routine,
// guarded as the evaluator guards it (a non-finite value gives 0.0), gives.
// Each block routine (expr/VectorFunctions.h) is proved the same way in
// every way this processor runs (scalar, and the kernels' 2, 4 and 8 lanes
// in SSE2, AVX2 and AVX-512 where they are offered), against the table's
// unguarded bits, NaNs included. Arguments: random bit patterns (every class
// of float: zeros, subnormals, NaNs, infinities, huge values) and runs of
// consecutive floats around 0.5, 1, 3 and 1000.
//
// With --all, every one of the 2^32 float arguments in the kernels' range
// goes through each block routine in every way, against the table's bits
// (outside it every way calls the table's routine); and the kernels' doubles
// themselves are measured against the C library's long double routine (on
// glibc within an ulp of long double, 2^-11 of an ulp of double): the
// largest error, in ulp of double (2^-52 of the value), must stay under
// kErrorBound, well inside the 16 ulp the rounding check allows for.
//
//   bench_check_routines [chunks]     (default 3 chunks of 2^22 per function)
//   bench_check_routines --all [LN|EXP|SIN|COS]   (on half the machine's
//                                                  threads: minutes)
//
// Exit status 0 when every bit agrees, 1 with the first difference printed.
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "signals/EvalContext.h"
#include "signals/SignalParser.h"
#include "expr/Functions.h"
#include "expr/VectorFunctions.h"
#include "platform/Application.h"

namespace {

constexpr std::int32_t kChunk = 1 << 22;

std::vector<float> Arguments(int chunk, std::mt19937& generator) {
  std::vector<float> x(kChunk);
  if (chunk % 2 == 0) {
    for (float& v : x) v = std::bit_cast<float>(static_cast<std::uint32_t>(generator()));
    return x;
  }
  const float starts[] = {0.5f, 1.0f, 3.0f, 1000.0f};
  float v = starts[(chunk / 2) % 4] * (chunk % 4 == 1 ? 1.0f : -1.0f);
  for (float& e : x) {
    e = v;
    v = std::nextafter(v, 1e30f);
  }
  return x;
}

// What the table's routine gives over the run, guarded as the evaluator does.
std::vector<float> Reference(std::uint8_t code, const std::vector<float>& x, float frequency) {
  std::vector<float> y(x.size());
  expr::tFunctionState state;
  state.Acc = 0.0f;
  state.Scale = frequency;
  if (code == expr::kCodeDIF && !x.empty()) state.Acc = x[0];
  const expr::FunctionRoutine routine = expr::FunctionOf(code).Routine;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const float v = routine(x[i], &state);
    y[i] = std::isfinite(v) ? v : 0.0f;
  }
  return y;
}

std::vector<float> Evaluated(std::uint8_t code, const std::vector<float>& x, float frequency) {
  const QProcess p = quandle::CreateProcess(frequency, static_cast<std::int32_t>(x.size()));
  quandle::SignalSpec desc;
  desc.shortName = "A";
  desc.raw = std::vector<double>(x.begin(), x.end());
  quandle::AddSignal(p, desc);
  signals::tEvalContext context;
  platform::Application app;
  signals::MakeSignalOperands(context, p, &app);
  context.ErrorChoice = [] { return signals::kErrorChoiceZero; };
  support::Variant result;
  context.Evaluator->Parse(std::string(expr::FunctionOf(code).Name) + "(A)", result);
  const signals::SampleVector& samples = context.Item(result).Samples;
  std::vector<float> y(samples.begin(), samples.end());
  signals::ReleaseSignalOperands(context);
  quandle::DestroyProcess(p);
  return y;
}

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

std::string NameOf(std::uint8_t code) { return std::string(expr::FunctionOf(code).Name); }

// Every way of the block routine of code against the table's own bits.
bool CheckBlockRoutine(std::uint8_t code, int chunks) {
  std::mt19937 generator(code);
  const expr::FunctionRoutine routine = expr::FunctionOf(code).Routine;
  const auto best = static_cast<int>(expr::BestVectorIsa());
  for (int chunk = 0; chunk < chunks; ++chunk) {
    const std::vector<float> x = Arguments(chunk, generator);
    std::vector<float> want(x.size());
    expr::tFunctionState state;
    for (std::size_t i = 0; i < x.size(); ++i) want[i] = routine(x[i], &state);
    for (int way = 0; way <= best; ++way) {
      const auto isa = static_cast<expr::VectorIsa>(way);
      std::vector<float> got(x.size());
      expr::ApplyVectorRoutine(code, x.data(), got.data(), x.size(), isa);
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (Bits(want[i]) == Bits(got[i])) continue;
        std::printf("%s block (%s): argument %zu, x = %a: table %a, block %a\n", NameOf(code).c_str(),
                    expr::VectorIsaName(isa), i, static_cast<double>(x[i]), static_cast<double>(want[i]),
                    static_cast<double>(got[i]));
        return false;
      }
    }
  }
  for (int way = 0; way <= best; ++way)
    std::printf("%-7s block, %-6s %d x %d arguments: same bits\n", NameOf(code).c_str(),
                expr::VectorIsaName(static_cast<expr::VectorIsa>(way)), chunks, kChunk);
  return true;
}

// The bound the kernels' doubles must keep, in ulp of double.
constexpr double kErrorBound = 3.0;

long double Exact(std::uint8_t code, long double x) {
  switch (code) {
    case 11: return std::log(x);
    case 12: return std::exp(x);
    case 13: return std::sin(x);
    default: return std::cos(x);
  }
}

// What one chunk of arguments showed: the largest error of each way's
// kernel, where, and how many arguments it kept; or the first difference.
struct ChunkResult {
  std::vector<double> worst;
  std::vector<float> worstAt;
  std::vector<std::uint64_t> kept;  // arguments the kernel computes
  std::string difference;
};

// The arguments first .. first + kChunk - 1 (as bit patterns) that the
// kernels take (outside their range every way is the table's own call, a
// path the unit tests check), in every way, against the table.
ChunkResult CheckChunk(std::uint8_t code, std::uint32_t first, int best) {
  const expr::FunctionRoutine routine = expr::FunctionOf(code).Routine;
  const auto ways = static_cast<std::size_t>(best) + 1;
  ChunkResult r{std::vector<double>(ways, 0.0), std::vector<float>(ways, 0.0f),
                std::vector<std::uint64_t>(ways, 0), {}};
  std::vector<float> all(kChunk);
  for (std::int32_t i = 0; i < kChunk; ++i) all[i] = std::bit_cast<float>(first + static_cast<std::uint32_t>(i));
  std::vector<double> d(kChunk, std::nan(""));
  if (best >= 1) expr::VectorKernelDoubles(code, expr::VectorIsa::kSse2, all.data(), d.data(), all.size());
  std::vector<float> x;  // the arguments in the kernels' range
  for (std::int32_t i = 0; i < kChunk; ++i)
    if (!std::isnan(d[i])) x.push_back(all[i]);
  std::vector<float> got(x.size());
  std::vector<float> want(x.size());
  std::vector<long double> exact(x.size());
  expr::tFunctionState state;
  for (std::size_t i = 0; i < x.size(); ++i) {
    want[i] = routine(x[i], &state);
    exact[i] = Exact(code, x[i]);
  }
  for (std::size_t way = 0; way < ways; ++way) {
    const auto isa = static_cast<expr::VectorIsa>(way);
    expr::ApplyVectorRoutine(code, x.data(), got.data(), x.size(), isa);
    const std::size_t n = expr::VectorKernelDoubles(code, isa, x.data(), d.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (Bits(want[i]) != Bits(got[i])) {
        char text[160];
        std::snprintf(text, sizeof text, "%s block (%s): x = %a: table %a, block %a", NameOf(code).c_str(),
                      expr::VectorIsaName(isa), static_cast<double>(x[i]), static_cast<double>(want[i]),
                      static_cast<double>(got[i]));
        r.difference = text;
        return r;
      }
      if (i >= n || std::isnan(d[i])) continue;
      ++r.kept[way];
      const double error = exact[i] == 0.0L ? (d[i] == 0.0 ? 0.0 : std::numeric_limits<double>::infinity())
                                            : static_cast<double>(std::fabs((d[i] - exact[i]) / exact[i]) * 0x1p52L);
      if (error > r.worst[way]) {
        r.worst[way] = error;
        r.worstAt[way] = x[i];
      }
    }
  }
  return r;
}

// Every float argument through the block routine of code in every way: the
// table's bits, and the kernels' largest error. The chunks run on a few
// threads of this program (the module itself starts none).
bool CheckEveryArgument(std::uint8_t code, unsigned threads) {
  const int best = static_cast<int>(expr::BestVectorIsa());
  const auto ways = static_cast<std::size_t>(best) + 1;
  constexpr std::uint64_t kChunks = (std::uint64_t{1} << 32) / kChunk;
  std::vector<ChunkResult> results(kChunks);
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (std::uint64_t c; (c = next++) < kChunks;)
        results[c] = CheckChunk(code, static_cast<std::uint32_t>(c * kChunk), best);
    });
  for (std::thread& w : workers) w.join();
  std::vector<double> worst(ways, 0.0);
  std::vector<float> worstAt(ways, 0.0f);
  std::vector<std::uint64_t> kept(ways, 0);
  for (const ChunkResult& r : results) {
    if (!r.difference.empty()) {
      std::printf("%s\n", r.difference.c_str());
      return false;
    }
    for (std::size_t way = 0; way < ways; ++way) {
      kept[way] += r.kept[way];
      if (r.worst[way] > worst[way]) {
        worst[way] = r.worst[way];
        worstAt[way] = r.worstAt[way];
      }
    }
  }
  bool within = true;
  for (std::size_t way = 0; way < ways; ++way) {
    const char* name = expr::VectorIsaName(static_cast<expr::VectorIsa>(way));
    if (way == 0) {
      std::printf("%-7s block, %-6s every float argument in the kernels' range: same bits\n",
                  NameOf(code).c_str(), name);
      continue;
    }
    std::printf("%-7s block, %-6s every float argument in the kernels' range: same bits; the kernel "
                "computes %llu of them, within %.3f ulp (the largest at x = %a)\n",
                NameOf(code).c_str(), name, static_cast<unsigned long long>(kept[way]), worst[way],
                static_cast<double>(worstAt[way]));
    within = within && worst[way] < kErrorBound;
  }
  if (!within) std::printf("%s: a kernel errs by %g ulp or more\n", NameOf(code).c_str(), kErrorBound);
  std::fflush(stdout);
  return within;
}

bool Check(std::uint8_t code, int chunks) {
  std::mt19937 generator(code);
  const float frequency = 1000.0f;
  for (int chunk = 0; chunk < chunks; ++chunk) {
    const std::vector<float> x = Arguments(chunk, generator);
    const std::vector<float> want = Reference(code, x, frequency);
    const std::vector<float> got = Evaluated(code, x, frequency);
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (std::bit_cast<std::uint32_t>(want[i]) == std::bit_cast<std::uint32_t>(got[i])) continue;
      std::printf("%s: sample %zu, x = %a: table %a, evaluator %a\n",
                  std::string(expr::FunctionOf(code).Name).c_str(), i, static_cast<double>(x[i]),
                  static_cast<double>(want[i]), static_cast<double>(got[i]));
      return false;
    }
  }
  std::printf("%-7s %d x %d arguments: same bits\n", std::string(expr::FunctionOf(code).Name).c_str(),
              chunks, kChunk);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--all") {
    bool same = true;
    bool named = false;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency() / 2);
    for (std::uint8_t code = expr::kFirstFunctionCode; code <= expr::kLastFunctionCode; ++code) {
      if (!expr::HasVectorRoutine(code) || (argc > 2 && NameOf(code) != argv[2])) continue;
      named = true;
      same = CheckEveryArgument(code, threads) && same;
    }
    if (!named) {
      std::fprintf(stderr, "usage: bench_check_routines --all [LN|EXP|SIN|COS]\n");
      return 2;
    }
    return same ? 0 : 1;
  }
  int chunks = 3;
  if (argc > 1) {
    const std::string_view arg = argv[1];
    if (std::from_chars(arg.data(), arg.data() + arg.size(), chunks).ec != std::errc() || chunks < 1) {
      std::fprintf(stderr, "usage: bench_check_routines [chunks]\n");
      return 2;
    }
  }
  bench::Backend().SetRealSleep(false);
  bool same = true;
  for (std::uint8_t code = expr::kFirstFunctionCode; code <= expr::kLastFunctionCode; ++code)
    same = Check(code, chunks) && same;
  for (std::uint8_t code = expr::kFirstFunctionCode; code <= expr::kLastFunctionCode; ++code)
    if (expr::HasVectorRoutine(code)) same = CheckBlockRoutine(code, chunks) && same;
  return same ? 0 : 1;
}
