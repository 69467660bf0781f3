// RecordingError: the one exception the recording readers and writers throw.
//
// Every reader in host/recordings reports bad input (a truncated data file,
// counts that disagree, a field that is no number, a missing companion file,
// an unsupported layout) by throwing a RecordingError whose message names the
// file and, where it applies, the line (text formats, 1-based) or the byte
// offset (binary formats, 0-based) of the fault:
//
//   "rec.dat: line 12: field 4 is not a number: "1.2.3""
//   "rec.dat: byte 4410: record 89 is truncated (22 of 50 bytes)"
//
// The message is plain UTF-8 English for the host program's terminal and
// error boxes; file names are shown as the caller gave them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace recordings {

// At most this many bytes of a bad field go into a message.
inline constexpr std::size_t kExcerptBytes = 40;

// The start of `text` for a message: whole when short, else its first
// kExcerptBytes (not cutting a UTF-8 character) and "...".
inline std::string Excerpt(std::string_view text) {
  if (text.size() <= kExcerptBytes) return std::string(text);
  std::size_t cut = kExcerptBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

// "\"<excerpt>\"", as messages quote a field.
inline std::string Quoted(std::string_view text) { return "\"" + Excerpt(text) + "\""; }

class RecordingError : public std::runtime_error {
 public:
  explicit RecordingError(const std::string& message) : std::runtime_error(message) {}

  // "<file>: <what>"
  static RecordingError InFile(std::string_view file, std::string_view what) {
    return RecordingError(std::string(file) + ": " + std::string(what));
  }
  // "<file>: line <line>: <what>"
  static RecordingError AtLine(std::string_view file, std::size_t line, std::string_view what) {
    return RecordingError(std::string(file) + ": line " + std::to_string(line) + ": " +
                          std::string(what));
  }
  // "<file>: byte <offset>: <what>"
  static RecordingError AtByte(std::string_view file, std::size_t offset, std::string_view what) {
    return RecordingError(std::string(file) + ": byte " + std::to_string(offset) + ": " +
                          std::string(what));
  }
};

}  // namespace recordings
