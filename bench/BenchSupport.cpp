// Recordings for the benchmarks and their counters.
#include "bench/BenchSupport.h"

#if defined(_WIN32)
#include <array>
#include <cstdlib>
#include <mutex>
#include <new>
#else
#include <malloc.h>
#include <unistd.h>
#endif

#include <fstream>
#include <memory>
#include <random>
#include <utility>

#include "support/Text1251.h"

namespace bench {

// The same count and seed give the same readings again; both ends of the range can occur. A
// negative count becomes a huge size and makes the vector throw.
std::vector<double> Readings(std::int32_t count, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> quanta(-2000, 2000);
  std::vector<double> raw(static_cast<std::size_t>(count));
  for (double& x : raw) x = quanta(generator);
  return raw;
}

namespace {

// The one shared slot, made on first call. ProcessOf returns a reference to it, so a later
// ProcessOf with another length or a DropProcess changes what earlier callers see.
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
  // The largest reading, 2000, times 0.01 gives the limit of 20.
  desc.factors = {1.0, 0.01, 0.1};
  return quandle::AddSignal(p, desc);
}

}  // namespace

const SignalProcess& ProcessOf(std::int32_t records) {
  SignalProcess& held = Held();
  // The handle is tested too, because an empty slot also has records 0 and would otherwise match a
  // request for 0.
  if (held.process != 0 && held.records == records) return held;
  // Freed before the new one is made, so two long recordings are not in memory together.
  DropProcess();
  held.records = records;
  held.process = quandle::CreateProcess(10000.0, records, quandle::kPrimary);
  // Each channel has its own seed, so no two carry the same readings.
  held.U1 = AddAnalogue(held.process, "U1", "кВ"_w, Readings(records, 1));
  held.U2 = AddAnalogue(held.process, "U2", "кВ"_w, Readings(records, 2));
  held.U3 = AddAnalogue(held.process, "U3", "кВ"_w, Readings(records, 3));
  held.I1 = AddAnalogue(held.process, "I1", "А"_w, Readings(records, 4));
  return held;
}

void DropProcess() {
  SignalProcess& held = Held();
  if (held.process != 0) quandle::DestroyProcess(held.process);
  // Zeroes the handle, so a second call does not destroy the process again.
  held = SignalProcess{};
}

// The caller owns the result and frees it with DestroyProcess; the slot behind ProcessOf is not
// involved.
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
  // kIsRate divides by the elapsed seconds and kInvert takes the reciprocal, leaving nanoseconds
  // per sample. With 1e6 samples and 20 iterations in 0.1 s: 2e7 * 1e-9 = 0.02, over 0.1 s is 0.2,
  // inverted 5 ns.
  state.counters["ns/sample"] =
      benchmark::Counter(total * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(samplesPerIteration * static_cast<std::int64_t>(state.iterations()));
}

void CountBytes(benchmark::State& state, std::int64_t bytesPerIteration) {
  state.SetBytesProcessed(bytesPerIteration * static_cast<std::int64_t>(state.iterations()));
}

#if defined(_WIN32)

// The C runtime's heap takes a large block from the system (fresh pages) and
// gives it back when it is freed; glibc, as UseSteadyHeap sets it, keeps
// blocks up to 32 MiB and hands them out again touched. So that the Windows
// build's figures are of its code and not of its allocator, this program's
// operator new keeps the freed blocks of 64 KiB to 32 MiB for the next request of
// the same rounded size once UseSteadyHeap has been called, as glibc does,
// and a larger block is fresh pages on both. Blocks are known by address
// (no header): memory that crosses a module boundary is freed by the C
// runtime as before.
namespace {

constexpr std::size_t kSmallest = std::size_t{64} << 10;
constexpr std::size_t kLargest = std::size_t{32} << 20;
constexpr std::size_t kGrain = std::size_t{64} << 10;

// Fixed tables: nothing is allocated (or freed) while the lock is held.
struct Block {
  void* p = nullptr;
  std::size_t size = 0;
};
constexpr std::size_t kBlocks = 64;
struct Blocks {
  std::array<Block, kBlocks> at{};
  std::size_t n = 0;
  // Takes out the block that satisfies match; empty when none does.
  template <class Match>
  Block Take(Match match) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!match(at[i])) continue;
      const Block found = at[i];
      at[i] = at[--n];
      return found;
    }
    return {};
  }
  bool Put(Block block) {
    if (n == kBlocks) return false;
    at[n++] = block;
    return true;
  }
};
struct SteadyBlocks {
  std::mutex mutex;
  bool on = false;
  Blocks live;  // from operator new, not yet deleted
  Blocks kept;  // deleted, for reuse
  std::size_t keptBytes = 0;
};
// At most this much kept (a 32-bit process has 2 GiB of addresses).
constexpr std::size_t kMostKept = std::size_t{128} << 20;

SteadyBlocks& Steady() {
  static SteadyBlocks blocks;  // trivially destructible tables; the mutex outlives every delete here
  return blocks;
}

bool Steadied(std::size_t size) { return size >= kSmallest && size <= kLargest; }

}  // namespace

void UseMemory(Memory) {}
void UseSteadyHeap() {
  SteadyBlocks& b = Steady();
  const std::lock_guard<std::mutex> lock(b.mutex);
  b.on = true;
}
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

#if defined(_WIN32)

void* operator new(std::size_t size) {
  using namespace bench;
  if (Steadied(size)) {
    const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
    SteadyBlocks& b = Steady();
    const std::lock_guard<std::mutex> lock(b.mutex);
    if (b.on) {
      Block block = b.kept.Take([rounded](const Block& k) { return k.size == rounded; });
      if (block.p != nullptr) b.keptBytes -= block.size;
      if (block.p == nullptr) block = {std::malloc(rounded), rounded};
      if (block.p == nullptr) throw std::bad_alloc();
      b.live.Take([&block](const Block& l) { return l.p == block.p; });  // a stale entry of a block freed elsewhere
      b.live.Put(block);  // when too many are live at once, this one is freed as usual
      return block.p;
    }
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void operator delete(void* p) noexcept {
  using namespace bench;
  if (p == nullptr) return;
  SteadyBlocks& b = Steady();
  {
    const std::lock_guard<std::mutex> lock(b.mutex);
    const Block block = b.live.Take([p](const Block& l) { return l.p == p; });
    if (block.p != nullptr && b.keptBytes + block.size <= kMostKept && b.kept.Put(block)) {
      b.keptBytes += block.size;
      return;
    }
  }
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

#endif
