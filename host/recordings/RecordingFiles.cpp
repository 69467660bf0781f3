/*
 * Chooses the reader or writer for a recording from the extension alone, without looking at the
 * contents. Both entry points ask FormatOfPath first and then hand the path on unchanged. A path
 * without a known format ends in one shared error that lists the accepted extensions.
 */
#include "host/recordings/RecordingFiles.h"

#include "host/recordings/CsvRecording.h"
#include "host/recordings/FileIo.h"
#include "host/recordings/JsonRecording.h"
#include "host/recordings/RecordingError.h"

namespace recordings {

std::optional<RecordingFormat> FormatOfPath(const std::filesystem::path& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".cfg" || ext == ".dat" || ext == ".cff") return RecordingFormat::kComtrade;
  if (ext == ".json") return RecordingFormat::kJson;
  if (ext == ".csv") return RecordingFormat::kCsv;
  // An empty result instead of an exception lets a caller test a path; reading and writing turn it
  // into the error.
  return std::nullopt;
}

namespace {

[[noreturn]] void Unknown(const std::filesystem::path& path) {
  throw RecordingError::InFile(DisplayName(path),
                               "unknown recording format (expected .cfg, .dat, .cff, .json or "
                               ".csv)");
}

}  // namespace

Recording ReadRecording(const std::filesystem::path& path) {
  const auto format = FormatOfPath(path);
  if (!format) Unknown(path);
  switch (*format) {
    case RecordingFormat::kComtrade: return ReadComtrade(path);
    case RecordingFormat::kJson: return ReadJsonRecording(path);
    case RecordingFormat::kCsv: return ReadCsvRecording(path);
  }
  // Reached only for a value outside the enum; without it the function could end without a result.
  Unknown(path);
}

void WriteRecording(const Recording& recording, const std::filesystem::path& path,
                    const ComtradeWriteOptions& comtrade) {
  const auto format = FormatOfPath(path);
  // Stops before a writer is called, so an unknown extension leaves the target untouched.
  if (!format) Unknown(path);
  switch (*format) {
    case RecordingFormat::kComtrade: WriteComtrade(recording, path, comtrade); return;
    case RecordingFormat::kJson: WriteJsonRecording(recording, path); return;
    case RecordingFormat::kCsv: WriteCsvRecording(recording, path); return;
  }
}

}  // namespace recordings
