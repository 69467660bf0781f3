// Recording <-> Quandle process.
#include "host/session/RecordingProcess.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace hostsession {
namespace {

// The unit a signal shows in the given value scale: a created signal carries
// one per scale (secondary in scale 2, primary otherwise), a recorded one a
// single unit for both.
std::string UnitInScale(const recordings::Signal& signal, int valueScale) {
  if (!signal.created) return signal.unit;
  const std::string& unit = signal.created->units[valueScale == quandle::kSecondary ? 1 : 0];
  // A blank unit in the created pair falls back to the signal's single unit.
  return unit.empty() ? signal.unit : unit;
}

quandle::SignalSpec SpecOf(const recordings::Signal& signal, int valueScale) {
  quandle::SignalSpec desc;
  desc.shortName = signal.shortName;
  desc.longName = signal.longName;
  desc.unit = UnitInScale(signal, valueScale);
  desc.type = signal.type;
  desc.drawMode = signal.draw;
  desc.factors = signal.factors;
  // Raw readings win whenever there are any, even for a created signal. A recorded signal without
  // readings also comes this way and keeps its empty column.
  if (!signal.raw.empty() || !signal.created) {
    desc.raw = signal.raw;
  } else {
    // A created signal read without raw readings: its values are the readings.
    desc.raw = support::Readings::Floats(signal.created->values);
    // The created values are taken as they stand, so the signal's own factors are replaced by ones
    // and do not scale them.
    desc.factors = {1.0, 1.0, 1.0};
  }
  return desc;
}

}  // namespace

QProcess OpenProcess(const recordings::Recording& recording, int valueScale) {
  // Both argument checks run before the process is created, so their exceptions leave nothing to
  // destroy.
  if (valueScale < quandle::kQuanta || valueScale > quandle::kSecondary)
    throw std::invalid_argument("value scale " + std::to_string(valueScale) + " is not 0, 1 or 2");
  std::size_t length = recording.Length();
  // When the first signal is a created one without raw readings, its values supply the record
  // count, matching the column SpecOf will hand over.
  if (!recording.signals.empty() && recording.signals.front().raw.empty() &&
      recording.signals.front().created)
    length = recording.signals.front().created->values.size();
  // This has to precede the cast below: 2147483648 records would no longer fit a signed 32-bit
  // count.
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::invalid_argument("the recording has more records than the host can hold");

  const QProcess process =
      quandle::CreateProcess(recording.rate, static_cast<std::int32_t>(length), valueScale);
  // The process is already in the store, but the caller has no handle until the return. A failure
  // while adding times or signals must therefore destroy it here before the exception goes on.
  try {
    if (recording.UnevenSampling()) quandle::SetSampleTimes(process, recording.times);
    for (const recordings::Signal& signal : recording.signals)
      quandle::AddSignal(process, SpecOf(signal, valueScale));
  } catch (...) {
    quandle::DestroyProcess(process);
    throw;
  }
  return process;
}

std::string SamplingNote(const recordings::Recording& recording) {
  if (!recording.UnevenSampling()) return {};
  char rate[32];
  // Six significant digits without trailing zeros: 30.0 prints as 30 and 29.97003 as 29.97.
  std::snprintf(rate, sizeof rate, "%.6g", recording.rate);
  return std::string(kUnevenSampling) + ", " + rate + " Гц";
}

recordings::Signal ToRecordingSignal(const quandle::Signal& created, int valueScale) {
  recordings::Signal signal;
  signal.shortName = created.shortName;
  signal.longName = created.longName;
  // The single unit is the one for the scale in use; the full pair goes into extra.units, so the
  // other scale's unit is kept too.
  signal.unit = created.units[valueScale == quandle::kSecondary ? 1 : 0];
  signal.type = created.type;
  signal.draw = created.drawMode;
  signal.factors = {1.0, 1.0, 1.0};
  // The samples are shared, not copied: the recording holds the store's.
  signal.raw = support::Readings::Floats(created.samples);
  // The samples serve both as raw readings and as created values. Because raw is filled, SpecOf
  // will take the raw branch for this signal, and the factors of one keep its values unchanged.
  recordings::CreatedSignal extra;
  extra.units = created.units;
  extra.color = static_cast<std::int32_t>(created.colour);
  extra.position = created.position;
  extra.values = created.samples;
  signal.created = std::move(extra);
  return signal;
}

void AddCreatedSignals(QProcess process, recordings::Recording& recording) {
  const quandle::Process* found = quandle::FindProcess(process);
  // The process's own scale decides the unit; the recording's scale stands in when the handle
  // finds no process.
  const int valueScale = found ? found->valueScale : recording.scale;
  // Nothing looks for signals appended earlier, so call this once per process and recording, or
  // they appear twice.
  for (const quandle::Signal* created : quandle::CreatedSignals(process))
    recording.signals.push_back(ToRecordingSignal(*created, valueScale));
}

}  // namespace hostsession
