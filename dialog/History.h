// The history of accepted expressions in the settings file Evalon.ini.
//
// Section "COMMON" key "OldPrmStckDpt" holds the number of entries (at most
// ten are kept); section "LAST" holds entry n as the keys Expr<n>, Name<n>,
// EdIzm<n>, Color<n>, Pos<n> and Div0<n>, entry 0 the oldest. Every missing
// key, and every integer that does not read as one, gives its default. The
// expression is stored with its lines joined by ";".
//
// tExpressionHistory does not own the settings file; the dialog does, and
// keeps the history object beside it for as long as it is open. It holds the
// depth and the recall cursor: the depth as read when the dialog opened (not
// limited until the next recording; a negative one reads as 0) and as each
// recording reads it again, the cursor starting at the newest entry.
// Writes go through platform::ProfileFile, which throws ProfileFileError when
// the file cannot be written anywhere. Record reads the depth and the newest
// entry again and writes the file once, in one atomic step under the file's
// lock (a ProfileFile batch), so that entries recorded by other hosts since
// the dialog opened are kept: when it throws, or the process dies in it, the
// file and the depth are as they were before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class ProfileFile;
}

namespace dialog {

inline constexpr std::int32_t kHistoryLimit = 10;
inline constexpr std::int32_t kDefaultColor = 0xFFFFFF;  // white
inline constexpr std::int32_t kDefaultErrorChoice = 1;   // "Результат = 0 "

// One entry: what the dialog held when an expression was accepted.
struct tHistoryEntry {
  std::string Expr;   // lines joined by ";"
  std::string Name;   // the long name
  std::string EdIzm;  // the unit box's text before evaluation
  std::int32_t Color = kDefaultColor;
  std::int32_t Pos = 0;
  std::int32_t Div0 = kDefaultErrorChoice;
};

// Equal when the texts are equal ignoring case (1251 locale) and the
// integers are equal.
bool SameEntry(const tHistoryEntry& a, const tHistoryEntry& b);

// The expression box's text as stored: every line break (CR LF, and a lone
// CR or LF, which the file could not hold) becomes ";".
std::string ExpressionForHistory(std::string_view text);
// A stored expression as the box's text: every ";" becomes CR LF.
std::string ExpressionFromHistory(std::string_view stored);

class tExpressionHistory {
 public:
  // Reads the depth; the cursor stands at depth - 1.
  explicit tExpressionHistory(platform::ProfileFile& iniFile);

  std::int32_t HistoryDepth() const { return depth_; }
  std::int32_t HistoryCursor() const { return cursor_; }

  // Entry n with the defaults for missing keys (any n, also -1).
  tHistoryEntry Entry(std::int32_t n) const;

  // Records current as the newest entry unless the newest one is the same;
  // a full history drops its oldest entry. The cursor does not move.
  void Record(const tHistoryEntry& current);

  // The entry at the cursor; the cursor then moves to the next older entry,
  // from the oldest back to the newest.
  tHistoryEntry Recall();

 private:
  void WriteEntry(std::int32_t n, const tHistoryEntry& entry);

  platform::ProfileFile& ini_;
  std::int32_t depth_ = 0;
  std::int32_t cursor_ = -1;
};

}  // namespace dialog
