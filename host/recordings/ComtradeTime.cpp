// The sampling of a COMTRADE recording: the rates of the .cfg, or the .dat's
// timestamps where the .cfg gives none.
#include <algorithm>
#include <cmath>

#include "host/recordings/ComtradeData.h"
#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"

namespace recordings {
namespace {

// Where record i is, for messages.
RecordingError AtRecord(const ComtradeSource& source, const DataColumns& d, std::size_t i,
                        const std::string& what) {
  if (!d.recordLine.empty()) return RecordingError::AtLine(source.datName, d.recordLine[i], what);
  return RecordingError::AtByte(source.datName, source.datFirstByte + i * d.recordBytes, what);
}

// Uneven times: the rate of the median interval, the times kept; `refusal`
// where that interval is not positive.
Sampling Uneven(std::vector<double> times, const RecordingError& refusal) {
  const double median = MedianInterval(times);
  if (!(median > 0)) throw refusal;
  Sampling s;
  s.rate = 1.0 / median;
  s.times = std::move(times);
  return s;
}

// nrates 0: the timestamps give the time. Uniform ones (every interval
// within 1% or 2 ticks of the mean, as recorders' clocks jitter) give the
// rate of the mean interval; others are kept as the times of the samples.
Sampling OfTimestamps(const ComtradeConfig& config, const ComtradeSource& source,
                      const DataColumns& d) {
  const std::vector<double>& ts = d.timestamps;
  if (ts.size() < 2) return {};
  const bool allMissing = std::all_of(ts.begin(), ts.end(), [](double t) { return std::isnan(t); });
  if (allMissing) return {};
  for (std::size_t i = 0; i < ts.size(); ++i)
    if (std::isnan(ts[i]))
      throw AtRecord(source, d, i,
                     "record " + std::to_string(i + 1) +
                         " has no timestamp, and the configuration gives no sampling rate");
  // Equal timestamps are kept (a clock's resolution can give two samples the
  // same one); a timestamp before the previous one puts no record in order.
  for (std::size_t i = 1; i < ts.size(); ++i)
    if (ts[i] < ts[i - 1])
      throw AtRecord(source, d, i,
                     "record " + std::to_string(i + 1) + " has the timestamp " + NumberText(ts[i]) +
                         ", before the one before it (" + NumberText(ts[i - 1]) + ")");
  const double unit = config.timeMultiplier * (config.NanosecondTimestamps() ? 1e-9 : 1e-6);
  const double mean = (ts.back() - ts.front()) / static_cast<double>(ts.size() - 1);
  const double tolerance = std::max(2.0, 0.01 * mean);
  bool uniform = mean > 0;
  for (std::size_t i = 1; i < ts.size() && uniform; ++i)
    uniform = std::fabs(ts[i] - ts[i - 1] - mean) <= tolerance;
  if (uniform) {
    Sampling s;
    s.rate = 1.0 / (mean * unit);
    return s;
  }
  std::vector<double> times(ts.size());
  for (std::size_t i = 0; i < ts.size(); ++i) times[i] = ts[i] * unit;
  return Uneven(std::move(times),
                RecordingError::InFile(source.datName,
                                       "the configuration gives no sampling rate and the "
                                       "timestamps do not increase"));
}

// Several rates: sample n of segment k (numbers from 1, endsamp the number
// of a segment's last sample) comes 1/samp_k after sample n - 1; the first
// sample is at 0.
std::vector<double> SegmentTimes(const ComtradeConfig& config, std::size_t count) {
  std::vector<double> times(count);
  double last = 0;  // time of the last sample of the segments before
  std::int64_t lastSample = 1;
  std::size_t i = 0;
  for (const RateSegment& segment : config.rates) {
    for (; i < count && static_cast<std::int64_t>(i) < segment.endSample; ++i)
      times[i] =
          last + static_cast<double>(static_cast<std::int64_t>(i) + 1 - lastSample) / segment.rate;
    if (i > 0) {
      last = times[i - 1];
      lastSample = static_cast<std::int64_t>(i);
    }
  }
  return times;
}

}  // namespace

Sampling SamplingOf(const ComtradeConfig& config, const ComtradeSource& source,
                    const DataColumns& d) {
  if (RateFromTimestamps(config)) return OfTimestamps(config, source, d);
  std::vector<double> distinct;
  std::int64_t previous = 0;
  for (const RateSegment& s : config.rates) {
    if (s.endSample <= previous && !distinct.empty()) continue;  // empty segment
    previous = s.endSample;
    if (std::find(distinct.begin(), distinct.end(), s.rate) == distinct.end())
      distinct.push_back(s.rate);
  }
  Sampling s;
  if (distinct.size() <= 1) {
    s.rate = distinct.empty() ? 0 : distinct.front();
    return s;
  }
  if (d.count < 2) {
    s.rate = config.rates.front().rate;
    return s;
  }
  return Uneven(SegmentTimes(config, d.count),
                RecordingError::AtLine(source.cfgName, config.ratesLine,
                                       "the sampling rates give times that do not increase"));
}

}  // namespace recordings
