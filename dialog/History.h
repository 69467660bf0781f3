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
//
// Reading follows writing: the settings file may have been written in its
// other place (the per-user location, while the host folder could not be
// written; or the host folder, before the file moved). When that other
// place holds entries, the history offered is both files' entries, those of
// the file written last newest first and then the other's, each entry once
// (SameEntry), at most kHistoryLimit; a recording then writes that whole history, with
// the new entry, to the file, so that the next opening offers all of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The settings file Evalon.ini in the host's folder (1251, ending in its
// separator). When the folder's name cannot be spelled in 1251 (folderExact
// false: platform::HostExecutablePathExact), the file is refused, with a
// reason that names the folder: it is read nowhere and written nowhere, not
// in a folder of a similar name nor in the per-user location, and every
// write says why.
std::unique_ptr<platform::ProfileFile> OpenSettingsFile(const std::string& folder, bool folderExact);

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
  std::vector<tHistoryEntry> RecordMerged(std::vector<tHistoryEntry> merged, const tHistoryEntry& current);

  platform::ProfileFile& ini_;
  std::int32_t depth_ = 0;
  std::int32_t cursor_ = -1;
  // Both places' entries, oldest first, while the other place holds any.
  bool merging_ = false;
  std::vector<tHistoryEntry> merged_;
};

}  // namespace dialog
