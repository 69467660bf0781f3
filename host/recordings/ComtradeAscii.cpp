// The ASCII .dat: one record to a line, fields parsed where they stand.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "host/recordings/ComtradeData.h"
#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"

namespace recordings {
namespace {

// Blanks inside a record line; a CR always ends the line.
bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\x1A'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

const char* SkipLineBlanks(const char* p, const char* end) {
  while (p < end && IsLineBlank(*p)) ++p;
  return p;
}

// The first ',' or line end from p.
const char* FieldEnd(const char* p, const char* end) {
  while (p < end && *p != ',' && !IsLineEnd(*p)) ++p;
  return p;
}

// Past the line end at p: LF, CR LF or a lone CR (old Mac files).
const char* PastLineEnd(const char* p, const char* end) {
  if (p == end) return p;
  if (*p == '\r' && p + 1 < end && p[1] == '\n') return p + 2;
  return p + 1;
}

std::size_t CountOf(std::string_view text, char c) {
  std::size_t n = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  // An empty text may have no data at all, which memchr must not be given.
  while (p < end) {
    const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
    if (hit == nullptr) break;
    ++n;
    p = static_cast<const char*>(hit) + 1;
  }
  return n;
}

// The number of lines, exact for LF and CR LF files and for files of lone
// CRs (blank lines included); a file that mixes LF and lone CR has more,
// and the reader grows its columns for them.
std::size_t LineEstimate(std::string_view text) {
  std::size_t n = CountOf(text, '\n');
  if (n == 0) n = CountOf(text, '\r');
  return n + 1;
}

// One pass over the text: fields are parsed where they stand, integers (what
// recorders write) by std::from_chars, anything else through ParseNumber.
// Records go to a block of rows that stays in cache, and each full block to
// the columns.
class AsciiReader {
 public:
  AsciiReader(const ComtradeConfig& config, const ComtradeSource& source)
      : config_(config),
        source_(source),
        conversions_(Conversions(config)),
        expected_(config.analog.size() + config.status.size() + 2),
        analogEnd_(2 + config.analog.size()),
        width_(expected_ - 2 + 1) {}

  DataColumns Read() {
    const std::string_view text = source_.dat;
    const std::int64_t declared = config_.DeclaredRecords();
    DataColumns d;
    // Lines are at least the records, and so is the text over the shortest
    // record (its commas and a line end): the columns are reserved once
    // (and grow by themselves in a file that mixes LF and lone CR), never
    // for more records than the text can hold.
    const std::size_t fit = text.size() / expected_ + 1;
    AllocateColumns(d, config_, RecordsToRead(config_, std::min(LineEstimate(text), fit)),
                    RateFromTimestamps(config_), source_.datName);
    if (d.needTimestamps) d.recordLine.reserve(d.count);
    rows_.assign(kBlock * width_, 0.0);
    const char* p = text.data();
    const char* end = p + text.size();
    std::size_t line = source_.datFirstLine;
    std::size_t record = 0, row = 0;
    while (p < end && !(declared > 0 && record == static_cast<std::size_t>(declared))) {
      const char* first = SkipLineBlanks(p, end);
      if (first == end) break;  // blanks or SUB padding after the last line
      if (IsLineEnd(*first)) {  // a blank line
        p = PastLineEnd(first, end);
        ++line;
        continue;
      }
      bool lastEmpty = false;
      const char* lineEnd = ReadRecord(first, end, line, &rows_[row * width_], lastEmpty);
      if (lineEnd == end && CutShort(record, declared, lastEmpty)) {
        const std::string of =
            declared > 0 ? " of the " + std::to_string(declared) + " declared" : "";
        Fail(line, "record " + std::to_string(record + 1) +
                       " is cut short: the file ends inside it, without a line end (" +
                       std::to_string(record) + " whole records" + of + ")");
      }
      if (d.needTimestamps) d.recordLine.push_back(line);
      ++record;
      ++line;
      p = PastLineEnd(lineEnd, end);
      if (++row == kBlock) {
        Flush(d, row);
        row = 0;
      }
    }
    Flush(d, row);
    d.count = record;
    return d;
  }

 private:
  static constexpr std::size_t kBlock = 1024;

  [[noreturn]] void Fail(std::size_t line, std::string_view what) const {
    throw RecordingError::AtLine(source_.datName, line, what);
  }

  // Row layout: the analogue raws, the status raws, the timestamp last.
  void Flush(DataColumns& d, std::size_t rows) const {
    const double* base = rows_.data();
    const std::size_t width = width_;
    for (std::size_t c = 0; c + 1 < width; ++c) {
      std::vector<double>& column = c < d.analog.size() ? d.analog[c] : d.status[c - d.analog.size()];
      Append(column, rows, [&](std::size_t i) { return base[i * width + c]; });
    }
    if (d.needTimestamps)
      Append(d.timestamps, rows, [&](std::size_t i) { return base[i * width + width - 1]; });
  }

  // Whether record `index` (from 0), which the file ends in without a line
  // end, may be a record cut inside its last field: a last field left empty,
  // or a number (no status channel closes the record) where the
  // configuration declares more records. A whole last line without its line
  // end, as recorders write it, ends in a status value or is the last
  // record declared.
  bool CutShort(std::size_t index, std::int64_t declared, bool lastEmpty) const {
    if (lastEmpty) return true;
    return config_.status.empty() && declared > 0 &&
           static_cast<std::int64_t>(index) + 1 < declared;
  }

  // Reads the record whose first field starts at p into `row`; returns its
  // line end, and whether its last field was empty.
  const char* ReadRecord(const char* p, const char* end, std::size_t lineNumber, double* row,
                         bool& lastEmpty) const {
    std::size_t field = 0;
    while (true) {
      const char* fieldEnd = nullptr;
      if (field < expected_) {
        double value = 0;
        const NumberKind kind = ParseField(p, end, value, fieldEnd);
        if (kind == NumberKind::kInvalid)
          Fail(lineNumber, "field " + std::to_string(field + 1) + " is not a number: " +
                               Quoted(TrimField(std::string_view(p, static_cast<std::size_t>(fieldEnd - p)))));
        Store(kind, value, field, row);
        lastEmpty = kind == NumberKind::kEmpty;
      } else {
        fieldEnd = FieldEnd(p, end);
        if (!TrimField(std::string_view(p, static_cast<std::size_t>(fieldEnd - p))).empty())
          Fail(lineNumber, "the record has more than the " + std::to_string(expected_) +
                               " fields the configuration declares");
      }
      ++field;
      if (fieldEnd == end || *fieldEnd != ',') {
        p = fieldEnd;
        break;
      }
      p = fieldEnd + 1;
    }
    if (field < expected_)
      Fail(lineNumber, "the record has " + std::to_string(field) + " fields, expected " +
                           std::to_string(expected_));
    return p;
  }

  // The field from p to the next ',' or line end (set in fieldEnd).
  static NumberKind ParseField(const char* p, const char* end, double& value, const char*& fieldEnd) {
    const char* q = SkipLineBlanks(p, end);
    std::int64_t integer = 0;
    const auto [after, ec] = std::from_chars(q, end, integer);
    if (ec == std::errc()) {
      const char* r = SkipLineBlanks(after, end);
      if (r == end || *r == ',' || IsLineEnd(*r)) {
        fieldEnd = r;
        value = static_cast<double>(integer);
        return NumberKind::kInteger;
      }
    }
    // A point, an exponent, a '+', an empty field or no number at all.
    fieldEnd = FieldEnd(q, end);
    return ParseNumber(std::string_view(p, static_cast<std::size_t>(fieldEnd - p)), value);
  }

  void Store(NumberKind kind, double value, std::size_t field, double* row) const {
    if (field == 0) return;  // the sample number: checked, not kept
    if (field == 1) {
      row[width_ - 1] = kind == NumberKind::kEmpty ? kNaN : value;
      return;
    }
    const bool missing = kind == NumberKind::kEmpty ||
                         (kind == NumberKind::kInteger && value == 99999 && config_.revision != 1991);
    if (field < analogEnd_)
      row[field - 2] = missing ? kNaN : conversions_[field - 2](value);
    else
      row[field - 2] = missing ? kNaN : (value != 0 ? 1.0 : 0.0);
  }

  const ComtradeConfig& config_;
  const ComtradeSource& source_;
  std::vector<RawConversion> conversions_;
  std::size_t expected_, analogEnd_;
  std::size_t width_;  // doubles of a row
  std::vector<double> rows_;
};

}  // namespace

DataColumns ReadAsciiData(const ComtradeConfig& config, const ComtradeSource& source) {
  return AsciiReader(config, source).Read();
}

}  // namespace recordings
