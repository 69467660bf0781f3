#include "host/recordings/Recording.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"
#include "support/Text1251.h"

namespace recordings {

void CheckRecording(const Recording& recording, std::string_view file) {
  if (!std::isfinite(recording.rate) || recording.rate < 0)
    throw RecordingError::InFile(file, "the sampling rate " + std::to_string(recording.rate) +
                                           " Hz is not a finite number of 0 or more");
  if (recording.scale < kQuanta || recording.scale > kSecondary)
    throw RecordingError::InFile(file, "the value scale " + std::to_string(recording.scale) +
                                           " is not 0, 1 or 2");
  const std::size_t length = recording.Length();
  if (recording.UnevenSampling()) {
    if (recording.times.size() != length)
      throw RecordingError::InFile(file, "the recording has " +
                                             std::to_string(recording.times.size()) +
                                             " sample times for " + std::to_string(length) +
                                             " samples");
    const std::vector<double>& t = recording.times;
    for (std::size_t i = 0; i < length; ++i)
      if (!std::isfinite(t[i]))
        throw RecordingError::InFile(file, "the time of sample " + std::to_string(i) +
                                               " is not a finite number");
    // The rules of every reader: equal times are kept (a coarse clock writes
    // them), a time before the one before it and times that never step
    // forward are refused.
    for (std::size_t i = 1; i < length; ++i)
      if (t[i] < t[i - 1])
        throw RecordingError::InFile(file, "the time of sample " + std::to_string(i) + " (" +
                                               NumberText(t[i]) +
                                               " s) comes before the one before it (" +
                                               NumberText(t[i - 1]) + " s)");
    if (length >= 2 && !(MedianInterval(t) > 0))
      throw RecordingError::InFile(file, "the sample times do not increase (the median step is " +
                                             NumberText(MedianInterval(t)) + " s)");
  }
  for (std::size_t k = 0; k < recording.signals.size(); ++k) {
    const Signal& s = recording.signals[k];
    const std::string which =
        "signal " + std::to_string(k + 1) + " (" + support::ToUtf8(s.shortName) + ")";
    if (s.raw.size() != length)
      throw RecordingError::InFile(file, which + " has " + std::to_string(s.raw.size()) +
                                             " samples, the first signal " +
                                             std::to_string(length));
    if (s.created && !s.created->values.empty() && s.created->values.size() != length)
      throw RecordingError::InFile(file, which + " has " +
                                             std::to_string(s.created->values.size()) +
                                             " values for " + std::to_string(length) +
                                             " samples");
  }
}

double MedianInterval(const std::vector<double>& times) {
  std::vector<double> steps(times.size() - 1);
  for (std::size_t i = 1; i < times.size(); ++i) steps[i - 1] = times[i] - times[i - 1];
  const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
  std::nth_element(steps.begin(), middle, steps.end());
  return *middle;
}

void FillCreatedRaw(Recording& recording) {
  for (Signal& s : recording.signals) {
    if (!s.created || !s.raw.empty() || s.created->values.empty()) continue;
    s.raw = support::Readings::Floats(s.created->values);
    s.factors = {1.0, 1.0, 1.0};
  }
}

}  // namespace recordings
