// The store's inner state, shared by Store.cpp (the host-side interface) and
// QuandleExports.cpp (the 16 C functions). Not installed, not exported.
//
// Handles: a signal handle is kSignalBase + its slot in a table of signal
// records, its analogue view kAnalogBase + the same slot; slots are never
// reused, so a lookup is one subtraction, one bounds check and one load, and a
// stale or foreign handle finds nothing instead of reading freed memory.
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

struct State {
  std::vector<std::unique_ptr<Signal>> signals;  // by slot
  std::unordered_map<QProcess, ProcessRecord> processes;
  QProcess nextProcess = kProcessBase;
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

inline QAnalog AnalogOf(const Signal& s) { return s.handle - kSignalBase + kAnalogBase; }

ProcessRecord* LookupProcess(QProcess p);
// Takes ownership, gives the record its handle and returns it.
QSignal StoreSignal(std::unique_ptr<Signal> signal);
void ReleaseSignal(QSignal s);
// Calls the process's hook, swallowing whatever it throws.
void Notify(ProcessRecord& process, Event::Kind kind, QSignal s);

}  // namespace quandle::detail
