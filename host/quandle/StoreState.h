// The store's inner state, shared by Store.cpp (the host-side interface) and
// QuandleExports.cpp (the 16 C functions). Not installed, not exported.
//
// Handles: a signal handle is kSignalBase + its slot in a table of signal
// records, its analogue view kAnalogBase + the same slot; slots are never
// reused, so a lookup is one subtraction, one bounds check and one load, and a
// stale or foreign handle finds nothing instead of reading freed memory.
//
// The read path: ReadSignalDotR runs once per sample and operand, so it reads
// a table of its own, readTable, a plain global (no function-local static and
// its guard, no call into Store.cpp): per slot the samples' address, their
// count and their kind (doubles, or the floats of a created signal). A freed
// slot has count 0, so a stale handle reads 0.0 without touching the freed
// signal. Store.cpp rewrites the table whenever a slot is added or freed. Read
// counting (for tests) is a flag beside it, off by default, tested once per
// call on a branch that is always predicted. A time signal's slot holds no
// address: its samples are computed from the frequency (TimeAt). Recorded
// readings are read as their column gives them (support/Readings.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/quandle/Store.h"

namespace quandle::detail {

inline constexpr QProcess kProcessBase = 0x1001;
inline constexpr QSignal kSignalBase = 0x10000;
inline constexpr QSignal kAnalogBase = 0x40000000;

struct ProcessRecord {
  Process info;
  EventHook hook;
  std::vector<QSignal> timeSignals;  // made by CreateTimeSignal, not yet destroyed
};

// What ReadSignalDotR needs of one slot.
struct SampleView {
  const void* data = nullptr;       // the numbers; null for a computed time signal
  std::size_t count = 0;            // 0 for a freed slot
  double shift = 0.0;               // of the column
  double timeFrequency = 0.0;       // time signals (data null)
  support::ReadingKind kind = support::ReadingKind::kDouble;
};

// Sample k of a time signal: k / frequency seconds, or k at frequency 0.
inline double TimeAt(const SampleView& view, std::size_t k) {
  const auto n = static_cast<double>(k);
  return view.timeFrequency != 0.0 ? n / view.timeFrequency : n;
}

struct ReadTable {
  const SampleView* views = nullptr;  // by slot; owned by State::views
  std::size_t size = 0;
  bool countReads = false;
};

// Constant-initialised: valid before any constructor of this library runs.
extern constinit ReadTable readTable;

struct State {
  std::vector<std::unique_ptr<Signal>> signals;  // by slot
  std::vector<SampleView> views;                 // by slot, what readTable shows
  std::unordered_map<QProcess, ProcessRecord> processes;
  QProcess nextProcess = kProcessBase;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // At exit: a read from a later destructor finds no slot, not freed memory.
  ~State() {
    readTable.views = nullptr;
    readTable.size = 0;
  }
};

State& TheState();

inline Signal* LookupSignal(QSignal s) {
  auto& table = TheState().signals;
  const QSignal slot = s - kSignalBase;  // wraps to a huge value below the base
  return slot < table.size() ? table[slot].get() : nullptr;
}

inline Signal* LookupAnalog(QAnalog a) {
  auto& table = TheState().signals;
  const QAnalog slot = a - kAnalogBase;
  return slot < table.size() ? table[slot].get() : nullptr;
}

// The slot's samples as ReadSignalDotR reads them.
inline SampleView ViewOf(const Signal& s, std::size_t recordCount) {
  if (s.created)
    return SampleView{s.samples.data(), s.samples.size(), 0.0, 0.0, support::ReadingKind::kFloat};
  if (s.computedTime) return SampleView{nullptr, recordCount, 0.0, s.timeFrequency};
  return SampleView{s.raw.Data(), s.raw.size(), s.raw.Shift(), 0.0, s.raw.Kind()};
}

inline QAnalog AnalogOf(const Signal& s) { return s.handle - kSignalBase + kAnalogBase; }

ProcessRecord* LookupProcess(QProcess p);
// Takes ownership, gives the record its handle and returns it.
QSignal StoreSignal(std::unique_ptr<Signal> signal);
void ReleaseSignal(QSignal s);
// Calls the process's hook, swallowing whatever it throws.
void Notify(ProcessRecord& process, Event::Kind kind, QSignal s);

}  // namespace quandle::detail
