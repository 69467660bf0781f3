// The sampling of a COMTRADE recording: the rates of the .cfg, or the .dat's
// timestamps where the .cfg gives none.
#include <algorithm>
#include <cmath>

#include "host/recordings/ComtradeData.h"
#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"

namespace recordings {
namespace {

std::string RateList(const std::vector<double>& rates) {
  std::string out;
  const std::size_t shown = std::min<std::size_t>(rates.size(), 8);
  for (std::size_t k = 0; k < shown; ++k) {
    if (k) out += ", ";
    out += NumberText(rates[k]);
  }
  if (shown < rates.size()) out += ", ... (" + std::to_string(rates.size()) + " in all)";
  return out + " Hz";
}

// Where record i is, for messages.
RecordingError AtRecord(const ComtradeSource& source, const DataColumns& d, std::size_t i,
                        const std::string& what) {
  if (!d.recordLine.empty()) return RecordingError::AtLine(source.datName, d.recordLine[i], what);
  return RecordingError::AtByte(source.datName, source.datFirstByte + i * d.recordBytes, what);
}

double RateOfTimestamps(const ComtradeConfig& config, const ComtradeSource& source,
                        const DataColumns& d) {
  const std::vector<double>& ts = d.timestamps;
  if (ts.size() < 2) return 0;
  const bool allMissing = std::all_of(ts.begin(), ts.end(), [](double t) { return std::isnan(t); });
  if (allMissing) return 0;
  for (std::size_t i = 0; i < ts.size(); ++i)
    if (std::isnan(ts[i]))
      throw AtRecord(source, d, i,
                     "record " + std::to_string(i + 1) +
                         " has no timestamp, and the configuration gives no sampling rate");
  const double mean = (ts.back() - ts.front()) / static_cast<double>(ts.size() - 1);
  const double unit = config.timeMultiplier * (config.NanosecondTimestamps() ? 1e-9 : 1e-6);
  const char* unitName = config.NanosecondTimestamps() ? " ns" : " us";
  if (!(mean > 0))
    throw RecordingError::InFile(source.datName,
                                 "the configuration gives no sampling rate and the timestamps "
                                 "do not increase");
  const double tolerance = std::max(2.0, 0.01 * mean);
  for (std::size_t i = 1; i < ts.size(); ++i) {
    const double step = ts[i] - ts[i - 1];
    if (std::fabs(step - mean) > tolerance)
      throw AtRecord(source, d, i,
                     "the configuration gives no sampling rate (nrates 0) and the timestamps "
                     "are not uniform: record " + std::to_string(i + 1) + " comes " +
                         NumberText(step * config.timeMultiplier) + unitName +
                         " after the one before it, the mean interval is " +
                         NumberText(mean * config.timeMultiplier) + unitName);
  }
  return 1.0 / (mean * unit);
}

}  // namespace

double SamplingRate(const ComtradeConfig& config, const ComtradeSource& source,
                    const DataColumns& d) {
  if (RateFromTimestamps(config)) return RateOfTimestamps(config, source, d);
  std::vector<double> distinct;
  std::int64_t previous = 0;
  for (const RateSegment& s : config.rates) {
    if (s.endSample <= previous && !distinct.empty()) continue;  // empty segment
    previous = s.endSample;
    if (std::find(distinct.begin(), distinct.end(), s.rate) == distinct.end())
      distinct.push_back(s.rate);
  }
  if (distinct.size() > 1)
    throw RecordingError::AtLine(source.cfgName, config.ratesLine,
                                 "the recording has " + std::to_string(distinct.size()) +
                                     " different sampling rates (" + RateList(distinct) +
                                     "); only recordings with one sampling rate can be opened");
  return distinct.empty() ? 0 : distinct.front();
}

}  // namespace recordings
