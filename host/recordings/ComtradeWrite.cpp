// Writing COMTRADE recordings: channel layout, the choice of format, the CFG
// text and the DAT bytes.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "host/recordings/Checksum.h"
#include "host/recordings/Comtrade.h"
#include "host/recordings/ComtradeConfig.h"
#include "host/recordings/Encoding.h"
#include "host/recordings/FileIo.h"
#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"
#include "platform/AtomicFile.h"

namespace recordings {
namespace {

// Bits written for a NaN sample in float32 data, see BinaryNumber. They are also the bits of the
// lowest finite float, so a real sample of that value would read as missing; FitsFloat and
// FitFloats keep the two apart.
constexpr std::uint32_t kFloatMissing = 0xFF7FFFFFu;

// One analogue channel as it is written: the numbers x and the CFG fields.
// The numbers are the signal's own column (or the module's floats, borrowed)
// until they need changing; then they become doubles of their own (Change),
// so that a recording whose numbers fit is written without a copy of its
// columns.
struct OutAnalog {
  const Signal* signal = nullptr;
  std::string name, unit, phase, circuit;
  double a = 1, b = 0, skew = 0, primary = 1, secondary = 1;
  char recordedIn = 'P';
  bool floats = false;  // the module's samples of 32 bits
  support::Readings x;

  // Applies change(double&) to every number.
  template <typename F>
  void Change(F change) {
    std::vector<double> numbers = x.ToDoubles();
    for (double& v : numbers) change(v);
    x = support::Readings(std::move(numbers));
  }
};

struct OutStatus {
  // Borrowed as in OutAnalog. The DAT functions read its raw samples directly, since a status
  // channel is never rescaled.
  const Signal* signal = nullptr;
  std::string name, phase, circuit;
  int normalState = 0;
};

// A text field of the CFG in UTF-8. A line break cannot stand in a line and
// becomes a blank; a text with a comma, a quote first, or blanks at an end
// (which readers trim) is written in double quotes, "" for a quote.
std::string Field(std::string_view text1251) {
  std::string s = Utf8From1251(text1251);
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  const bool quote = s.find(',') != std::string::npos ||
                     (!s.empty() && (s.front() == '"' || s.front() == ' ' || s.back() == ' ' ||
                                     s.front() == '\t' || s.back() == '\t'));
  if (!quote) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The ccbm field: the long name where it is not the short one (the reader
// takes a ccbm for the long name), else the channel's circuit.
std::string CircuitField(const Signal& s) {
  if (!s.longName.empty() && s.longName != s.shortName) return Field(s.longName);
  return s.channel ? Field(s.channel->circuit) : std::string();
}

// The factors the reader makes of (a, primary, secondary, PS).
std::array<double, 3> ReadBackFactors(double a, double primary, double secondary, char ps) {
  // A zero on either side gives no usable ratio, so both scales get a and nothing is divided by
  // zero.
  if (primary == 0 || secondary == 0) return {1.0, a, a};
  // The results stand in the order quanta, primary, secondary. With a = 2 and a ratio of 100:5,
  // 'S' gives {1, 40, 2} and anything else {1, 2, 0.1}. LayOutAnalog compares them with ==, so
  // even the order of multiplying and dividing counts.
  if (ps == 'S') return {1.0, a * primary / secondary, a};
  return {1.0, a, a * secondary / primary};
}

OutAnalog LayOutAnalog(const Signal& s) {
  OutAnalog o;
  o.signal = &s;
  o.name = Field(s.shortName);
  o.circuit = CircuitField(s);
  if (s.created) {
    // The module's values, in the unit it gave for the primary scale.
    o.unit = Field(!s.created->units[0].empty() ? s.created->units[0] : s.unit);
    if (!s.created->values.empty()) {
      o.x = support::Readings::Floats(s.created->values);
      o.floats = true;
    } else {
      o.x = s.raw;
    }
    return o;
  }
  o.unit = Field(s.unit);
  // Quanta come back as the written numbers, so fold a quanta factor other
  // than 1 into them.
  double q = s.factors[kQuanta];
  if (q == 0 || !std::isfinite(q)) q = 1;
  o.x = s.raw;
  if (q != 1) o.Change([q](double& v) { v *= q; });
  const double f1 = s.factors[kPrimary] / q, f2 = s.factors[kSecondary] / q;
  if (s.channel) {
    o.phase = Field(s.channel->phase);
    o.skew = s.channel->skew;
    o.recordedIn = s.channel->recordedIn;
  }
  o.a = o.recordedIn == 'S' ? f2 : f1;
  if (o.a == 0 || !std::isfinite(o.a)) {
    o.recordedIn = 'P';
    o.a = f1;
  }
  // Keep the file's own ratio when it gives these factors back exactly.
  if (s.channel) {
    const auto back = ReadBackFactors(o.a, s.channel->primary, s.channel->secondary, o.recordedIn);
    if (back[1] == f1 && back[2] == f2) {
      o.primary = s.channel->primary;
      o.secondary = s.channel->secondary;
      return o;
    }
  }
  if (f1 == f2) {
    o.primary = o.secondary = 1;
  } else if (o.recordedIn == 'S') {
    o.primary = f1 / f2;
    o.secondary = 1;
  } else {
    o.primary = f1 / f2;
    o.secondary = 1;
  }
  return o;
}

// Whether every number but NaN is whole and within +-limit (at most 2^31).
// The cast tests wholeness without a call of floor (baseline x86-64 has no
// rounding instruction); out of range, NaN and the infinities fail the range
// test first. A column of unshifted integers fits without a look (its
// lowest number is NaN).
bool FitsInteger(const support::Readings& x, double limit) {
  if (x.WholeIntegers() &&
      limit >= (x.Kind() == support::ReadingKind::kInt16 ? 32767.0 : 2147483647.0))
    return true;
  // Block by block, so that the module's floats fail at their first
  // fraction instead of after all of them.
  bool fits = true;
  x.ForEachBlock([&](std::size_t, const double* block, std::size_t n) {
    if (!fits) return;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = block[i];
      if (std::isnan(v)) continue;
      const bool inRange = std::fabs(v) <= limit;
      fits &= inRange && static_cast<double>(static_cast<std::int64_t>(inRange ? v : 0)) == v;
    }
  });
  return fits;
}

constexpr double kFloatMax = std::numeric_limits<float>::max();

bool FitsFloat(const support::Readings& x) {
  // 16-bit integers are floats exactly, and never the float marker.
  if (x.WholeIntegers() && x.Kind() == support::ReadingKind::kInt16) return true;
  // Floats are floats: only the marker's bits do not fit.
  if (x.Kind() == support::ReadingKind::kFloat) {
    const auto* floats = static_cast<const float*>(x.Data());
    return std::none_of(floats, floats + x.size(),
                        [](float v) { return std::bit_cast<std::uint32_t>(v) == kFloatMissing; });
  }
  bool fits = true;
  x.ForEachBlock([&](std::size_t, const double* block, std::size_t n) {
    for (std::size_t i = 0; i < n && fits; ++i) {
      const double v = block[i];
      if (std::isnan(v)) continue;
      if (std::isfinite(v) && std::fabs(v) > kFloatMax) fits = false;
      const float f = static_cast<float>(v);
      if (static_cast<double>(f) != v || std::bit_cast<std::uint32_t>(f) == kFloatMissing)
        fits = false;
    }
  });
  return fits;
}

// The limits are symmetric and leave out the lowest value of each type, -32768 and -2147483648,
// which BinaryNumber writes for NaN.
constexpr double kInt16Limit = 32767;
constexpr double kInt32Limit = 2147483647;

ComtradeFormat ChooseFormat(const std::vector<OutAnalog>& analog, int revision) {
  const auto all = [&](auto fits) {
    return std::all_of(analog.begin(), analog.end(), [&](const OutAnalog& o) { return fits(o.x); });
  };
  if (all([](const auto& x) { return FitsInteger(x, kInt16Limit); })) return ComtradeFormat::kBinary;
  if (revision >= 2013) {
    if (all([](const auto& x) { return FitsInteger(x, kInt32Limit); }))
      return ComtradeFormat::kBinary32;
    if (all([](const auto& x) { return FitsFloat(x); })) return ComtradeFormat::kFloat32;
  }
  return ComtradeFormat::kAscii;
}

// Rescales x with a and b where the integer format cannot hold the numbers.
void FitIntegers(OutAnalog& o, double limit) {
  if (FitsInteger(o.x, limit)) return;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (double v : o.x)
    if (std::isfinite(v)) { lo = std::min(lo, v); hi = std::max(hi, v); }
  if (lo > hi) { lo = hi = 0; }
  const double centre = lo / 2 + hi / 2;
  const double step = hi > lo ? (hi - lo) / (2 * limit) : 1;
  o.Change([&](double& v) {
    if (std::isnan(v)) return;
    v = std::isinf(v) ? (v > 0 ? limit : -limit) : std::round((v - centre) / step);
    v = std::clamp(v, -limit, limit);
  });
  o.b = o.a * centre;
  o.a *= step;
  o.floats = false;
}

void FitFloats(OutAnalog& o) {
  if (FitsFloat(o.x)) return;
  o.Change([](double& v) {
    if (std::isnan(v)) return;
    float f = static_cast<float>(std::isfinite(v) ? std::clamp(v, -kFloatMax, kFloatMax) : v);
    if (std::bit_cast<std::uint32_t>(f) == kFloatMissing) f = std::nextafter(f, 0.0f);
    v = f;
  });
}

std::string DateText(const std::optional<DateTime>& t) {
  const DateTime d = t.value_or(DateTime{1970, 1, 1, 0, 0, 0, 0, 6});
  char buffer[64];
  const bool nano = d.fractionDigits == 9;
  // Cut, not rounded: 999999999 ns gives .999999, so nothing has to carry into the seconds.
  const long long fraction = nano ? d.nanosecond : d.nanosecond / 1000;
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d,%02d:%02d:%02d.%0*lld", d.day, d.month,
                d.year, d.hour, d.minute, d.second, nano ? 9 : 6, fraction);
  return buffer;
}

void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

// "min,max" of the finite numbers ("0,0" without any). Two lanes, so that
// the comparisons of one do not wait for the other's.
// The two lanes' extremes over the readings, straight from the column's
// numbers (each turned into the reading it gives, as the column does).
template <typename T>
void TakeMinMax(const support::Readings& readings, double (&lo)[2], double (&hi)[2]) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const auto* x = static_cast<const T*>(readings.Data());
  const support::ReadingKind kind = readings.Kind();
  const double shift = readings.Shift();
  const auto take = [&](int lane, T number) {
    double v;
    if constexpr (std::is_integral_v<T>)
      v = support::IntegerReading(number, shift);
    else if constexpr (std::is_same_v<T, float>)
      v = kind == support::ReadingKind::kShiftedFloat ? static_cast<double>(number) + shift
                                                      : static_cast<double>(number);
    else
      v = number;
    const bool finite = std::fabs(v) < kInf;  // false for NaN too
    lo[lane] = finite && v < lo[lane] ? v : lo[lane];
    hi[lane] = finite && v > hi[lane] ? v : hi[lane];
  };
  const std::size_t n = readings.size();
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    take(0, x[i]);
    take(1, x[i + 1]);
  }
  if (i < n) take(0, x[i]);
}

// The extremes of integers but the marker, as the readings they give: x +
// shift grows with x, and no reading of an integer is -0, so these are the
// two-lane extremes. False where the shift could make an extreme infinite.
template <typename T>
bool IntegerMinMax(const support::Readings& readings, double& a, double& b) {
  if (!(std::fabs(readings.Shift()) < 1e300)) return false;
  const auto* x = static_cast<const T*>(readings.Data());
  constexpr T kMarker = std::numeric_limits<T>::min();
  T lo = std::numeric_limits<T>::max(), hi = kMarker;
  bool any = false;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const T v = x[i];
    const bool counted = v != kMarker;
    any |= counted;
    lo = counted && v < lo ? v : lo;
    hi = counted && v > hi ? v : hi;
  }
  a = any ? static_cast<double>(lo) + readings.Shift() : 0;
  b = any ? static_cast<double>(hi) + readings.Shift() : 0;
  return true;
}

// The extremes of unshifted floats on eight lanes. Equal floats have the
// same bits but for the zeros, whose sign the lanes' order decides; the
// text of either zero is 0, so the extremes write as the two lanes' do.
bool FloatMinMax(const support::Readings& readings, double& a, double& b) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr std::size_t kLanes = 8;
  const auto* x = static_cast<const float*>(readings.Data());
  const std::size_t n = readings.size();
  float lo[kLanes], hi[kLanes];
  std::fill(lo, lo + kLanes, kInf);
  std::fill(hi, hi + kLanes, -kInf);
  const auto take = [&](std::size_t lane, float v) {
    const bool finite = std::fabs(v) < kInf;  // false for NaN too
    lo[lane] = finite && v < lo[lane] ? v : lo[lane];
    hi[lane] = finite && v > hi[lane] ? v : hi[lane];
  };
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes)
    for (std::size_t lane = 0; lane < kLanes; ++lane) take(lane, x[i + lane]);
  for (; i < n; ++i) take(0, x[i]);
  float l = *std::min_element(lo, lo + kLanes), h = *std::max_element(hi, hi + kLanes);
  if (l > h) l = h = 0;
  a = l;
  b = h;
  return true;
}

std::string MinMax(const support::Readings& readings, bool floats) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double lo[2] = {kInf, kInf}, hi[2] = {-kInf, -kInf};
  double a = 0, b = 0;
  bool done = false;
  switch (readings.Kind()) {
    case support::ReadingKind::kInt16: done = IntegerMinMax<std::int16_t>(readings, a, b); break;
    case support::ReadingKind::kInt32: done = IntegerMinMax<std::int32_t>(readings, a, b); break;
    case support::ReadingKind::kFloat: done = FloatMinMax(readings, a, b); break;
    default: break;
  }
  if (!done) switch (readings.Kind()) {
    case support::ReadingKind::kDouble: TakeMinMax<double>(readings, lo, hi); break;
    case support::ReadingKind::kInt16: TakeMinMax<std::int16_t>(readings, lo, hi); break;
    case support::ReadingKind::kInt32: TakeMinMax<std::int32_t>(readings, lo, hi); break;
    default: TakeMinMax<float>(readings, lo, hi); break;
  }
  if (!done) {
    a = std::min(lo[0], lo[1]);
    b = std::max(hi[0], hi[1]);
    if (a > b) a = b = 0;
  }
  std::string out;
  if (floats) AppendFloat(out, static_cast<float>(a));
  else AppendNumber(out, a);
  out += ',';
  if (floats) AppendFloat(out, static_cast<float>(b));
  else AppendNumber(out, b);
  return out;
}

// How the .dat gives the time of an unevenly sampled recording: timestamps
// (nrates 0) of `unit` seconds, the time base (1 us, or 1 ns with a start time
// of nine digits) times the time multiplier, which goes below 1 where two
// times lie closer than the time base. Binary timestamps are unsigned
// 32-bit numbers: the multiplier grows to make the last one fit, and times
// before 0 are written from the first one (an automatic choice of layout
// takes ASCII for them).
struct TimeBase {
  double multiplier = 1;
  double unit = 1e-6;
  double shift = 0;  // seconds taken off every time
};

constexpr double kMaxTimestamp = 4294967294.0;  // 0xFFFFFFFF marks a missing one

// Where two distinct times lie closer than a tick: the largest power of ten
// below 1 (down to 1e-9) whose share of a tick is no longer than the closest
// step, else 1.
// Rounded to such ticks every step forward stays at least one, so the reader
// sees the times increase as they did.
double FineMultiplier(const std::vector<double>& times, double unit) {
  double closest = unit;
  for (std::size_t i = 1; i < times.size(); ++i) {
    const double step = times[i] - times[i - 1];
    if (step > 0 && step < closest) closest = step;
  }
  if (!(closest < unit)) return 1;
  // No finer than a billionth of the time base: numbers a reader still
  // takes as they are.
  return std::max(1e-9, std::pow(10.0, std::floor(std::log10(closest / unit))));
}

TimeBase TimeBaseOf(const Recording& r, ComtradeFormat format) {
  TimeBase t;
  if (r.start && r.start->fractionDigits == 9) t.unit = 1e-9;
  if (!r.UnevenSampling()) return t;
  t.multiplier = FineMultiplier(r.times, t.unit);
  t.unit *= t.multiplier;
  if (format == ComtradeFormat::kAscii) return t;
  const auto [lo, hi] = std::minmax_element(r.times.begin(), r.times.end());
  if (*lo < 0) t.shift = *lo;
  const double ticks = (*hi - t.shift) / t.unit;
  if (ticks > kMaxTimestamp) {
    const double coarser = std::ceil(ticks / kMaxTimestamp);
    t.multiplier *= coarser;
    t.unit *= coarser;
  }
  return t;
}

double Timestamp(const Recording& r, const TimeBase& t, std::size_t i) {
  return std::round((r.times[i] - t.shift) / t.unit);
}

std::string ConfigText(const Recording& r, const std::vector<OutAnalog>& analog,
                       const std::vector<OutStatus>& status, ComtradeFormat format, int revision,
                       const TimeBase& time) {
  std::string out;
  Line(out, Field(r.station) + "," + Field(r.device) + "," + std::to_string(revision));
  Line(out, std::to_string(analog.size() + status.size()) + "," + std::to_string(analog.size()) +
                "A," + std::to_string(status.size()) + "D");
  for (std::size_t k = 0; k < analog.size(); ++k) {
    const OutAnalog& o = analog[k];
    Line(out, std::to_string(k + 1) + "," + o.name + "," + o.phase + "," + o.circuit + "," + o.unit +
                  "," + NumberText(o.a) + "," + NumberText(o.b) + "," + NumberText(o.skew) + "," +
                  MinMax(o.x, o.floats) + "," + NumberText(o.primary) + "," +
                  NumberText(o.secondary) + "," + o.recordedIn);
  }
  for (std::size_t k = 0; k < status.size(); ++k) {
    const OutStatus& o = status[k];
    Line(out, std::to_string(k + 1) + "," + o.name + "," + o.phase + "," + o.circuit + "," +
                  std::to_string(o.normalState));
  }
  const ComtradeDetails details = r.comtrade.value_or(ComtradeDetails{});
  Line(out, NumberText(details.lineFrequency.value_or(0)));
  const std::size_t n = r.Length();
  if (r.rate > 0 && !r.UnevenSampling()) {
    Line(out, "1");
    Line(out, NumberText(r.rate) + "," + std::to_string(n));
  } else {
    Line(out, "0");
    Line(out, "0," + std::to_string(n));
  }
  Line(out, DateText(r.start));
  Line(out, DateText(details.trigger ? details.trigger : r.start));
  Line(out, ComtradeFormatName(format));
  Line(out, NumberText(time.multiplier));
  if (revision >= 2013) {
    const auto orZero = [](const std::string& s) { return s.empty() ? std::string("0") : Field(s); };
    Line(out, orZero(details.timeCode) + "," + orZero(details.localCode));
    Line(out, orZero(details.tmqCode) + "," + orZero(details.leapSecond));
  }
  return out;
}

// Stores value in little-endian order on any platform and returns the position behind it, so that
// calls follow one another through a record. The copy goes by bytes because out need not be
// aligned for T; the caller provides the room.
template <typename T>
unsigned char* Put(unsigned char* out, T value) {
  std::memcpy(out, &value, sizeof value);
  if constexpr (std::endian::native == std::endian::big) std::reverse(out, out + sizeof value);
  return out + sizeof value;
}

// std::round of a number >= 0 without the call where it is below 2^52
// (baseline x86-64 has no rounding instruction): there its fraction is
// exact.
double RoundHalfAway(double t) {
  if (!(t >= 0 && t < 4503599627370496.0)) return std::round(t);
  const double whole = static_cast<double>(static_cast<std::int64_t>(t));
  return t - whole >= 0.5 ? whole + 1 : whole;
}

// Timestamps in microseconds (ignored by readers when the rate is given), or
// the recorded times.
std::uint32_t BinaryTimestamp(const Recording& r, const TimeBase& time, std::size_t i) {
  if (r.UnevenSampling())
    return static_cast<std::uint32_t>(std::clamp(Timestamp(r, time, i), 0.0, kMaxTimestamp));
  if (!(r.rate > 0)) return 0xFFFFFFFFu;
  const double t = RoundHalfAway(static_cast<double>(i) * 1e6 / r.rate);
  return t < 4294967295.0 ? static_cast<std::uint32_t>(t) : 0xFFFFFFFFu;
}

// BinaryTimestamp of records first .. first+count-1 into out. Where a
// sample's interval is a whole number m of microseconds exactly (10 kHz:
// 100), i * 1e6 / rate is i * m exactly, and no division is needed.
void BinaryTimestamps(const Recording& r, const TimeBase& time, std::size_t first,
                      std::size_t count, std::uint32_t* out) {
  if (!r.UnevenSampling() && r.rate > 0) {
    const double step = 1e6 / r.rate;
    if (step >= 1 && step < 4294967296.0 && step == std::floor(step) &&
        std::fma(step, r.rate, -1e6) == 0) {
      const auto m = static_cast<std::uint64_t>(step);
      for (std::size_t j = 0; j < count; ++j) {
        const std::uint64_t t = static_cast<std::uint64_t>(first + j) * m;
        out[j] = t < 4294967295u ? static_cast<std::uint32_t>(t) : 0xFFFFFFFFu;
      }
      return;
    }
  }
  for (std::size_t j = 0; j < count; ++j) out[j] = BinaryTimestamp(r, time, first + j);
}

// NaN becomes the mark for missing: kFloatMissing for float, the lowest value for integers. The
// plain cast relies on the Fit functions having brought the numbers into range first.
template <typename Sample>
Sample BinaryNumber(double v) {
  if constexpr (std::is_same_v<Sample, float>)
    return std::isnan(v) ? std::bit_cast<float>(kFloatMissing) : static_cast<float>(v);
  else
    return std::isnan(v) ? std::numeric_limits<Sample>::min() : static_cast<Sample>(v);
}

// Records first .. first+count-1, one after the other, into out; `numbers`
// holds count doubles per channel (analogue, then status) for the piece.
template <typename Sample>
void FillBinary(unsigned char* out, const Recording& r, const std::vector<OutAnalog>& analog,
                const std::vector<OutStatus>& status, const TimeBase& time, std::size_t first,
                std::size_t count, std::vector<double>& numbers,
                std::vector<std::uint32_t>& stamps) {
  const std::size_t words = (status.size() + 15) / 16;
  const std::size_t channels = analog.size() + status.size();
  numbers.resize(channels * count);
  stamps.resize(count);
  BinaryTimestamps(r, time, first, count, stamps.data());
  for (std::size_t k = 0; k < analog.size(); ++k)
    analog[k].x.Read(first, count, &numbers[k * count]);
  for (std::size_t k = 0; k < status.size(); ++k)
    status[k].signal->raw.Read(first, count, &numbers[(analog.size() + k) * count]);
  const double* const statusNumbers = numbers.data() + analog.size() * count;
  for (std::size_t j = 0; j < count; ++j) {
    const std::size_t i = first + j;
    out = Put(out, static_cast<std::uint32_t>(i + 1));
    out = Put(out, stamps[j]);
    for (std::size_t k = 0; k < analog.size(); ++k)
      out = Put(out, BinaryNumber<Sample>(numbers[k * count + j]));
    for (std::size_t w = 0; w < words; ++w) {
      std::uint16_t word = 0;
      for (std::size_t k = w * 16; k < std::min(status.size(), w * 16 + 16); ++k) {
        const double v = statusNumbers[k * count + j];
        if (!std::isnan(v) && v != 0) word = static_cast<std::uint16_t>(word | (1u << (k - w * 16)));
      }
      out = Put(out, word);
    }
  }
}

// What a write lays out before its first byte: the channels as written, the
// format, the time base and the CFG text.
struct Layout {
  std::vector<OutAnalog> analog;
  std::vector<OutStatus> status;
  ComtradeFormat format = ComtradeFormat::kAscii;
  TimeBase time;
  std::string cfg;

  std::size_t RecordBytes() const {
    const std::size_t width = format == ComtradeFormat::kBinary ? 2 : 4;
    return 8 + width * analog.size() + 2 * ((status.size() + 15) / 16);
  }
};

// About this many bytes of records are made at a time.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

template <typename Sample>
int PutBinary(const Recording& r, const Layout& l, const platform::PieceSink& put) {
  const std::size_t n = r.Length(), size = l.RecordBytes();
  const std::size_t per = std::max<std::size_t>(1, kPieceBytes / size);
  std::vector<unsigned char> piece(std::min(n, per) * size);
  std::vector<double> numbers;
  std::vector<std::uint32_t> stamps;
  for (std::size_t first = 0; first < n; first += per) {
    const std::size_t count = std::min(n - first, per);
    FillBinary<Sample>(piece.data(), r, l.analog, l.status, l.time, first, count, numbers, stamps);
    if (const int error = put({reinterpret_cast<const char*>(piece.data()), count * size}))
      return error;
  }
  return 0;
}

// The binary DAT bytes, a piece at a time.
int PutBinaryData(const Recording& r, const Layout& l, const platform::PieceSink& put) {
  if (l.format == ComtradeFormat::kBinary) return PutBinary<std::int16_t>(r, l, put);
  if (l.format == ComtradeFormat::kBinary32) return PutBinary<std::int32_t>(r, l, put);
  return PutBinary<float>(r, l, put);
}

void AppendAsciiNumber(std::string& out, double v, bool floats) {
  if (std::isnan(v)) return;  // an empty field: missing
  if (floats) AppendFloat(out, static_cast<float>(v));
  else AppendNumber(out, v);
  // 99999 marks a missing value; a real 99999 keeps a point.
  if (v == 99999) out += ".0";
}

std::string AsciiData(const Recording& r, const std::vector<OutAnalog>& analog,
                      const std::vector<OutStatus>& status, const TimeBase& time) {
  const std::size_t n = r.Length();
  std::string out;
  out.reserve(n * (12 + 8 * analog.size() + 2 * status.size()));
  for (std::size_t i = 0; i < n; ++i) {
    AppendNumber(out, static_cast<double>(i + 1));
    out += ',';
    if (r.UnevenSampling()) AppendNumber(out, Timestamp(r, time, i));
    else if (r.rate > 0) AppendNumber(out, std::round(static_cast<double>(i) * 1e6 / r.rate));
    for (const OutAnalog& o : analog) {
      out += ',';
      AppendAsciiNumber(out, o.x[i], o.floats);
    }
    for (const OutStatus& o : status) {
      const double v = o.signal->raw[i];
      out += ',';
      out += !std::isnan(v) && v != 0 ? '1' : '0';
    }
    out += "\r\n";
  }
  return out;
}

Layout LayOut(const Recording& recording, const ComtradeWriteOptions& options) {
  CheckRecording(recording, "recording");
  if (options.revision != 1999 && options.revision != 2013)
    throw RecordingError("COMTRADE revision " + std::to_string(options.revision) +
                         " cannot be written (1999 or 2013)");
  if (options.revision < 2013 && (options.format == ComtradeFormat::kBinary32 ||
                                  options.format == ComtradeFormat::kFloat32))
    throw RecordingError(std::string(ComtradeFormatName(options.format)) +
                         " needs COMTRADE revision 2013");
  Layout l;
  std::vector<OutAnalog>& analog = l.analog;
  std::vector<OutStatus>& status = l.status;
  for (const Signal& s : recording.signals) {
    if (s.type == kDigital && !s.created) {
      OutStatus o;
      o.signal = &s;
      o.name = Field(s.shortName);
      o.circuit = CircuitField(s);
      if (s.channel) {
        o.phase = Field(s.channel->phase);
        o.normalState = s.channel->normalState;
      }
      status.push_back(std::move(o));
    } else {
      analog.push_back(LayOutAnalog(s));
    }
  }
  l.format = options.format == ComtradeFormat::kAuto ? ChooseFormat(analog, options.revision)
                                                     : options.format;
  if (options.format == ComtradeFormat::kAuto && recording.UnevenSampling() &&
      *std::min_element(recording.times.begin(), recording.times.end()) < 0)
    l.format = ComtradeFormat::kAscii;
  l.time = TimeBaseOf(recording, l.format);
  for (OutAnalog& o : analog) {
    if (l.format == ComtradeFormat::kBinary) FitIntegers(o, kInt16Limit);
    else if (l.format == ComtradeFormat::kBinary32) FitIntegers(o, kInt32Limit);
    else if (l.format == ComtradeFormat::kFloat32) FitFloats(o);
  }
  l.cfg = ConfigText(recording, analog, status, l.format, options.revision, l.time);
  return l;
}

// The DAT of a layout as it is written: ASCII made whole into `ascii` (its
// size is known only once it is made), the binary layouts a piece at a time
// while they are written. Refers to all three arguments.
platform::StreamedContents DatOf(const Recording& recording, const Layout& l, std::string& ascii) {
  platform::StreamedContents dat;
  if (l.format == ComtradeFormat::kAscii) {
    ascii = AsciiData(recording, l.analog, l.status, l.time);
    dat.size = ascii.size();
    dat.produce = [&ascii](const platform::PieceSink& put) { return put(ascii); };
  } else {
    dat.size = static_cast<std::uint64_t>(recording.Length()) * l.RecordBytes();
    dat.produce = [&recording, &l](const platform::PieceSink& put) {
      return PutBinaryData(recording, l, put);
    };
  }
  return dat;
}

// The text of a .cff up to its DAT bytes.
std::string SingleFileHead(const Layout& l, std::uint64_t datSize) {
  std::string out;
  Line(out, "--- file type: CFG ---");
  out += l.cfg;
  Line(out, "--- file type: INF ---");
  Line(out, "");
  Line(out, "--- file type: HDR ---");
  Line(out, "");
  if (l.format == ComtradeFormat::kAscii) {
    Line(out, "--- file type: DAT ASCII ---");
  } else {
    Line(out, std::string("--- file type: DAT ") + ComtradeFormatName(l.format) + ": " +
                  std::to_string(datSize) + " ---");
  }
  return out;
}

std::string Collect(const platform::StreamedContents& contents) {
  std::string out;
  out.reserve(static_cast<std::size_t>(contents.size));
  contents.produce([&out](std::string_view piece) {
    out += piece;
    return 0;
  });
  return out;
}

ComtradeWriteOptions SingleFileOptions(const ComtradeWriteOptions& options) {
  ComtradeWriteOptions o = options;
  o.revision = 2013;
  return o;
}

}  // namespace

namespace {

// The .dat beside a .cfg of revision 2013 is recorded in it (the marker line
// of ComtradeConfig.h); a single file and older revisions have none.
bool MarksItsDat(const ComtradeWriteOptions& options) { return options.revision >= 2013; }

ComtradeFiles PairTexts(const Recording& recording, const ComtradeWriteOptions& options) {
  const Layout l = LayOut(recording, options);
  ComtradeFiles files;
  files.format = l.format;
  files.cfg = l.cfg;
  std::string ascii;
  const platform::StreamedContents dat = DatOf(recording, l, ascii);
  files.dat = l.format == ComtradeFormat::kAscii ? std::move(ascii) : Collect(dat);
  return files;
}

}  // namespace

ComtradeFiles FormatComtrade(const Recording& recording, const ComtradeWriteOptions& options) {
  ComtradeFiles files = PairTexts(recording, options);
  if (MarksItsDat(options)) Line(files.cfg, DatMarkerLine(files.dat.size(), ChecksumOf(files.dat)));
  return files;
}

std::string FormatComtradeSingleFile(const Recording& recording,
                                     const ComtradeWriteOptions& options) {
  const ComtradeFiles files = PairTexts(recording, SingleFileOptions(options));
  Layout head;
  head.format = files.format;
  head.cfg = files.cfg;
  return SingleFileHead(head, files.dat.size()) + files.dat;
}

namespace {

// The .cfg and .dat of a pair written for `path` (either of them, in its
// case).
struct PairPaths {
  std::filesystem::path cfg, dat;
};
PairPaths PairOf(const std::filesystem::path& path, const std::string& ext) {
  const bool lower = ext == path.extension().string();
  PairPaths pair{path, path};
  if (ext == ".dat") pair.cfg.replace_extension(lower ? ".cfg" : ".CFG");
  pair.dat.replace_extension(lower ? ".dat" : ".DAT");
  return pair;
}

}  // namespace

void WriteComtrade(const Recording& recording, const std::filesystem::path& path,
                   const ComtradeWriteOptions& options) {
  const std::string ext = LowerExtension(path);
  const PairPaths pair = PairOf(path, ext);
  try {
    if (ext == ".cff") {
      // Streamed: the head, then the DAT bytes as they are made.
      const Layout l = LayOut(recording, SingleFileOptions(options));
      std::string ascii;
      const platform::StreamedContents dat = DatOf(recording, l, ascii);
      const std::string head = SingleFileHead(l, dat.size);
      platform::StreamedContents file;
      file.size = head.size() + dat.size;
      file.produce = [&](const platform::PieceSink& put) {
        if (const int error = put(head)) return error;
        return dat.produce(put);
      };
      WriteWholeFile(path, file);
      return;
    }
    const Layout l = LayOut(recording, options);
    std::string ascii;
    const platform::StreamedContents datContents = DatOf(recording, l, ascii);
    // The .cfg last: it is what makes the pair.
    if (!MarksItsDat(options)) {
      WriteFilePair(pair.dat, datContents, pair.cfg, l.cfg);
      return;
    }
    // The .dat's checksum is taken from its pieces on their way to the disk;
    // the .cfg, written after it, records it.
    Checksum checksum;
    std::uint64_t summed = 0;
    platform::StreamedContents dat;
    dat.size = datContents.size;
    dat.produce = [&](const platform::PieceSink& put) {
      return datContents.produce([&](std::string_view piece) {
        checksum.Add(piece);
        summed += piece.size();
        return put(piece);
      });
    };
    platform::StreamedContents cfg;
    cfg.size = l.cfg.size() + DatMarkerLine(dat.size, 0).size() + 2;  // 16 digits, always
    cfg.produce = [&](const platform::PieceSink& put) {
      if (summed != dat.size) throw RecordingError("the .dat was not written before its .cfg");
      std::string text = l.cfg;
      Line(text, DatMarkerLine(dat.size, checksum.Value()));
      return put(text);
    };
    WriteFilePair(pair.dat, dat, pair.cfg, cfg);
  } catch (const RecordingError& e) {
    // An error that names a file of the pair already says where it is.
    const std::string_view what = e.what();
    for (const std::filesystem::path& named : {path, pair.cfg, pair.dat})
      if (what.starts_with(DisplayName(named) + ": ")) throw;
    throw RecordingError::InFile(DisplayName(path), e.what());
  }
}

}  // namespace recordings
