// The history of accepted expressions over the profile file.
#include "dialog/History.h"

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

}  // namespace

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

tExpressionHistory::tExpressionHistory(platform::ProfileFile& iniFile)
    : ini_(iniFile), depth_(StoredDepth(iniFile)), cursor_(depth_ - 1) {}

tHistoryEntry tExpressionHistory::Entry(std::int32_t n) const {
  tHistoryEntry e;
  e.Expr = ini_.ReadString(kLast, Key("Expr", n), "");
  e.Name = ini_.ReadString(kLast, Key("Name", n), "");
  e.EdIzm = ini_.ReadString(kLast, Key("EdIzm", n), "");
  e.Color = ini_.ReadInteger(kLast, Key("Color", n), kDefaultColor);
  e.Pos = ini_.ReadInteger(kLast, Key("Pos", n), 0);
  e.Div0 = ini_.ReadInteger(kLast, Key("Div0", n), kDefaultErrorChoice);
  return e;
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
  std::int32_t depth = StoredDepth(ini_);
  if (depth > kHistoryLimit) depth = kHistoryLimit;
  // With no entries, entry -1 is all defaults: a default first accept is
  // not recorded.
  if (!SameEntry(Entry(depth - 1), current)) {
    if (depth < kHistoryLimit) {
      ++depth;
    } else {
      for (std::int32_t j = 0; j <= depth - 2; ++j) WriteEntry(j, Entry(j + 1));
    }
    ini_.WriteInteger(kCommon, kDepthKey, depth);
    WriteEntry(depth - 1, current);
  }
  batch.Commit();
  depth_ = depth;
}

tHistoryEntry tExpressionHistory::Recall() {
  const tHistoryEntry entry = Entry(cursor_);
  --cursor_;
  if (cursor_ < 0) cursor_ = depth_ - 1;
  return entry;
}

}  // namespace dialog
