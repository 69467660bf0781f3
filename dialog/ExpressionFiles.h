// Expression files (extension "ezx"): the text of the expression box and
// nothing else, Windows-1251, lines separated by CR LF, no line break added
// after the last line.
//
// Saving replaces the file as platform/AtomicFile.h does: a write that fails
// half-way leaves the previous file as it was (and no temporary file behind);
// a link is written at its target, a replaced file keeps its permissions, and
// a folder, a device or a file the user may not write is refused. Loading
// reads regular files only (a FIFO or a device is refused at once), makes
// every line break CR LF and ends the text at a zero byte.
// Both throw ExpressionFileError with a Russian message that names the file
// and the system's reason; paths are 1251.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace dialog {

class ExpressionFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Creates or replaces the file at path with text, unchanged.
void SaveExpressionFile(const std::string& path, const std::string& text);
// The file's text with uniform line breaks (see NormalizeLineBreaks).
std::string LoadExpressionFile(const std::string& path);
// CR LF, a lone CR and a lone LF each become CR LF; a zero byte ends the text.
std::string NormalizeLineBreaks(std::string_view raw);

}  // namespace dialog
