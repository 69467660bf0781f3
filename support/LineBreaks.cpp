/*
 * Finds each CR or LF with one shared search, then steps over it by the length LineBreakAt gives,
 * so that replacing and splitting both count a CR LF pair once.
 */
#include "support/LineBreaks.h"

namespace support {

namespace {

constexpr std::string_view kBreakChars = "\r\n";

// Where the line that starts at from ends: its break, or the text's end.
std::size_t LineEnd(std::string_view text, std::size_t from) {
  const std::size_t at = text.find_first_of(kBreakChars, from);
  return at == std::string_view::npos ? text.size() : at;
}

}  // namespace

std::size_t LineBreakAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] != '\r') return 0;
  return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

std::string ReplaceLineBreaks(std::string_view text, std::string_view with) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  // An end below the size is a break, so LineBreakAt gives at least 1 there and from advances.
  for (std::size_t end = LineEnd(text, from); end < text.size(); end = LineEnd(text, from)) {
    out.append(text.substr(from, end - from));
    out.append(with);
    from = end + LineBreakAt(text, end);
  }
  // After a final break from equals the size, and this appends nothing.
  out.append(text.substr(from));
  return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = LineEnd(text, from);
    // The views point into text's own characters, which must outlive them.
    lines.push_back(text.substr(from, end - from));
    from = end + LineBreakAt(text, end);
  }
  return lines;
}

}  // namespace support
