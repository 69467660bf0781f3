// Line breaks: CR LF, a lone CR and a lone LF each end a line. Texts reach the
// system with any of them (typed, pasted, loaded, given on a command line), so
// every routine that splits a text into lines or turns its breaks into
// something else goes through these. Nothing fails or throws beyond
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// The length of the line break that starts at text[pos]: 2 for CR LF, 1 for
// a lone CR or LF, 0 for none (or pos past the end).
std::size_t LineBreakAt(std::string_view text, std::size_t pos);

// text with every line break replaced by with ("a\r\nb\nc", "; " gives
// "a; b; c").
std::string ReplaceLineBreaks(std::string_view text, std::string_view with);

// The lines of text without their breaks. A break at the very end starts no
// further line: "a\r\n" and "a" are one line, "" none, "\r\n" one empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace support
