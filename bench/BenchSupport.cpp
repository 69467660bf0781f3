// Recordings for the benchmarks and their counters.
#include "bench/BenchSupport.h"

#if !defined(_WIN32)
#include <malloc.h>
#include <unistd.h>
#endif

#include <fstream>
#include <memory>
#include <random>
#include <utility>

#include "support/Text1251.h"

namespace bench {

std::vector<double> Readings(std::int32_t count, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> quanta(-2000, 2000);
  std::vector<double> raw(static_cast<std::size_t>(count));
  for (double& x : raw) x = quanta(generator);
  return raw;
}

namespace {

SignalProcess& Held() {
  static SignalProcess held;
  return held;
}

QSignal AddAnalogue(QProcess p, const std::string& name, const std::string& unit,
                    std::vector<double> raw) {
  quandle::SignalSpec desc;
  desc.shortName = name;
  desc.longName = name;
  desc.unit = unit;
  desc.raw = std::move(raw);
  desc.factors = {1.0, 0.01, 0.1};
  return quandle::AddSignal(p, desc);
}

}  // namespace

const SignalProcess& ProcessOf(std::int32_t records) {
  SignalProcess& held = Held();
  if (held.process != 0 && held.records == records) return held;
  DropProcess();
  held.records = records;
  held.process = quandle::CreateProcess(10000.0, records, quandle::kPrimary);
  held.U1 = AddAnalogue(held.process, "U1", "кВ"_w, Readings(records, 1));
  held.U2 = AddAnalogue(held.process, "U2", "кВ"_w, Readings(records, 2));
  held.U3 = AddAnalogue(held.process, "U3", "кВ"_w, Readings(records, 3));
  held.I1 = AddAnalogue(held.process, "I1", "А"_w, Readings(records, 4));
  return held;
}

void DropProcess() {
  SignalProcess& held = Held();
  if (held.process != 0) quandle::DestroyProcess(held.process);
  held = SignalProcess{};
}

QProcess WideProcess(std::int32_t channels, std::int32_t records) {
  const QProcess p = quandle::CreateProcess(1000.0, records, quandle::kPrimary);
  for (std::int32_t k = 0; k < channels; ++k) {
    quandle::SignalSpec desc;
    desc.shortName = "K" + std::to_string(k);
    desc.longName = "Канал "_w + std::to_string(k);
    desc.unit = "В"_w;
    quandle::AddSignal(p, desc);
  }
  return p;
}

platform::headless::HeadlessBackend& Backend() {
  auto& backend = platform::headless::HeadlessBackend::Install();
  return backend;
}

void CountSamples(benchmark::State& state, std::int64_t samplesPerIteration) {
  const auto total = static_cast<double>(samplesPerIteration) * static_cast<double>(state.iterations());
  state.counters["ns/sample"] =
      benchmark::Counter(total * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(samplesPerIteration * static_cast<std::int64_t>(state.iterations()));
}

void CountBytes(benchmark::State& state, std::int64_t bytesPerIteration) {
  state.SetBytesProcessed(bytesPerIteration * static_cast<std::int64_t>(state.iterations()));
}

#if defined(_WIN32)

void UseMemory(Memory) {}
void UseSteadyHeap() {}
std::int64_t ResidentBytes() { return -1; }

#else

void UseMemory(Memory memory) {
  if (memory == Memory::kFresh) {
    // Every block above 128 KiB mapped anew and unmapped when freed (a fixed
    // threshold: glibc no longer raises it after a free), the heap trimmed.
    mallopt(M_MMAP_MAX, 65536);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  } else {
    // Everything from the heap, and the heap never trimmed.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
  }
  malloc_trim(0);
}

void UseSteadyHeap() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

#endif

const char* MemoryName(Memory memory) { return memory == Memory::kFresh ? "fresh" : "touched"; }

}  // namespace bench
