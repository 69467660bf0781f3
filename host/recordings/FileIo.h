// FileIo: whole-file reads and atomic whole-file writes for the recording
// formats (internal to host/recordings).
//
// Readers take a file in one go and parse the bytes in memory: FileBytes maps
// a regular file read-only (populated up front, so the parse does not fault
// page by page, and without copying it out of the page cache), and reads
// other files (pipes, devices, systems without mmap) into memory. A mapped
// file that another program truncates while it is parsed faults (SIGBUS), as
// any mapped file does; recorders write a file completely before a reader
// opens it. Writers build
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

// The bytes of a whole file, valid while the object lives.
class FileBytes {
 public:
  explicit FileBytes(const std::filesystem::path& path);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::string_view View() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // set when mapped
  std::string copy_;         // else the bytes read
};
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// Lower-case extension with its dot (".cfg"), ASCII letters only.
std::string LowerExtension(const std::filesystem::path& path);

}  // namespace recordings
