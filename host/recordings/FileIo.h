// FileIo: whole-file reads and atomic whole-file writes for the recording
// formats (internal to host/recordings).
//
// Readers take a file in one go and parse the bytes in memory. Writers build
// the whole file in memory and replace the target atomically (a temporary file
// beside it, then a rename), so a failed write never leaves a torn recording.
// Both throw a RecordingError naming the file and the system's reason.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace recordings {

// The name a message shows for a path: the path as the caller gave it.
std::string DisplayName(const std::filesystem::path& path);

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Lower-case extension with its dot (".cfg"), ASCII letters only.
std::string LowerExtension(const std::filesystem::path& path);

}  // namespace recordings
