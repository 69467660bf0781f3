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
// call on a branch that is always predicted. Each slot holds the readers of
// its kind of numbers, chosen when it is written: recorded readings as their
// column gives them (support/Readings.h), a created signal's floats, or a
// time signal's samples computed from the frequency (TimeAt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/quandle/Store.h"
#include "support/Readings.h"

namespace quandle::detail {

inline constexpr QProcess kProcessBase = 0x1001;
inline constexpr QSignal kSignalBase = 0x10000;
inline constexpr QSignal kAnalogBase = 0x40000000;

struct ProcessRecord {
  Process info;
  EventHook hook;
  std::vector<QSignal> timeSignals;  // made by CreateTimeSignal, not yet destroyed
};

// What ReadSignalDotR needs of one slot, with the readers of its kind of
// numbers chosen once, when the slot is written: a read is then one call
// through `read`, with no choice among the kinds made per sample.
struct SampleView;
using SampleReader = double (*)(const SampleView& view, std::size_t k);
using BlockReader = void (*)(const SampleView& view, std::size_t first, std::size_t n,
                             double* out);

struct SampleView {
  const void* data = nullptr;       // the numbers; null for a computed time signal
  std::size_t count = 0;            // 0 for a freed slot (the readers are then never called)
  double shift = 0.0;               // of the column
  double timeFrequency = 0.0;       // time signals (data null)
  SampleReader read = nullptr;      // reading k < count
  BlockReader readBlock = nullptr;  // readings first .. first+n-1, all < count, into out
};

// Sample k of a time signal: k / frequency seconds, or k at frequency 0.
inline double TimeAt(const SampleView& view, std::size_t k) {
  const auto n = static_cast<double>(k);
  return view.timeFrequency != 0.0 ? n / view.timeFrequency : n;
}

// The readers of each kind of numbers, the kind fixed at compile time.
template <support::ReadingKind kKind>
double ReadingOf(const SampleView& view, std::size_t k) {
  return support::ReadingAt(kKind, view.data, view.shift, k);
}
template <support::ReadingKind kKind>
void ReadingsOf(const SampleView& view, std::size_t first, std::size_t n, double* out) {
  support::ReadingsInto(kKind, view.data, view.shift, first, n, out);
}
inline void TimesOf(const SampleView& view, std::size_t first, std::size_t n, double* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = TimeAt(view, first + i);
}

template <support::ReadingKind kKind>
SampleView ViewOfKind(const void* data, std::size_t count, double shift) {
  return SampleView{data, count, shift, 0.0, ReadingOf<kKind>, ReadingsOf<kKind>};
}

// A view of numbers of the given kind.
inline SampleView NumbersView(support::ReadingKind kind, const void* data, std::size_t count,
                              double shift) {
  using support::ReadingKind;
  switch (kind) {
    case ReadingKind::kDouble: return ViewOfKind<ReadingKind::kDouble>(data, count, shift);
    case ReadingKind::kFloat: return ViewOfKind<ReadingKind::kFloat>(data, count, shift);
    case ReadingKind::kShiftedFloat:
      return ViewOfKind<ReadingKind::kShiftedFloat>(data, count, shift);
    case ReadingKind::kInt16: return ViewOfKind<ReadingKind::kInt16>(data, count, shift);
    case ReadingKind::kInt32: return ViewOfKind<ReadingKind::kInt32>(data, count, shift);
  }
  return SampleView{};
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
    return NumbersView(support::ReadingKind::kFloat, s.samples.data(), s.samples.size(), 0.0);
  if (s.computedTime)
    return SampleView{nullptr, recordCount, 0.0, s.timeFrequency, TimeAt, TimesOf};
  return NumbersView(s.raw.Kind(), s.raw.Data(), s.raw.size(), s.raw.Shift());
}

inline QAnalog AnalogOf(const Signal& s) { return s.handle - kSignalBase + kAnalogBase; }

ProcessRecord* LookupProcess(QProcess p);
// Takes ownership, gives the record its handle and returns it.
QSignal StoreSignal(std::unique_ptr<Signal> signal);
void ReleaseSignal(QSignal s);
// Calls the process's hook, swallowing whatever it throws.
void Notify(ProcessRecord& process, Event::Kind kind, QSignal s);

}  // namespace quandle::detail
