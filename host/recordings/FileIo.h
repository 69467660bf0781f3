// FileIo: whole-file reads and atomic whole-file writes for the recording
// formats (internal to host/recordings).
//
// Readers take a file in one go and parse the bytes in memory. FileBytes
// maps a regular file read-only (populated up front, so the parse does not
// fault page by page, and without copying it out of the page cache), and
// refuses anything else (a pipe, a device, a folder) before a byte is read,
// so that a FIFO never blocks the host and /dev/zero never fills its memory.
// A mapped file that another program truncates while it is parsed would
// fault (SIGBUS) and take the host with every open recording down: the
// mapping is guarded, a page past the new end reads as zeros, and
// ParseGuarded turns whatever the parse then made of them into the error
// "the file changed while it was read". Where the file cannot be mapped it
// is read into memory of its size; where that memory cannot be had, the
// message names the file and its size. Writers build the whole file in
// memory and replace the target atomically (platform/AtomicFile.h), so a
// failed write never leaves a torn recording, and a .dat with its .cfg as
// one; a large file is streamed to its temporary file in pieces instead
// (platform::StreamedContents). Both throw a RecordingError naming the file
// and the system's reason.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "host/recordings/RecordingError.h"
#include "platform/AtomicFile.h"

namespace recordings {

// The name a message shows for a path: the path as the caller gave it.
std::string DisplayName(const std::filesystem::path& path);

// The bytes of a whole regular file, valid while the object lives.
class FileBytes {
 public:
  explicit FileBytes(const std::filesystem::path& path);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::string_view View() const { return {data_, size_}; }
  // Throws "the file changed while it was read" when another program cut the
  // file short while its bytes were in use.
  void CheckUnchanged() const;

 private:
  std::string name_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;      // set when mapped
  int guard_ = -1;               // the mapping's place among the guarded ones
  std::unique_ptr<char[]> copy_;  // else the bytes read
};

// parse() with the files' bytes in use: a change of any of them while it ran
// is the error, whatever parse() gave or threw.
template <typename Parse>
auto ParseGuarded(std::initializer_list<const FileBytes*> files, Parse parse) -> decltype(parse()) {
  try {
    auto result = parse();
    for (const FileBytes* f : files) f->CheckUnchanged();
    return result;
  } catch (const RecordingError&) {
    for (const FileBytes* f : files) f->CheckUnchanged();
    throw;
  }
}

// Replaces a file (platform/AtomicFile.h: at the target of a link, keeping
// its mode; folders, devices and files the user may not write refused).
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
void WriteWholeFile(const std::filesystem::path& path, const platform::StreamedContents& bytes);
// Replaces two files that belong together (a .dat and its .cfg, the second
// the commit point) as one. A failure names the file and says in which state
// it left the pair.
void WriteFilePair(const std::filesystem::path& first, std::string_view firstBytes,
                   const std::filesystem::path& commit, std::string_view commitBytes);
void WriteFilePair(const std::filesystem::path& first, const platform::StreamedContents& firstBytes,
                   const std::filesystem::path& commit, std::string_view commitBytes);
// The commit point streamed too: made after the first file is written whole.
void WriteFilePair(const std::filesystem::path& first, const platform::StreamedContents& firstBytes,
                   const std::filesystem::path& commit,
                   const platform::StreamedContents& commitBytes);

// Lower-case extension with its dot (".cfg"), ASCII letters only.
std::string LowerExtension(const std::filesystem::path& path);

}  // namespace recordings
