// Fuzz target: the JSON recording reader. The input is the file's text. The
// reader either refuses with RecordingError or gives a recording that keeps
// the model's rules; that recording must write as JSON and read back with
// the same signals and length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/recordings/JsonRecording.h"
#include "host/recordings/Recording.h"
#include "host/recordings/RecordingError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  recordings::Recording recording;
  try {
    recording = recordings::ParseJsonRecording(text);
  } catch (const recordings::RecordingError&) {
    return 0;
  }
  recordings::CheckRecording(recording, "fuzz");
  const recordings::Recording back =
      recordings::ParseJsonRecording(recordings::FormatJsonRecording(recording));
  if (back.signals.size() != recording.signals.size()) std::abort();
  if (back.Length() != recording.Length()) std::abort();
  if (back.times.size() != recording.times.size()) std::abort();
  return 0;
}
