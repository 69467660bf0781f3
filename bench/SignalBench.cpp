// The signal evaluator against hand-written loops, in one run.
//
// The five expressions, and SIN, COS, EXP and LN alone; each runs these ways over the same process of the Quandle
// stand-in, at 1e5, 1e6 and 1e7 samples:
//   Eval/<name>       Parse on tSignalParserC, as the dialog runs it (the
//                     headless back-end's pump every 256th sample of a
//                     function, with real sleeping as the host has it),
//                     reading the host through its block read;
//   Eval16/<name>     the same over a host with only the 16 functions (no
//                     block read: one ReadSignalDotR per sample and operand);
//   EvalNoYield/<name> the same with the back-end's Sleep(0) only counted
//                     (no yield of the thread): the pump's own work;
//   EvalNoPump/<name> the same without an application to pump;
//   Base/<name>       the fair hand-written loop of the same semantics, as a
//                     host with only the 16 functions allows it: one pass
//                     per operation, one ReadSignalDotR per sample and host
//                     operand through libQuandle.so, PhizMashKoef times the
//                     unit's prefix once per operation and host operand
//                     (U1, U2, U3 in kV enter in V), double arithmetic stored
//                     as 32-bit floats, each function in the cheapest form
//                     that gives the table's bits (SQR in double, SQRT and
//                     INT in float, SIN through double sin with the check
//                     that it rounds as the table's, the table where it may
//                     not), a no-op pump call every 256th sample, and a new
//                     zeroed array for every operation on a host operand.
// Before timing, Eval checks that both give the same bits; a difference
// stops that benchmark with an error.
//
// The computed items of an iteration are dropped at its end (the baseline
// frees its arrays as well), so memory stays that of one evaluation; the
// allocator is set once (bench::UseSteadyHeap), so that arrays up to 32 MiB
// come back touched and a 1e7 result (40 MB) is fresh pages, on both sides.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/Benchmark.h"
#include "bench/BenchSupport.h"
#include "signals/EvalContext.h"
#include "signals/SignalParser.h"
#include "expr/FloatRounding.h"
#include "expr/Functions.h"
#include "expr/VectorFunctions.h"
#include "platform/Application.h"
#include "plugin/Quandle.h"
#include "support/Text1251.h"
#include "app/AppUtils.h"

namespace {

using bench::SignalProcess;
using Samples = std::vector<float>;

// The hand-written side.

[[gnu::noinline]] void NoPump() { benchmark::ClobberMemory(); }
void (*volatile noPump)() = NoPump;

// The scale factor times what the unit's prefix multiplies by: U1, U2, U3 are
// in kV and enter the operations in V.
double Factor(QSignal s) {
  const double prefix = std::strcmp(SgnEdIzm(s), "кВ"_w) == 0 ? 1e3 : 1.0;
  return PhizMashKoef(pWSignal2pWAnalogSignal(s), quandle::kPrimary) * prefix;
}
double Read(QSignal s, std::int32_t i, double k) { return ReadSignalDotR(s, i) * k; }

// The guard of a function value under the choice "result 0".
float Guard(float y) { return std::isfinite(y) ? y : 0.0f; }
void PumpAt(std::int32_t i) {
  if ((i & 255) == 0) noPump();
}

Samples BaseProduct(const SignalProcess& p) {  // U1*I1
  const std::int32_t n = p.records;
  Samples r(static_cast<std::size_t>(n));
  const double ku = Factor(p.U1);
  const double ki = Factor(p.I1);
  for (std::int32_t i = 0; i < n; ++i) r[i] = static_cast<float>(Read(p.U1, i, ku) * Read(p.I1, i, ki));
  return r;
}

void SquareInto(Samples& out, QSignal s, std::int32_t n) {
  const double k = Factor(s);
  for (std::int32_t i = 0; i < n; ++i) {
    const double x = static_cast<float>(Read(s, i, k));
    out[i] = Guard(static_cast<float>(x * x));  // exact in double
    PumpAt(i);
  }
}

Samples BaseMagnitude(const SignalProcess& p) {  // SQRT(SQR(U1)+SQR(U2))
  const std::int32_t n = p.records;
  Samples a(static_cast<std::size_t>(n));
  SquareInto(a, p.U1, n);
  Samples b(static_cast<std::size_t>(n));
  SquareInto(b, p.U2, n);
  for (std::int32_t i = 0; i < n; ++i)
    a[i] = static_cast<float>(static_cast<double>(a[i]) + static_cast<double>(b[i]));
  for (std::int32_t i = 0; i < n; ++i) {
    a[i] = Guard(std::sqrt(a[i]));  // correctly rounded in float
    PumpAt(i);
  }
  return a;
}

Samples BaseLinear(const SignalProcess& p) {  // (U1+U2)*2-U3/4
  const std::int32_t n = p.records;
  Samples a(static_cast<std::size_t>(n));
  const double k1 = Factor(p.U1);
  const double k2 = Factor(p.U2);
  for (std::int32_t i = 0; i < n; ++i) a[i] = static_cast<float>(Read(p.U1, i, k1) + Read(p.U2, i, k2));
  for (std::int32_t i = 0; i < n; ++i) a[i] = static_cast<float>(static_cast<double>(a[i]) * 2.0);
  Samples b(static_cast<std::size_t>(n));
  const double k3 = Factor(p.U3);
  for (std::int32_t i = 0; i < n; ++i) b[i] = static_cast<float>(Read(p.U3, i, k3) / 4.0);
  for (std::int32_t i = 0; i < n; ++i)
    a[i] = static_cast<float>(static_cast<double>(a[i]) - static_cast<double>(b[i]));
  return a;
}

// A function through double (the C library's routine): the table's bits
// where the double rounds clear of every boundary, the table's routine
// elsewhere.
template <std::uint8_t kCode>
float AsTable(float x) {
  const auto x2 = static_cast<double>(x);
  const double d = kCode == 11 ? std::log(x2) : kCode == 12 ? std::exp(x2) : kCode == 13 ? std::sin(x2) : std::cos(x2);
  const auto f = static_cast<float>(d);
  if (expr::RoundsClearly(d, f)) return f;
  expr::tFunctionState unused;
  return expr::FunctionOf(kCode).Routine(x, &unused);
}

// F(s) for a function with a block routine, one pass.
template <std::uint8_t kCode>
Samples BaseFunction(QSignal s, std::int32_t n) {
  Samples a(static_cast<std::size_t>(n));
  const double k = Factor(s);
  for (std::int32_t i = 0; i < n; ++i) {
    a[i] = Guard(AsTable<kCode>(static_cast<float>(Read(s, i, k))));
    PumpAt(i);
  }
  return a;
}

Samples BaseSin(const SignalProcess& p) { return BaseFunction<13>(p.U1, p.records); }  // SIN(U1)
Samples BaseCos(const SignalProcess& p) { return BaseFunction<14>(p.U1, p.records); }  // COS(U1)
Samples BaseExp(const SignalProcess& p) { return BaseFunction<12>(p.I1, p.records); }  // EXP(I1)

Samples BaseLnAbs(const SignalProcess& p) {  // LN(ABS(I1))
  const std::int32_t n = p.records;
  Samples a(static_cast<std::size_t>(n));
  const double k = Factor(p.I1);
  for (std::int32_t i = 0; i < n; ++i) {
    a[i] = Guard(std::fabs(static_cast<float>(Read(p.I1, i, k))));
    PumpAt(i);
  }
  for (std::int32_t i = 0; i < n; ++i) {
    a[i] = Guard(AsTable<11>(a[i]));
    PumpAt(i);
  }
  return a;
}

Samples BaseAbsSin(const SignalProcess& p) {  // ABS(SIN(U1))
  const std::int32_t n = p.records;
  Samples a(static_cast<std::size_t>(n));
  const double k = Factor(p.U1);
  for (std::int32_t i = 0; i < n; ++i) {
    a[i] = Guard(AsTable<13>(static_cast<float>(Read(p.U1, i, k))));
    PumpAt(i);
  }
  for (std::int32_t i = 0; i < n; ++i) {
    a[i] = Guard(std::fabs(a[i]));
    PumpAt(i);
  }
  return a;
}

Samples BaseIntegral(const SignalProcess& p) {  // INT(U1)
  const std::int32_t n = p.records;
  const auto f = static_cast<float>(GetFDiscr(p.process));
  Samples a(static_cast<std::size_t>(n));
  const double k = Factor(p.U1);
  float acc = 0.0f;
  for (std::int32_t i = 0; i < n; ++i) {
    acc += static_cast<float>(Read(p.U1, i, k));  // float sum and quotient: the table's bits
    a[i] = Guard(acc / f);
    PumpAt(i);
  }
  return a;
}

struct Case {
  const char* name;
  const char* expression;
  Samples (*baseline)(const SignalProcess&);
};

const Case kCases[] = {
    {"Product", "U1*I1", BaseProduct},
    {"Magnitude", "SQRT(SQR(U1)+SQR(U2))", BaseMagnitude},
    {"Linear", "(U1+U2)*2-U3/4", BaseLinear},
    {"AbsSin", "ABS(SIN(U1))", BaseAbsSin},
    {"Integral", "INT(U1)", BaseIntegral},
    // The functions with a block routine alone (I1 within +-20 A: EXP finite, LN's argument
    // positive but where I1 is 0).
    {"Sin", "SIN(U1)", BaseSin},
    {"Cos", "COS(U1)", BaseCos},
    {"Exp", "EXP(I1)", BaseExp},
    {"Ln", "LN(ABS(I1))", BaseLnAbs},
};

enum class Pumping { kHost, kHost16, kNoYield, kNone };

// The evaluator side: a context opened on the process as the dialog opens it.
class Opened {
 public:
  Opened(const SignalProcess& p, Pumping pumping) {
    bench::Backend().SetRealSleep(pumping != Pumping::kNoYield);
    signals::MakeSignalOperands(context_, p.process, pumping == Pumping::kNone ? nullptr : &app_);
    context_.ErrorChoice = [] { return signals::kErrorChoiceZero; };
    if (pumping == Pumping::kHost16) context_.BlockRead = nullptr;
  }
  ~Opened() {
    signals::ReleaseSignalOperands(context_);
    bench::Backend().SetRealSleep(true);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  const signals::SampleVector& Evaluate(const std::string& text) {
    support::Variant result;
    context_.Evaluator->Parse(text, result);
    return context_.Item(result).Samples;
  }
  // Drops the computed items of the last evaluation.
  void Forget() { context_.SignalItems.resize(static_cast<std::size_t>(context_.SignalCount)); }

 private:
  signals::tEvalContext context_;
  platform::Application app_;
};

bool SameBits(const signals::SampleVector& a, const Samples& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

void Evaluate(benchmark::State& state, const Case& c, Pumping pumping) {
  const SignalProcess& p = bench::ProcessOf(static_cast<std::int32_t>(state.range(0)));
  Opened opened(p, pumping);
  if (!SameBits(opened.Evaluate(c.expression), c.baseline(p))) {
    state.SkipWithError("the evaluator and the hand-written loop differ");
    return;
  }
  opened.Forget();
  for (auto _ : state) {
    benchmark::DoNotOptimize(opened.Evaluate(c.expression).data());
    opened.Forget();
  }
  bench::CountSamples(state, p.records);
}

void Baseline(benchmark::State& state, const Case& c) {
  const SignalProcess& p = bench::ProcessOf(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    const Samples r = c.baseline(p);
    benchmark::DoNotOptimize(r.data());
  }
  bench::CountSamples(state, p.records);
}

// The pump alone: what one call costs on the headless back-end, with real
// sleeping (a yield of the thread) and without.
void Pump(benchmark::State& state) {
  auto& backend = bench::Backend();
  backend.SetRealSleep(state.range(0) != 0);
  platform::Application app;
  for (auto _ : state) app::PumpMessages(app, 0);
  backend.SetRealSleep(true);
  state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A block routine alone over 4096 arguments within +-20, in each way this
// processor runs: ns per value.
void BlockRoutine(benchmark::State& state, std::uint8_t code, expr::VectorIsa isa) {
  std::vector<float> x(4096);
  const std::vector<double> raw = bench::Readings(static_cast<std::int32_t>(x.size()), 5);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(raw[i] * 0.01);
  if (code == 11)
    for (float& v : x) v = std::fabs(v) + 0.5f;  // LN: inside its domain
  std::vector<float> y(x.size());
  for (auto _ : state) {
    expr::ApplyVectorRoutine(code, x.data(), y.data(), x.size(), isa);
    benchmark::DoNotOptimize(y.data());
  }
  bench::CountSamples(state, static_cast<std::int64_t>(x.size()));
}

// Sizes outermost, so that one process is held at a time.
void RegisterAll() {
  for (const std::int64_t n : {100'000, 1'000'000, 10'000'000}) {
    for (const Case& c : kCases) {
      const std::string suffix = std::string(c.name) + "/" + c.expression;
      benchmark::RegisterBenchmark(("Base/" + suffix).c_str(), Baseline, c)
          ->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
      const std::pair<const char*, Pumping> ways[] = {
          {"Eval/", Pumping::kHost}, {"Eval16/", Pumping::kHost16}, {"EvalNoYield/", Pumping::kNoYield},
          {"EvalNoPump/", Pumping::kNone}};
      for (const auto& [prefix, pumping] : ways)
        benchmark::RegisterBenchmark((prefix + suffix).c_str(), Evaluate, c, pumping)
            ->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  }
  for (const std::uint8_t code : {11, 12, 13, 14})
    for (int way = 0; way <= static_cast<int>(expr::BestVectorIsa()); ++way) {
      const auto isa = static_cast<expr::VectorIsa>(way);
      benchmark::RegisterBenchmark(("BlockRoutine/" + std::string(expr::FunctionOf(code).Name) + "/" +
                                    expr::VectorIsaName(isa)).c_str(),
                                   BlockRoutine, code, isa);
    }
  benchmark::RegisterBenchmark("PumpHeadless/realSleep", Pump)->Arg(1);
  benchmark::RegisterBenchmark("PumpHeadless/countOnly", Pump)->Arg(0);
}

}  // namespace

int main(int argc, char** argv) {
  bench::UseSteadyHeap();  // the same allocator for both sides in every build
  bench::Backend().SetRealSleep(true);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::DropProcess();
  return 0;
}
