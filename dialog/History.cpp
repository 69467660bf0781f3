// The history of accepted expressions over the profile file.
#include "dialog/History.h"

#include <algorithm>
#include <optional>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "support/LineBreaks.h"
#include "support/Text1251.h"

namespace dialog {

namespace {

const std::string kCommon = "COMMON";
const std::string kLast = "LAST";
const std::string kDepthKey = "OldPrmStckDpt";

std::string Key(const char* name, std::int32_t n) { return name + std::to_string(n); }

// A stored depth below 0 is no number of entries: it reads as the default 0,
// so that no entry gets a negative number and the cursor (depth - 1) cannot
// overflow. A depth above the limit is kept as read.
std::int32_t StoredDepth(const platform::ProfileFile& ini) {
  const std::int32_t depth = ini.ReadInteger(kCommon, kDepthKey, 0);
  return depth < 0 ? 0 : depth;
}

tHistoryEntry ReadEntry(const platform::ProfileFile& ini, std::int32_t n) {
  tHistoryEntry e;
  e.Expr = ini.ReadString(kLast, Key("Expr", n), "");
  e.Name = ini.ReadString(kLast, Key("Name", n), "");
  e.EdIzm = ini.ReadString(kLast, Key("EdIzm", n), "");
  e.Color = ini.ReadInteger(kLast, Key("Color", n), kDefaultColor);
  e.Pos = ini.ReadInteger(kLast, Key("Pos", n), 0);
  e.Div0 = ini.ReadInteger(kLast, Key("Div0", n), kDefaultErrorChoice);
  return e;
}

// The entries of the file and of its other place, oldest first, when the
// other place holds any (else none): the entries of the file written last
// newest first (the per-user one when both were written at once), then the
// other's, each once, at most kHistoryLimit.
std::optional<std::vector<tHistoryEntry>> MergedEntries(const platform::ProfileFile& ini) {
  const platform::ProfileFile other(ini.OtherLocation(), platform::ProfileFile::Placement::AsGiven);
  const std::int32_t otherDepth = StoredDepth(other);
  if (otherDepth == 0) return std::nullopt;
  std::vector<tHistoryEntry> newestFirst;
  const auto take = [&](const platform::ProfileFile& file, std::int32_t depth) {
    for (std::int32_t n = depth - 1; n >= 0 && newestFirst.size() < kHistoryLimit; --n) {
      tHistoryEntry e = ReadEntry(file, n);
      const bool known = std::any_of(newestFirst.begin(), newestFirst.end(),
                                     [&](const tHistoryEntry& seen) { return SameEntry(seen, e); });
      if (!known) newestFirst.push_back(std::move(e));
    }
  };
  const std::int64_t ownTime = platform::StampOf(platform::NativePath(ini.FileName())).modified;
  const std::int64_t otherTime = platform::StampOf(platform::NativePath(other.FileName())).modified;
  const bool ownFirst = ownTime > otherTime || (ownTime == otherTime && ini.MovedToUserLocation());
  if (ownFirst) {
    take(ini, StoredDepth(ini));
    take(other, otherDepth);
  } else {
    take(other, otherDepth);
    take(ini, StoredDepth(ini));
  }
  std::reverse(newestFirst.begin(), newestFirst.end());
  return newestFirst;
}

}  // namespace

std::unique_ptr<platform::ProfileFile> OpenSettingsFile(const std::string& folder, bool folderExact) {
  auto ini = std::make_unique<platform::ProfileFile>(folder + "Evalon.ini");
  if (!folderExact)
    ini->Refuse("имя папки программы "_w + folder +
                " содержит знаки, которых нет в кодировке Windows-1251; файл настроек Evalon.ini в ней "
                "не читается и не записывается"_w);
  return ini;
}

bool SameEntry(const tHistoryEntry& a, const tHistoryEntry& b) {
  return support::SameText(a.Expr, b.Expr) && support::SameText(a.Name, b.Name) &&
         support::SameText(a.EdIzm, b.EdIzm) && a.Color == b.Color && a.Pos == b.Pos &&
         a.Div0 == b.Div0;
}

std::string ExpressionForHistory(std::string_view text) {
  return support::ReplaceLineBreaks(text, ";");
}

std::string ExpressionFromHistory(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (const char c : stored) {
    if (c == ';')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

tExpressionHistory::tExpressionHistory(platform::ProfileFile& iniFile) : ini_(iniFile) {
  if (auto merged = MergedEntries(ini_)) {
    merging_ = true;
    merged_ = std::move(*merged);
    depth_ = static_cast<std::int32_t>(merged_.size());
  } else {
    depth_ = StoredDepth(ini_);
  }
  cursor_ = depth_ - 1;
}

tHistoryEntry tExpressionHistory::Entry(std::int32_t n) const {
  if (!merging_) return ReadEntry(ini_, n);
  return n >= 0 && n < static_cast<std::int32_t>(merged_.size()) ? merged_[static_cast<std::size_t>(n)]
                                                                  : tHistoryEntry{};
}

void tExpressionHistory::WriteEntry(std::int32_t n, const tHistoryEntry& e) {
  ini_.WriteString(kLast, Key("Expr", n), e.Expr);
  ini_.WriteString(kLast, Key("Name", n), e.Name);
  ini_.WriteString(kLast, Key("EdIzm", n), e.EdIzm);
  ini_.WriteInteger(kLast, Key("Color", n), e.Color);
  ini_.WriteInteger(kLast, Key("Pos", n), e.Pos);
  ini_.WriteInteger(kLast, Key("Div0", n), e.Div0);
}

void tExpressionHistory::Record(const tHistoryEntry& current) {
  // One atomic write for the whole record, under the file's lock from the
  // first read: a crash or a failed write leaves the history as it was,
  // never an entry with keys of two accepts, and other hosts that record at
  // the same time lose nothing, since the depth is read again inside the
  // lock instead of taken from when the dialog opened.
  platform::ProfileFile::Batch batch(ini_);
  if (auto merged = MergedEntries(ini_)) {
    std::vector<tHistoryEntry> recorded = RecordMerged(std::move(*merged), current);
    batch.Commit();
    merging_ = true;
    merged_ = std::move(recorded);
    depth_ = static_cast<std::int32_t>(merged_.size());
    return;
  }
  merging_ = false;
  merged_.clear();
  std::int32_t depth = StoredDepth(ini_);
  if (depth > kHistoryLimit) depth = kHistoryLimit;
  // With no entries, entry -1 is all defaults: a default first accept is
  // not recorded.
  if (!SameEntry(ReadEntry(ini_, depth - 1), current)) {
    if (depth < kHistoryLimit) {
      ++depth;
    } else {
      for (std::int32_t j = 0; j <= depth - 2; ++j) WriteEntry(j, ReadEntry(ini_, j + 1));
    }
    ini_.WriteInteger(kCommon, kDepthKey, depth);
    WriteEntry(depth - 1, current);
  }
  batch.Commit();
  depth_ = depth;
}

// Inside Record's batch: the merged history with current as its newest
// entry, written whole to the file, unless its newest entry is current; the
// history as recorded.
std::vector<tHistoryEntry> tExpressionHistory::RecordMerged(std::vector<tHistoryEntry> merged,
                                                            const tHistoryEntry& current) {
  if (merged.empty() || !SameEntry(merged.back(), current)) {
    merged.push_back(current);
    if (merged.size() > static_cast<std::size_t>(kHistoryLimit)) merged.erase(merged.begin());
    const auto depth = static_cast<std::int32_t>(merged.size());
    ini_.WriteInteger(kCommon, kDepthKey, depth);
    for (std::int32_t n = 0; n < depth; ++n) WriteEntry(n, merged[static_cast<std::size_t>(n)]);
  }
  return merged;
}

tHistoryEntry tExpressionHistory::Recall() {
  const tHistoryEntry entry = Entry(cursor_);
  --cursor_;
  if (cursor_ < 0) cursor_ = depth_ - 1;
  return entry;
}

}  // namespace dialog
