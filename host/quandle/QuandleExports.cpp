// The 16 functions of the host's signal library, over the store of Store.cpp,
// and the optional block read beside them.
//
// None of them throws: an unknown handle or a number out of range answers 0,
// 0.0 or the empty text. Texts returned point into the stored std::string of
// the signal and stay valid until the signal is destroyed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "host/quandle/StoreState.h"
#include "platform/FreshMemory.h"
#include "plugin/Quandle.h"
#include "support/Text1251.h"

namespace {

using quandle::Signal;
using quandle::detail::LookupProcess;
using quandle::detail::LookupSignal;

constexpr const char* kEmpty = "";

const char* TextOrEmpty(const char* text) { return text ? text : kEmpty; }

// The index of a sample or channel as an unsigned position: a negative number
// becomes huge and fails the one bounds check.
std::size_t Position(std::int32_t number) {
  return static_cast<std::size_t>(static_cast<std::uint32_t>(number));
}

}  // namespace

QUANDLE_API std::int32_t EVALON_STDCALL NAllChanelsInShell(QProcess p) {
  const auto* process = LookupProcess(p);
  return process ? static_cast<std::int32_t>(process->info.channels.size()) : 0;
}

QUANDLE_API QSignal EVALON_STDCALL GetSignalByNumber(QProcess p, std::int32_t number) {
  const auto* process = LookupProcess(p);
  if (!process) return 0;
  const auto& channels = process->info.channels;
  const std::size_t k = Position(number);
  return k < channels.size() ? channels[k] : 0;
}

QUANDLE_API std::uint8_t EVALON_STDCALL SignalType(QSignal s) {
  const Signal* signal = LookupSignal(s);
  return signal ? signal->type : 0;
}

QUANDLE_API const char* EVALON_STDCALL SgnShortName(QSignal s) {
  const Signal* signal = LookupSignal(s);
  return signal ? signal->shortName.c_str() : kEmpty;
}

QUANDLE_API const char* EVALON_STDCALL SgnLongName(QSignal s) {
  const Signal* signal = LookupSignal(s);
  return signal ? signal->longName.c_str() : kEmpty;
}

// The unit of the scale the process shows: the secondary text in scale 2,
// the primary one otherwise (quanta carry the primary unit's name).
QUANDLE_API const char* EVALON_STDCALL SgnEdIzm(QSignal s) {
  const Signal* signal = LookupSignal(s);
  if (!signal) return kEmpty;
  const auto* process = LookupProcess(signal->process);
  const bool secondary = process && process->info.valueScale == quandle::kSecondary;
  return signal->units[secondary ? 1 : 0].c_str();
}

QUANDLE_API std::int32_t EVALON_STDCALL NumRec(QProcess p) {
  const auto* process = LookupProcess(p);
  return process ? process->info.recordCount : 0;
}

QUANDLE_API QSignal EVALON_STDCALL CreateTimeSignal(QProcess p) {
  try {
    auto* process = LookupProcess(p);
    if (!process) return 0;
    const double frequency = process->info.frequency;
    auto signal = std::make_unique<Signal>();
    signal->process = p;
    signal->shortName = "T";
    signal->longName = "Время"_w;
    signal->units = {"с"_w, "с"_w};
    signal->type = quandle::kTime;
    if (!process->info.sampleTimes.empty()) {
      signal->raw = process->info.sampleTimes;  // uneven sampling: the recorded times
    } else {
      signal->computedTime = true;  // even sampling: computed when read, never stored
      signal->timeFrequency = frequency;
    }
    const QSignal handle = quandle::detail::StoreSignal(std::move(signal));
    process->timeSignals.push_back(handle);
    quandle::detail::Notify(*process, quandle::Event::Kind::TimeSignalCreated, handle);
    return handle;
  } catch (const std::exception&) {
    return 0;
  }
}

// 0 when released; -1 for a handle that is no live time signal.
QUANDLE_API std::int32_t EVALON_STDCALL DestroyTimeSignal(QSignal s) {
  const Signal* signal = LookupSignal(s);
  if (!signal || signal->type != quandle::kTime) return -1;
  auto* process = LookupProcess(signal->process);
  if (!process) return -1;
  auto& held = process->timeSignals;
  for (auto it = held.begin(); it != held.end(); ++it) {
    if (*it != s) continue;
    held.erase(it);
    quandle::detail::ReleaseSignal(s);
    quandle::detail::Notify(*process, quandle::Event::Kind::TimeSignalDestroyed, s);
    return 0;
  }
  return -1;  // a recorded channel of type 1 is not the module's to destroy
}

QUANDLE_API std::int32_t EVALON_STDCALL GetValScaleIndx(QProcess p) {
  const auto* process = LookupProcess(p);
  return process ? process->info.valueScale : 0;
}

QUANDLE_API QAnalog EVALON_STDCALL pWSignal2pWAnalogSignal(QSignal s) {
  const Signal* signal = LookupSignal(s);
  return signal ? quandle::detail::AnalogOf(*signal) : 0;
}

QUANDLE_API std::int32_t EVALON_STDCALL GetSignalDrawMode(QAnalog a) {
  const Signal* signal = quandle::detail::LookupAnalog(a);
  return signal ? signal->drawMode : 0;
}

QUANDLE_API double EVALON_STDCALL PhizMashKoef(QAnalog a, std::int32_t scale) {
  const Signal* signal = quandle::detail::LookupAnalog(a);
  const std::size_t k = Position(scale);
  return signal && k < signal->factors.size() ? signal->factors[k] : 0.0;
}

namespace {

using quandle::detail::readTable;

inline double ReadSample(QSignal s, std::int32_t number) {
  const QSignal slot = s - quandle::detail::kSignalBase;  // wraps below the base
  if (slot >= readTable.size) return 0.0;
  const quandle::detail::SampleView& view = readTable.views[slot];
  const std::size_t k = Position(number);
  if (k >= view.count) return 0.0;
  return view.read(view, k);
}

// The read with counting on: a call of its own, so that the plain read keeps
// no stack frame for it.
[[gnu::noinline, gnu::cold]] double CountedRead(QSignal s, std::int32_t number) {
  if (Signal* signal = LookupSignal(s)) ++signal->reads;
  return ReadSample(s, number);
}

}  // namespace

// The hot path: called once per sample and operand. A flag test, one
// subtraction, two bounds checks, and the slot's reader (see StoreState.h).
QUANDLE_API double EVALON_STDCALL ReadSignalDotR(QSignal s, std::int32_t number) {
  if (readTable.countReads) [[unlikely]]
    return CountedRead(s, number);
  return ReadSample(s, number);
}

// The optional block read: the same values as ReadSignalDotR one at a time,
// the in-range part copied (or widened from the column's numbers, or
// computed for a time signal) in one loop, the rest 0.0. With counting on,
// every sample handed over counts as one read.
QUANDLE_API std::int32_t EVALON_STDCALL ReadSignalBlockR(QSignal s, std::int32_t first,
                                                         std::int32_t count, double* out) {
  if (count <= 0 || out == nullptr) return 0;
  const QSignal slot = s - quandle::detail::kSignalBase;
  const quandle::detail::SampleView view =
      slot < readTable.size ? readTable.views[slot] : quandle::detail::SampleView{};
  if (readTable.countReads) [[unlikely]]
    if (Signal* signal = LookupSignal(s)) signal->reads += static_cast<std::uint64_t>(count);
  // Numbers first .. first+count-1 as 64-bit values: no overflow at the ends.
  const std::int64_t begin = first, end = begin + count;
  const auto available = static_cast<std::int64_t>(view.count);
  const std::int64_t lo = std::max<std::int64_t>(begin, 0);
  const std::int64_t hi = std::min<std::int64_t>(end, available);
  if (hi <= lo) {
    std::fill(out, out + count, 0.0);
    return count;
  }
  std::fill(out, out + (lo - begin), 0.0);  // numbers below 0
  const auto from = static_cast<std::size_t>(lo), n = static_cast<std::size_t>(hi - lo);
  double* o = out + (lo - begin);
  view.readBlock(view, from, n, o);
  std::fill(o + n, out + count, 0.0);  // numbers past the end
  return count;
}

QUANDLE_API double EVALON_STDCALL GetFDiscr(QProcess p) {
  const auto* process = LookupProcess(p);
  return process ? process->info.frequency : 0.0;
}

// 0 when added; -1 unknown process, -2 a sample count other than the
// process's record count, -3 no samples, -4 out of memory.
QUANDLE_API std::int32_t EVALON_STDCALL CreateSignalFromBuffers(
    QProcess p, const float* samples, std::int32_t count, const char* shortName,
    const char* longName, const char* const* units, std::uint32_t colour,
    std::int32_t position, std::int32_t drawMode) {
  try {
    auto* process = LookupProcess(p);
    if (!process) return -1;
    if (count != process->info.recordCount) return -2;
    if (count > 0 && !samples) return -3;
    auto signal = std::make_unique<Signal>();
    signal->process = p;
    signal->shortName = TextOrEmpty(shortName);
    signal->longName = TextOrEmpty(longName);
    if (units) signal->units = {TextOrEmpty(units[0]), TextOrEmpty(units[1])};
    signal->type = quandle::kComputed;
    signal->drawMode = drawMode;
    signal->created = true;
    // The copy lands in memory the process has never touched.
    std::vector<float> copy;
    copy.reserve(static_cast<std::size_t>(count));
    platform::PrepareFreshMemory(copy.data(), static_cast<std::size_t>(count) * sizeof(float));
    copy.assign(samples, samples + count);  // read back from here, as doubles
    signal->samples = std::move(copy);
    signal->colour = colour;
    signal->position = position;
    const QSignal handle = quandle::detail::StoreSignal(std::move(signal));
    process->info.channels.push_back(handle);
    quandle::detail::Notify(*process, quandle::Event::Kind::SignalCreated, handle);
    return 0;
  } catch (const std::exception&) {
    return -4;
  }
}
