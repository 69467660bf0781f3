// The in-memory store of processes and signals and its host-side interface.
#include "host/quandle/Store.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/quandle/StoreState.h"

namespace quandle {
namespace detail {

// Processes live in a map; signals live in a table of slots with a second table of sample views
// beside it, whose address and size readTable shows to the per-sample read. StoreSignal fills a
// new slot in both tables, and ReleaseSignal empties a slot but leaves it in place, so the handles
// of other signals never shift. A process lists its signals by handle only, so whoever frees a
// signal must also take its handle off that list.
constinit ReadTable readTable{};

// Built on the first call, so the store can be used while other static objects are still being
// constructed.
State& TheState() {
  static State state;
  return state;
}

namespace {

// Needed after a push to the views: growth moves their storage, and readTable would keep the old
// address. Emptying a slot in place needs no new publishing.
void PublishViews(const State& state) {
  readTable.views = state.views.data();
  readTable.size = state.views.size();
}

}  // namespace

// The pointer survives the adding of other processes, since an unordered_map does not move its
// elements when it grows; erasing the process ends it.
ProcessRecord* LookupProcess(QProcess p) {
  auto& processes = TheState().processes;
  const auto it = processes.find(p);
  return it == processes.end() ? nullptr : &it->second;
}

QSignal StoreSignal(std::unique_ptr<Signal> signal) {
  State& state = TheState();
  auto& table = state.signals;
  auto& views = state.views;
  // Room in both first, so that the pushes below cannot fail halfway.
  if (table.size() == table.capacity()) table.reserve(std::max<std::size_t>(64, 2 * table.size()));
  if (views.size() == views.capacity()) views.reserve(table.capacity());
  // The table never shrinks, so its size is the next unused slot: the first signal gets 0x10000
  // and the third 0x10002, even if the first two are already freed.
  signal->handle = kSignalBase + table.size();
  const QSignal handle = signal->handle;
  const ProcessRecord* process = LookupProcess(signal->process);
  // The view is built while the signal is still at hand, before the next push moves the pointer
  // away. It keeps the address of the samples, so a signal's numbers must not be replaced once it
  // is stored. The record count matters only to computed time signals.
  views.push_back(ViewOf(*signal, process ? static_cast<std::size_t>(process->info.recordCount) : 0));
  table.push_back(std::move(signal));
  PublishViews(state);
  return handle;
}

void ReleaseSignal(QSignal s) {
  auto& table = TheState().signals;
  const QSignal slot = s - kSignalBase;
  if (slot >= table.size()) return;
  // The view is emptied before the samples it points to are freed. Its count of 0 makes later
  // reads of this handle give 0.0.
  TheState().views[slot] = SampleView{};
  table[slot].reset();
}

void Notify(ProcessRecord& process, Event::Kind kind, QSignal s) {
  if (!process.hook) return;
  try {
    process.hook(Event{kind, process.info.handle, s});
  } catch (...) {
    // The hook belongs to the host; its failure must not reach the module.
  }
}

}  // namespace detail

namespace {

detail::ProcessRecord& RequireProcess(QProcess p) {
  auto* record = detail::LookupProcess(p);
  if (!record) throw std::invalid_argument("quandle: unknown process " + std::to_string(p));
  return *record;
}

void RequireScale(std::int32_t valueScale) {
  if (valueScale < kQuanta || valueScale > kSecondary)
    throw std::invalid_argument("quandle: value scale must be 0, 1 or 2, not " +
                                std::to_string(valueScale));
}

}  // namespace

QProcess CreateProcess(double frequency, std::int32_t recordCount, std::int32_t valueScale) {
  // A negative count would turn into a huge size when AddSignal converts it to std::size_t.
  if (recordCount < 0)
    throw std::invalid_argument("quandle: negative record count " + std::to_string(recordCount));
  RequireScale(valueScale);
  auto& state = detail::TheState();
  // The counter only goes up, and Reset does not set it back, so the handle of a destroyed process
  // stays unknown.
  const QProcess handle = state.nextProcess++;
  auto& record = state.processes[handle];
  record.info.handle = handle;
  record.info.frequency = frequency;
  record.info.recordCount = recordCount;
  record.info.valueScale = valueScale;
  return handle;
}

bool DestroyProcess(QProcess p) {
  auto& processes = detail::TheState().processes;
  const auto it = processes.find(p);
  if (it == processes.end()) return false;
  // Both handle lists are part of the record, so the signals are released before it is erased.
  for (QSignal s : it->second.info.channels) detail::ReleaseSignal(s);
  for (QSignal s : it->second.timeSignals) detail::ReleaseSignal(s);
  processes.erase(it);
  return true;
}

void Reset() {
  auto& state = detail::TheState();
  state.processes.clear();
  // Slots are emptied, not removed: after three signals and a Reset, the next one gets 0x10003.
  // Clearing the tables would hand out old handles again.
  for (auto& view : state.views) view = detail::SampleView{};
  for (auto& signal : state.signals) signal.reset();
}

QSignal AddSignal(QProcess p, const SignalSpec& desc) {
  auto& process = RequireProcess(p);
  const auto count = static_cast<std::size_t>(process.info.recordCount);
  // In a process of 100 records, 100 readings or none pass and 99 throw. The test comes before any
  // change, so a refused signal takes up no slot.
  if (!desc.raw.empty() && desc.raw.size() != count)
    throw std::invalid_argument("quandle: signal " + desc.shortName + " has " +
                                std::to_string(desc.raw.size()) + " readings, the process " +
                                std::to_string(count));
  auto signal = std::make_unique<Signal>();
  signal->process = p;
  signal->shortName = desc.shortName;
  signal->longName = desc.longName;
  signal->units = {desc.unit, desc.unit};
  signal->type = desc.type;
  signal->drawMode = desc.drawMode;
  signal->factors = desc.factors;
  // No readings: zeros, two bytes each.
  signal->raw = desc.raw.empty()
                    ? support::Readings::Shifted(std::vector<std::int16_t>(count, 0), 0.0)
                    : desc.raw;
  const QSignal handle = detail::StoreSignal(std::move(signal));
  process.info.channels.push_back(handle);
  return handle;
}

bool RemoveSignal(QProcess p, QSignal s) {
  auto* record = detail::LookupProcess(p);
  if (record == nullptr) return false;
  auto& channels = record->info.channels;
  // Searching this process's own channels keeps a signal of another process, or a time signal,
  // from being freed here; both give false.
  const auto it = std::find(channels.begin(), channels.end(), s);
  if (it == channels.end()) return false;
  channels.erase(it);
  detail::ReleaseSignal(s);
  return true;
}

void SetValueScale(QProcess p, std::int32_t valueScale) {
  RequireScale(valueScale);
  // Only the number changes; the stored samples and factors stay as they are.
  RequireProcess(p).info.valueScale = valueScale;
}

void SetSampleTimes(QProcess p, std::vector<double> times) {
  auto& record = RequireProcess(p);
  if (!times.empty() && times.size() != static_cast<std::size_t>(record.info.recordCount))
    throw std::invalid_argument("quandle: " + std::to_string(times.size()) + " sample times for " +
                                std::to_string(record.info.recordCount) + " records");
  // CreateTimeSignal looks at these times when it makes a signal, so a time signal made earlier
  // keeps what it was given then.
  record.info.sampleTimes = std::move(times);
}

void SetEventHook(QProcess p, EventHook hook) { RequireProcess(p).hook = std::move(hook); }

const Process* FindProcess(QProcess p) {
  const auto* record = detail::LookupProcess(p);
  return record ? &record->info : nullptr;
}

const Signal* FindSignal(QSignal s) { return detail::LookupSignal(s); }

std::vector<const Signal*> Signals(QProcess p) {
  std::vector<const Signal*> out;
  if (const auto* record = detail::LookupProcess(p))
    for (QSignal s : record->info.channels) out.push_back(detail::LookupSignal(s));
  return out;
}

std::vector<const Signal*> CreatedSignals(QProcess p) {
  std::vector<const Signal*> out;
  // No null test is needed, because a handle leaves the channel list wherever its signal is freed.
  for (const Signal* s : Signals(p))
    if (s->created) out.push_back(s);
  return out;
}

std::size_t LiveTimeSignals(QProcess p) {
  const auto* record = detail::LookupProcess(p);
  return record ? record->timeSignals.size() : 0;
}

void SetReadCounting(bool on) { detail::readTable.countReads = on; }

bool ReadCounting() { return detail::readTable.countReads; }

void ResetReadCounts() {
  // Freed slots remain in the table as null pointers, hence the test.
  for (auto& signal : detail::TheState().signals)
    if (signal) signal->reads = 0;
}

}  // namespace quandle
