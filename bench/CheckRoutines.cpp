// bench_check_routines: the signal evaluator's functions and the block
// routines against the table's routines, bit for bit, over many arguments.
//
// The evaluator inlines some routines (and computes some transcendental ones
// through double first); this program proves on millions of arguments that
// every sample it stores equals what the table's correctly rounded routine,
// guarded as the evaluator guards it (a non-finite value gives 0.0), gives.
// Each block routine (expr/VectorFunctions.h) is proved the same way in
// every way this processor runs (scalar, and libmvec's 2, 4 and 8 lanes
// where they are offered), against the table's unguarded bits, NaNs
// included. Arguments: random bit patterns (every class of float: zeros,
// subnormals, NaNs, infinities, huge values) and runs of consecutive floats
// around 0.5, 1, 3 and 1000.
//
//   bench_check_routines [chunks]     (default 3 chunks of 2^22 per function)
//
// Exit status 0 when every bit agrees, 1 with the first difference printed.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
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
