// Fuzz target: the CSV recording reader. The input is the file's text. The
// reader either refuses with RecordingError or gives a recording that keeps
// the model's rules; that recording must write as CSV and read back with the
// same signals and length. One known exception is let through: without a
// time column (rate 0) a first signal named t or T (blanks aside) is read
// back as the time column.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/recordings/CsvRecording.h"
#include "host/recordings/Recording.h"
#include "host/recordings/RecordingError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  recordings::Recording recording;
  try {
    recording = recordings::ParseCsvRecording(text);
  } catch (const recordings::RecordingError&) {
    return 0;
  }
  recordings::CheckRecording(recording, "fuzz");
  if (recording.rate == 0 && !recording.signals.empty()) {
    std::string_view first = recording.signals[0].shortName;
    while (!first.empty() && (first.front() == ' ' || first.front() == '\t')) first.remove_prefix(1);
    while (!first.empty() && (first.back() == ' ' || first.back() == '\t')) first.remove_suffix(1);
    if (first == "t" || first == "T") return 0;
  }
  const recordings::Recording back =
      recordings::ParseCsvRecording(recordings::FormatCsvRecording(recording));
  if (back.signals.size() != recording.signals.size()) std::abort();
  if (back.Length() != recording.Length()) std::abort();
  if (back.times.size() != recording.times.size()) std::abort();
  return 0;
}
