// RecordingFiles: reading and writing a recording by its file name.
//
// The extension chooses the format, in any case: .cfg, .dat and .cff are
// COMTRADE, .json the JSON model, .csv comma-separated values. An unknown
// extension, like every fault of the formats, throws a RecordingError naming
// the file. Writing replaces the target atomically.
#pragma once

#include <filesystem>
#include <optional>

#include "host/recordings/Comtrade.h"
#include "host/recordings/Recording.h"

namespace recordings {

enum class RecordingFormat { kComtrade, kJson, kCsv };

std::optional<RecordingFormat> FormatOfPath(const std::filesystem::path& path);

Recording ReadRecording(const std::filesystem::path& path);
void WriteRecording(const Recording& recording, const std::filesystem::path& path,
                    const ComtradeWriteOptions& comtrade = {});

}  // namespace recordings
