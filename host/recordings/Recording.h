// Recording: the neutral in-memory model of one recording file.
//
// The readers of host/recordings (COMTRADE, JSON, CSV) fill it and the
// writers take it; the host program turns it into a process of its signal
// library. It knows nothing of that library or of the module.
//
// Texts: every text of the model is Windows-1251 (std::string of 1251 bytes),
// converted at the file edge from the file's encoding. Characters that 1251
// cannot hold are replaced (see Encoding.h for the rule).
//
// Values: a signal holds raw readings and one factor per value scale
// (0 quanta, 1 primary, 2 secondary); the value in scale s of sample i is
// raw[i] * factors[s]. All raw arrays of a recording have one length
// (CheckRecording throws a RecordingError otherwise). A missing sample (a
// COMTRADE missing-value marker, an empty CSV cell, a JSON null) is a NaN raw
// reading, so it stays NaN in every scale. The binary COMTRADE layouts keep
// their file numbers at their own width (support/Readings.h), the other
// formats doubles.
//
// COMTRADE channels, where the file gives value = a*x + b in the channel's
// recorded scale (P primary, S secondary) for the file's number x:
//   raw          = x + b/a          (exactly x when b = 0)
//   factors      = [1, a, a*secondary/primary] when recorded in primary,
//                  [1, a*primary/secondary, a] when recorded in secondary,
//                  [1, a, a] when a ratio is 0 (no ratio known);
//   a = 0 gives raw = b and factor 1 in the recorded scale.
// So primary and secondary values are exact up to rounding of the double,
// and quanta are the file's numbers shifted by b/a (the offset b has no place
// in a pure factor). Status channels give 0/1 raws with factors [1, 1, 1].
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/Quandle.h"
#include "support/Readings.h"

namespace recordings {

// The host's signal type codes and value scales (plugin/Quandle.h), by
// their names here.
using quandle::kAnalogue;
using quandle::kTime;
using quandle::kDigital;
using quandle::kEventMarks;
using quandle::kComputed;
using quandle::kAnnotations;
using quandle::kQuanta;
using quandle::kPrimary;
using quandle::kSecondary;

// The most signals a recording can have: as many as the module takes into
// one calculation. Readers refuse more before they allocate them.
inline constexpr std::size_t kMaxSignals = 32768;

// What the module handed over for a signal it created.
struct CreatedSignal {
  std::array<std::string, 2> units;  // primary, secondary (1251)
  std::int32_t color = 0;            // red in the lowest byte
  std::int32_t position = 0;
  support::FloatColumn values;       // the samples as handed over (shared)
};

// A calendar time as COMTRADE writes it (local time of the recorder).
struct DateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  std::int64_t nanosecond = 0;  // within the second
  int fractionDigits = 6;       // 6 (microseconds) or 9 (nanoseconds)
  bool operator==(const DateTime&) const = default;
};

// COMTRADE channel fields that the model has no other place for; kept so
// that a COMTRADE round trip writes them back.
struct ChannelDetails {
  std::string phase;    // ph
  std::string circuit;  // ccbm
  double skew = 0;      // microseconds
  double minimum = 0, maximum = 0;
  double primary = 1, secondary = 1;
  char recordedIn = 'P';  // 'P' or 'S'
  int normalState = 0;    // status channels: y
};

// COMTRADE recording fields beyond station, device and start.
struct ComtradeDetails {
  int revision = 1999;  // 1991, 1999, 2013 or the year the file states
  std::optional<double> lineFrequency;
  std::optional<DateTime> trigger;
  std::string timeCode, localCode;  // 2013; empty when absent
  std::string tmqCode, leapSecond;  // 2013; empty when absent
};

struct Signal {
  std::string shortName, longName, unit;  // 1251
  std::uint8_t type = kAnalogue;
  int draw = 0;
  std::array<double, 3> factors{1.0, 1.0, 1.0};
  support::Readings raw;                  // as the file holds them (support/Readings.h)
  std::optional<CreatedSignal> created;   // set for signals of the module
  std::optional<ChannelDetails> channel;  // set by the COMTRADE reader

  double Value(std::size_t i, int scale) const { return raw[i] * factors[scale]; }
};

struct Recording {
  double rate = 0;  // Hz; 0: no sampling frequency
  // Uneven sampling: the recorded time of each sample in seconds, one per
  // sample, and `rate` the frequency of the median interval. Empty when the
  // samples are evenly spaced: sample i is then at i / rate.
  std::vector<double> times;
  int scale = kPrimary;
  std::string station, device;  // 1251; empty when the format has none
  std::optional<DateTime> start;
  std::optional<ComtradeDetails> comtrade;
  std::vector<Signal> signals;

  // The common length of the raw arrays (0 without signals).
  std::size_t Length() const { return signals.empty() ? 0 : signals.front().raw.size(); }
  // Whether the samples are unevenly spaced (the host says so once).
  bool UnevenSampling() const { return !times.empty(); }
};

// Throws a RecordingError "<file>: ..." when the recording breaks the model:
// raw arrays of different lengths, created values of another length, a value
// scale outside 0..2, a negative or non-finite rate, times of another length
// than the samples, not finite, going back, or never stepping forward (what
// every reader refuses, so that no writer writes what a reader refuses).
void CheckRecording(const Recording& recording, std::string_view file);

// The median of the intervals between successive times (at least two): the
// interval whose frequency an unevenly sampled recording has.
double MedianInterval(const std::vector<double>& times);

// Gives created signals without raw readings their values as raw readings
// (factors 1), as the host keeps them.
void FillCreatedRaw(Recording& recording);

}  // namespace recordings
