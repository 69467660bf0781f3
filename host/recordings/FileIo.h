// FileIo: whole-file reads and atomic whole-file writes for the recording
// formats (internal to host/recordings).
//
// Readers take a file in one go and parse the bytes in memory. FileBytes
// reads a regular file into memory of its size, never more: anything else
// (a pipe, a device, a folder) is refused before a byte is read, so that a
// FIFO never blocks the host and /dev/zero never fills its memory. The file
// is read, not mapped: another program that truncates it meanwhile gives the
// error "the file changed while it was read" instead of a SIGBUS that would
// take every open recording down. Where the memory for the file cannot be
// had, the message names the file and its size. Writers build the whole
// file in memory and replace the target atomically (a temporary file beside
// it, then a rename), so a failed write never leaves a torn recording. Both
// throw a RecordingError naming the file and the system's reason.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace recordings {

// The name a message shows for a path: the path as the caller gave it.
std::string DisplayName(const std::filesystem::path& path);

// The bytes of a whole regular file, valid while the object lives.
class FileBytes {
 public:
  explicit FileBytes(const std::filesystem::path& path);
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::string_view View() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;  // not zeroed first: every byte is read into it
  std::size_t size_ = 0;
};

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Lower-case extension with its dot (".cfg"), ASCII letters only.
std::string LowerExtension(const std::filesystem::path& path);

}  // namespace recordings
