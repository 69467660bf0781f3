#include "support/Strings.h"

#include <algorithm>

#include "support/Text1251.h"

namespace support {

namespace {

// Without the cast, letters from 0x80 up would be negative where char is signed and would be
// trimmed as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

std::size_t FirstKept(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlankOrControl(text[i])) ++i;
  return i;
}

std::size_t EndKept(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsBlankOrControl(text[n - 1])) --n;
  return n;
}

}  // namespace

std::string Capitalize(std::string_view text) {
  std::string out = support::LowerCase(text);
  if (!out.empty()) out[0] = support::UpperChar(out[0]);
  return out;
}

bool IsLineOf(std::string_view text, std::string_view list, bool caseSensitive) {
  if (text.empty()) return false;
  std::string line = "\n" + (caseSensitive ? std::string(text) : support::UpperCase(text)) + "\n";
  std::string lines = "\n" + (caseSensitive ? std::string(list) : support::UpperCase(list)) + "\n";
  // Each CR on its own becomes LF, so CR LF leaves an empty line between two
  // lines, which a text ending in LF meets; ReplaceLineBreaks would not.
  std::replace(lines.begin(), lines.end(), '\r', '\n');
  return lines.find(line) != std::string::npos;
}

void ReplaceAll(std::string& text, std::string_view old, std::string_view new_) {
  if (old.empty() || old == new_) return;
  // When the new text contains the old one, the search must skip each replacement: "a" to "aa"
  // turns "aa" into "aaaa" and stops.
  const bool canRepeat = new_.find(old) == std::string_view::npos;
  std::size_t from = 0;
  for (std::size_t at = text.find(old); at != std::string::npos; at = text.find(old, from)) {
    text.replace(at, old.size(), new_);
    // Before 'at' the text had no occurrence, so a new one can start at most
    // old.size() - 1 characters before the replacement: searching from there
    // is the same as searching from the beginning, without the quadratic cost.
    from = canRepeat ? at - std::min(at, old.size() - 1) : at + new_.size();
  }
}

void DeleteFirst(std::string& text, std::string_view sub) {
  if (sub.empty()) return;
  const std::size_t at = text.find(sub);
  if (at != std::string::npos) text.erase(at, sub.size());
}

void DeleteChars(std::string& text, const CharSet& set) {
  std::erase_if(text, [&set](char c) { return set.Contains(c); });
}

std::string Trim(std::string_view text) {
  const std::size_t first = FirstKept(text);
  // For an all-blank text EndKept is 0, so the length below would wrap around. Otherwise it
  // exceeds first: " V " gives 1 and 2, length 1.
  if (first == text.size()) return {};
  return std::string(text.substr(first, EndKept(text) - first));
}

std::string TrimLeft(std::string_view text) { return std::string(text.substr(FirstKept(text))); }

std::string TrimRight(std::string_view text) { return std::string(text.substr(0, EndKept(text))); }

}  // namespace support
