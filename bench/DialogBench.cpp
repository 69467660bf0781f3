// The formula dialog as the host runs it: the real module loaded by path, the
// headless back-end's automation playing the user.
//
//   Accept/<expr>/n      one whole accept by F9 in an open dialog: the
//                        history record in Evalon.ini, the evaluation,
//                        ResultEdIzm, the short name, CreateSignalFromBuffers
//                        and the redraw (the unit box is emptied first, so
//                        that every accept derives and scales the unit);
//   EvalAlone/<expr>/n   the evaluation alone, Parse on tSignalParserC over
//                        the same process with the same pump, in this run;
//   HandOver/n           CreateSignalFromBuffers of n samples alone (the
//                        host's copy, a part of every accept);
//   Open/channels        opening and closing the dialog on a process of that
//                        many channels;
//   UniqueShortName/...  the next computed signal's short name in a process
//                        of 10,000 signals: a fresh name, and one taken ten
//                        times over ("ВС-1", "ВС-10" ... "ВС-18" exist);
//   AcceptPeak/<expr>/n  the peak of the resident memory during one accept
//                        of a long expression over 200 channels, beyond
//                        what the process held before it, in items (the
//                        memory of one signal of n floats): what the accept
//                        keeps alive at its worst;
//   Memory/...           what a hundred F9 accepts over one recording keep:
//                        "held MB" is the evaluator's samples after them,
//                        without and with ReleaseUnreachableSamples after
//                        every accept.
// Accepts keep what they make (the dialog's items, the host's new signals),
// so their iteration counts are fixed to bound the memory they use.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHost.h"
#include "bench/BenchSupport.h"
#include "signals/EvalContext.h"
#include "signals/SampleReclaim.h"
#include "signals/SignalParser.h"
#include "platform/Application.h"
#include "plugin/TesmarShell.h"
#include "support/Text1251.h"

namespace {

constexpr const char* kExpressions[] = {"U1*I1", "SQRT(SQR(U1)+SQR(U2))"};

// Loaded on first use; unloaded by main before the back-end goes.
std::unique_ptr<bench::ModuleBench> theHost;
bench::ModuleBench& Host() {
  if (!theHost) theHost = std::make_unique<bench::ModuleBench>();
  return *theHost;
}

std::int64_t IterationsFor(std::int64_t n) { return n >= 10'000'000 ? 5 : n >= 1'000'000 ? 20 : 100; }

void Accept(benchmark::State& state, const char* expression) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  bench::DropProcess();
  const bench::SignalProcess& p = bench::ProcessOf(n);
  const std::uint32_t window = Host().Open(p.process);
  Host().Run([&](platform::headless::FormDriver& user) {
    user.SetText("MemoExpr", expression);
    for (auto _ : state) {
      user.SetText("EditEdIzm", "");
      user.Click("MnuOK");
    }
  });
  Host().Close(window);
  if (quandle::CreatedSignals(p.process).size() != static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("an accept made no signal");
  bench::DropProcess();  // the host's new signals with it
  bench::CountSamples(state, n);
}

void EvalAlone(benchmark::State& state, const char* expression) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const bench::SignalProcess& p = bench::ProcessOf(n);
  signals::tEvalContext context;
  platform::Application app;
  signals::MakeSignalOperands(context, p.process, &app);
  context.ErrorChoice = [] { return signals::kErrorChoiceZero; };
  for (auto _ : state) {
    support::Variant result;
    context.Evaluator->Parse(expression, result);
    benchmark::DoNotOptimize(context.Item(result).Samples.data());
    context.SignalItems.resize(static_cast<std::size_t>(context.SignalCount));
  }
  signals::ReleaseSignalOperands(context);
  bench::CountSamples(state, n);
}

void HandOver(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  bench::DropProcess();
  const bench::SignalProcess& p = bench::ProcessOf(n);
  const std::vector<float> samples(static_cast<std::size_t>(n), 1.5f);
  const char* units[2] = {"кВ*А"_w, "-"};
  for (auto _ : state)
    CreateSignalFromBuffers(p.process, samples.data(), n, "ВС-1"_w, "U1*I1", units, 0, 0, 0);
  bench::DropProcess();
  bench::CountSamples(state, n);
}

void Open(benchmark::State& state) {
  const QProcess p = bench::WideProcess(static_cast<std::int32_t>(state.range(0)), 10'000);
  const std::uint32_t window = Host().Open(p);
  for (auto _ : state) Host().Run([](platform::headless::FormDriver& user) { user.CloseWindow(); });
  Host().Close(window);
  quandle::DestroyProcess(p);
  state.counters["channels"] = static_cast<double>(state.range(0));
}

void UniqueName(benchmark::State& state) {
  const QProcess p = bench::WideProcess(10'000, 0);
  const std::int64_t taken = state.range(0);
  for (std::int64_t k = -1; k < taken - 1; ++k) {
    quandle::SignalSpec desc;
    desc.shortName = "ВС-1"_w + (k < 0 ? std::string() : std::to_string(k));
    quandle::AddSignal(p, desc);
  }
  const std::size_t count = quandle::Signals(p).size();
  std::string name;
  for (auto _ : state) {
    name = plugin::UniqueShortName(p, "ВС-1"_w);
    benchmark::DoNotOptimize(name.data());
  }
  quandle::DestroyProcess(p);
  state.counters["signals"] = static_cast<double>(count);
}

// A hundred accepts of the same expression in one opening of the dialog, as
// the evaluator sees them; with the pass, what each accept made is given
// back once its result has been handed over.
void Memory(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const bool reclaim = state.range(1) != 0;
  const bench::SignalProcess& p = bench::ProcessOf(n);
  std::size_t held = 0;
  for (auto _ : state) {
    signals::tEvalContext context;
    platform::Application app;
    signals::MakeSignalOperands(context, p.process, &app);
    context.ErrorChoice = [] { return signals::kErrorChoiceZero; };
    for (int accept = 0; accept < 100; ++accept) {
      support::Variant result;
      context.Evaluator->Parse("U1*I1", result);
      benchmark::DoNotOptimize(context.Item(result).Samples.data());
      if (reclaim) signals::ReleaseUnreachableSamples(context);
    }
    held = signals::HeldSampleBytes(context);
    signals::ReleaseSignalOperands(context);
  }
  state.counters["held MB"] = static_cast<double>(held) / 1e6;
  state.counters["copies"] = static_cast<double>(held) / (4.0 * n);
}

// The resident peak since the last reset, and the reset (Linux: writing 5
// to clear_refs resets VmHWM to the current resident size).
std::int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return 0;
}
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// SQR(K0)+SQR(K1)+...+SQR(K199).
std::string SumOfSquares(int channels) {
  std::string text;
  for (int k = 0; k < channels; ++k) text += (k ? "+SQR(K" : "SQR(K") + std::to_string(k) + ")";
  return text;
}

void AcceptPeak(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  constexpr int kChannels = 200;
  const QProcess p = bench::WideProcess(kChannels, n);
  const std::uint32_t window = Host().Open(p);
  const std::string expression = SumOfSquares(kChannels);
  // Every item mapped anew and unmapped when freed: the resident memory then
  // follows what the accept holds.
  bench::UseMemory(bench::Memory::kFresh);
  double items = 0;
  for (auto _ : state) {
    Host().Run([&](platform::headless::FormDriver& user) {
      user.SetText("MemoExpr", expression);
      user.SetText("EditEdIzm", "");
      const std::int64_t before = bench::ResidentBytes();
      ResetPeakResident();
      user.Click("MnuOK");
      items = static_cast<double>(PeakResidentBytes() - before) / (4.0 * n);
    });
  }
  Host().Close(window);
  quandle::DestroyProcess(p);
  state.counters["peak items"] = items;
  state.counters["peak MB"] = items * 4.0 * n / 1e6;
}

void RegisterAll() {
  for (const std::int64_t n : {100'000, 1'000'000, 10'000'000}) {
    for (const char* e : kExpressions) {
      benchmark::RegisterBenchmark((std::string("EvalAlone/") + e).c_str(), EvalAlone, e)
          ->Arg(n)->Iterations(IterationsFor(n))->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark((std::string("Accept/") + e).c_str(), Accept, e)
          ->Arg(n)->Iterations(IterationsFor(n))->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("HandOver", HandOver)
        ->Arg(n)->Iterations(IterationsFor(n))->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::RegisterBenchmark("Open/channels", Open)->Arg(1000)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("UniqueShortName/taken", UniqueName)->Arg(0)->Arg(10)
      ->Unit(benchmark::kMicrosecond);
  // 1e6 samples without the pass (a hundred copies would be 4 GB at 1e7),
  // 1e7 with it.
  benchmark::RegisterBenchmark("Memory/U1*I1/100 accepts/reclaim", Memory)
      ->Args({1'000'000, 0})->Args({1'000'000, 1})->Args({10'000'000, 1})
      ->Iterations(1)->Unit(benchmark::kMillisecond);
  // Last: it leaves the allocator mapping every large block anew.
  benchmark::RegisterBenchmark("AcceptPeak/SQR(K0)+...+SQR(K199)", AcceptPeak)
      ->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  bench::Backend().SetRealSleep(true);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  theHost.reset();
  bench::DropProcess();
  return 0;
}
