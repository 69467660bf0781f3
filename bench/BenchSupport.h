// What every benchmark program of bench/ shares: recordings made up in the
// Quandle stand-in, the headless back-end as the host installs it, and the
// per-sample counters.
//
// Processes live in the Quandle store of this program (libQuandle.so, shared
// with the module when a benchmark loads it). SignalProcess keeps one process
// at a time per purpose: asking for another length frees the previous one, so
// that a run over 1e5, 1e6 and 1e7 samples never holds all of them at once.
// Readings are deterministic (a fixed generator), so every run computes the
// same numbers.
//
// Nothing here reports failures other than by exceptions of the store
// (std::invalid_argument) or std::bad_alloc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/Benchmark.h"
#include "host/quandle/Store.h"
#include "platform/headless/HeadlessBackend.h"

namespace bench {

// Raw readings of a 16-bit recorder: whole numbers in [-2000, 2000].
std::vector<double> Readings(std::int32_t count, std::uint32_t seed);

// The benchmark process: U1, U2, U3 in kV and I1 in A, at 10 kHz in primary
// units, with the factors [1, 0.01, 0.1] (values within +-20).
struct SignalProcess {
  QProcess process = 0;
  QSignal U1 = 0, U2 = 0, U3 = 0, I1 = 0;
  std::int32_t records = 0;
};
// The process of `records` samples, made on first use and kept until a
// process of another length is asked for.
const SignalProcess& ProcessOf(std::int32_t records);
// Frees the process ProcessOf holds.
void DropProcess();

// A process of `channels` analogue channels named "K0", "K1", ... of
// `records` samples each (zero readings when records is 0).
QProcess WideProcess(std::int32_t channels, std::int32_t records);

// The headless back-end, installed once, with real sleeping as a host runs.
platform::headless::HeadlessBackend& Backend();

// "ns/sample": wall time per sample over all iterations, and the number of
// samples as items processed.
void CountSamples(benchmark::State& state, std::int64_t samplesPerIteration);
// "MB/s" of a file format: bytes per iteration as bytes processed.
void CountBytes(benchmark::State& state, std::int64_t bytesPerIteration);

// Where the allocator takes large blocks from. Fresh: pages the process has
// never touched, from the kernel for every block (and given back when it is
// freed), as a program that reads one recording meets them. Touched: memory
// the allocator keeps and hands out again (nothing goes back to the kernel),
// as a benchmark loop that frees and reallocates the same sizes meets it.
// On Windows the C runtime's heap has no such settings: both do nothing.
enum class Memory { kFresh, kTouched };
void UseMemory(Memory memory);
// The allocator as glibc leaves it once it has freed a large mapped block:
// blocks up to 32 MiB (the bound of glibc's own rise) from the heap, which
// is trimmed only beyond 64 MiB. Without this, the state depends on which
// large blocks the program happened to free before (what the host's store
// copies), and a loop that allocates its arrays finds fresh pages in one
// build and touched ones in the next.
void UseSteadyHeap();
const char* MemoryName(Memory memory);

// The process's resident bytes now (/proc/self/statm; -1 on Windows).
std::int64_t ResidentBytes();

}  // namespace bench
