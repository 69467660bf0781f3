// JsonRecording: the model of Recording.h as a JSON file, for fixtures and
// scripting.
//
//   {"rate": 1000.0, "scale": 1,
//    "signals": [{"short": "U1", "long": "...", "unit": "kV",
//                 "type": 0, "draw": 0, "factors": [1, 0.5, 0.005],
//                 "raw": [0, 1, 2]}]}
//
// `rate` (0), `scale` (1), `type` (0), `draw` (0), `factors` ([1,1,1]) may be
// left out; a missing `long` is the short name. Optional "station",
// "device" and "start" ("2011-01-12T05:55:30.075011") carry the recording's
// identification. Signals created by the module add "units" ([primary,
// secondary]), "color", "position" and "values" (their samples; "raw" may then
// be left out and is the values, and is written only where it differs). An
// unevenly sampled recording has "times", the time of each sample in
// seconds. A null sample is a missing one (NaN), and NaN is written as null.
// Numbers are written in the shortest form that reads back the same (the
// same float for "values"). Texts are UTF-8 in the file, 1251 in the model.
// Nothing but blanks may follow the document.
//
// Bad input throws RecordingError: a syntax error names the line; a wrong
// value names the member ("signal 2 (U1): raw[5] is not a number"); raw
// arrays of different lengths are refused.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/recordings/Recording.h"

namespace recordings {

Recording ParseJsonRecording(std::string_view text, const std::string& name = "recording.json");
Recording ReadJsonRecording(const std::filesystem::path& path);

std::string FormatJsonRecording(const Recording& recording);
void WriteJsonRecording(const Recording& recording, const std::filesystem::path& path);

}  // namespace recordings
