#include "support/WordScan.h"

#include <algorithm>
#include <cstddef>

#include "support/Text1251.h"

namespace support {

namespace {

// The character at a 1-based position.
char At(std::string_view text, std::int64_t pos) {
  return text[static_cast<std::size_t>(pos) - 1];
}

}  // namespace

bool ScanWord(std::string_view text, std::string& word, std::int32_t& pos, bool reduceBlanks) {
  // Positions are 32-bit: a longer text is read only as far as they reach,
  // and the walk runs in 64 bits so that it never overflows on the way.
  const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(text.size()),
                                                INT32_MAX - 1);
  if (n == 0 || pos < 1 || pos > n) return false;
  std::int64_t at = pos;
  const std::int64_t start = at;
  word.clear();
  if (Delimiters.Contains(At(text, at))) {
    if (reduceBlanks) {
      while (at + 1 <= n && Blanks.Contains(At(text, at)) && Blanks.Contains(At(text, at + 1)))
        ++at;
    }
    word.assign(1, At(text, at));
    pos = static_cast<std::int32_t>(at + 1);
    return false;
  }
  while (at <= n && !Delimiters.Contains(At(text, at))) ++at;
  word.assign(text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(at - start)));
  pos = static_cast<std::int32_t>(at);
  return true;
}

bool IsName(std::string_view word) {
  if (word.empty()) return false;
  const std::string upper = support::UpperCase(word);
  bool seenE = false;
  for (char c : upper) {
    if (Delimiters.Contains(c)) return false;
    if (Letters.Contains(c)) {
      if (c != 'E' || seenE) return true;
      seenE = true;
    }
  }
  if (!seenE) return false;  // all digits: a number
  return !NumberStarts.Contains(word.front());
}

bool HasRealMark(std::string_view text) {
  return text.find_first_of(".Ee") != std::string_view::npos;
}

std::int32_t CharPos(char c, std::string_view text) {
  const std::size_t at = text.find(c);
  if (at == std::string_view::npos || at >= static_cast<std::size_t>(INT32_MAX)) return 0;
  return static_cast<std::int32_t>(at) + 1;
}

}  // namespace support
