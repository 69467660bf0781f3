#include "host/recordings/CsvRecording.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/recordings/Encoding.h"
#include "host/recordings/FileIo.h"
#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"
#include "support/LineBreaks.h"

namespace recordings {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Cuts RFC 4180 text into rows of cells. A cell without quotes is a view
// into the text; a quoted one is unescaped into `scratch_`.
class CsvScanner {
 public:
  CsvScanner(std::string_view text, const std::string& name) : text_(text), name_(name) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  // The next row; false at the end. `line` is the line the row starts on.
  // A row of more than `limit` cells is refused at the cell past it, before
  // the rest is taken apart.
  bool NextRow(std::vector<std::string>& cells, std::size_t& line, std::size_t limit) {
    cells.clear();
    // Blank lines between rows carry nothing.
    while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) NextLineEnd();
    if (pos_ >= text_.size()) return false;
    line = line_;
    while (true) {
      if (cells.size() == limit)
        throw RecordingError::AtLine(name_, line_, "the row has more than " +
                                                       std::to_string(limit) + " cells");
      cells.emplace_back();
      std::string& cell = cells.back();
      lastBare_ = pos_ >= text_.size() || text_[pos_] != '"';
      if (!lastBare_) {
        ReadQuoted(cell);
      } else {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' &&
               text_[pos_] != '\r')
          ++pos_;
        cell.assign(text_.substr(start, pos_ - start));
      }
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size()) {
        NextLineEnd();
        lastBare_ = false;
      } else {
        lastBare_ = lastBare_ && cell.empty();
      }
      return true;
    }
  }

  // Whether the row just read ended the text without a line end in an empty
  // cell without quotes: what a copy cut short after a comma leaves.
  bool CutAfterComma() const { return lastBare_; }

 private:
  void NextLineEnd() {
    pos_ += support::LineBreakAt(text_, pos_);
    ++line_;
  }

  void ReadQuoted(std::string& cell) {
    const std::size_t startLine = line_;
    ++pos_;
    while (true) {
      if (pos_ >= text_.size())
        throw RecordingError::AtLine(name_, startLine, "a quoted field has no closing quote");
      const char c = text_[pos_++];
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {
          cell += '"';
          ++pos_;
          continue;
        }
        break;
      }
      if (c == '\n') ++line_;
      cell += c;
    }
    if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' && text_[pos_] != '\r')
      throw RecordingError::AtLine(name_, line_, "text follows a closing quote");
  }

  std::string_view text_;
  const std::string& name_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  bool lastBare_ = false;
};

// "U1 [kV]" -> short name and unit.
void SplitHeader(std::string_view cell, std::string& name, std::string& unit) {
  std::string_view t = TrimField(cell);
  unit.clear();
  if (!t.empty() && t.back() == ']') {
    if (const std::size_t open = t.rfind('['); open != std::string_view::npos) {
      unit = std::string(TrimField(Utf8To1251(TrimField(t.substr(open + 1, t.size() - open - 2)))));
      t = TrimField(t.substr(0, open));
    }
  }
  // Trimmed again after the conversion: a character that 1251 drops (a byte
  // order mark) must not leave blanks in front that a later reading trims,
  // or the name would read back as another (the time column "t").
  name = std::string(TrimField(Utf8To1251(t, '_')));
}

bool IsTimeName(const std::string& name) { return name == "t" || name == "T"; }

// The rate whose steps i / rate the uniform times are.
double RateOfUniformTimes(const std::vector<double>& t, double span) {
  const std::size_t n = t.size();
  const double rate = static_cast<double>(n - 1) / span;
  // Look a few ulps around for the rate the writer used.
  double candidate = rate;
  for (int k = 0; k < 8; ++k) candidate = std::nextafter(candidate, 0.0);
  for (int k = 0; k < 17; ++k, candidate = std::nextafter(candidate, rate * 2)) {
    if (t[0] == 0 && static_cast<double>(n - 1) / candidate == t[n - 1] && 1.0 / candidate == t[1])
      return candidate;
  }
  return rate;
}

// The sampling of the time column. Uniform times (every step within 0.1% of
// the mean) give the rate whose steps i / rate they are: times written as
// i / rate read back as exactly that rate. Others are kept as the times of
// the samples, with the rate of the median step.
void TakeTimes(Recording& r, std::vector<double> t, const std::string& name,
               const std::vector<std::size_t>& lines) {
  const std::size_t n = t.size();
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(t[i]))
      throw RecordingError::AtLine(name, lines[i], std::isnan(t[i]) ? "the time cell is empty"
                                                                    : "the time is not finite");
  for (std::size_t i = 1; i < n; ++i)
    if (t[i] < t[i - 1])
      throw RecordingError::AtLine(name, lines[i], "the time " + NumberText(t[i]) +
                                                       " s comes before the one before it (" +
                                                       NumberText(t[i - 1]) + " s)");
  const double span = t[n - 1] - t[0];
  const double step = span / static_cast<double>(n - 1);
  bool uniform = step > 0;
  for (std::size_t i = 1; i < n && uniform; ++i)
    uniform = std::fabs(t[i] - t[i - 1] - step) <= 1e-3 * step;
  if (!uniform) {
    const double median = MedianInterval(t);
    if (!(median > 0))
      throw RecordingError::AtLine(name, lines[1], "the times do not increase (the median step is " +
                                                       NumberText(median) + " s)");
    r.rate = 1 / median;
    // Without signals a recording has no samples for the times to belong to.
    if (!r.signals.empty()) r.times = std::move(t);
    return;
  }
  r.rate = RateOfUniformTimes(t, span);
}

void AppendCell(std::string& out, std::string_view utf8) {
  const bool quote = utf8.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
  if (!quote) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

Recording ParseCsvRecording(std::string_view text, const std::string& name) {
  if (const std::size_t bad = FirstInvalidUtf8(text); bad != std::string_view::npos) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < bad; ++i) line += text[i] == '\n';
    throw RecordingError::AtLine(name, line,
                                 "the text is not UTF-8 (byte " + std::to_string(bad) + ")");
  }
  CsvScanner scanner(text, name);
  std::vector<std::string> cells;
  std::size_t line = 1;
  // The time column and as many signals as a recording can have.
  try {
    if (!scanner.NextRow(cells, line, kMaxSignals + 1))
      throw RecordingError::InFile(name, "no header row");
  } catch (const RecordingError&) {
    if (cells.size() <= kMaxSignals) throw;
    throw RecordingError::AtLine(name, 1, "the header has more than " +
                                              std::to_string(kMaxSignals + 1) +
                                              " columns; a recording has at most " +
                                              std::to_string(kMaxSignals) + " signals");
  }
  Recording r;
  r.scale = kPrimary;
  std::string shortName, unit;
  const std::size_t columns = cells.size();
  SplitHeader(cells[0], shortName, unit);
  const bool hasTime = IsTimeName(shortName);
  for (std::size_t c = hasTime ? 1 : 0; c < columns; ++c) {
    SplitHeader(cells[c], shortName, unit);
    Signal s;
    s.shortName = shortName;
    s.longName = shortName;
    s.unit = unit;
    r.signals.push_back(std::move(s));
  }
  std::vector<double> times;
  std::vector<std::vector<double>> raws(r.signals.size());
  std::vector<std::size_t> lines;
  while (scanner.NextRow(cells, line, columns + 1)) {
    const std::string row = "row " + std::to_string(lines.size() + 1);
    if (cells.size() != columns)
      throw RecordingError::AtLine(name, line, row + " has " + std::to_string(cells.size()) +
                                                   " cells, the header " + std::to_string(columns));
    if (columns > 1 && scanner.CutAfterComma())
      throw RecordingError::AtLine(name, line, row + " is cut short: the file ends after its last "
                                                     "comma, without a line end");
    for (std::size_t c = 0; c < columns; ++c) {
      double value = 0;
      const NumberKind kind = ParseNumber(cells[c], value);
      if (kind == NumberKind::kInvalid)
        throw RecordingError::AtLine(name, line, "cell " + std::to_string(c + 1) +
                                                     " is not a number: " + Quoted(cells[c]));
      if (kind == NumberKind::kEmpty) value = kNaN;
      if (hasTime && c == 0) times.push_back(value);
      else raws[c - (hasTime ? 1 : 0)].push_back(value);
    }
    lines.push_back(line);
  }
  for (std::size_t k = 0; k < raws.size(); ++k) r.signals[k].raw = std::move(raws[k]);
  if (hasTime) TakeTimes(r, std::move(times), name, lines);
  return r;
}

Recording ReadCsvRecording(const std::filesystem::path& path) {
  const FileBytes bytes(path);
  return ParseGuarded({&bytes}, [&] { return ParseCsvRecording(bytes.View(), DisplayName(path)); });
}

std::string FormatCsvRecording(const Recording& recording) {
  CheckRecording(recording, "recording");
  // Without signals the time column is the header row, so that the file
  // reads back (an empty header row would not).
  const bool hasTime =
      recording.rate > 0 || recording.UnevenSampling() || recording.signals.empty();
  // A row of one empty cell would be a blank line, which readers skip: there
  // the cell is written as "".
  const bool oneColumn = !hasTime && recording.signals.size() == 1;
  std::string out;
  if (hasTime) out += "t [s]";
  for (std::size_t k = 0; k < recording.signals.size(); ++k) {
    const Signal& s = recording.signals[k];
    if (k || hasTime) out += ',';
    std::string header = Utf8From1251(s.shortName);
    const std::string unit =
        s.created && !s.created->units[0].empty() ? s.created->units[0] : s.unit;
    // A name that ends in a bracket gets its unit written even when it has
    // none, or the reader would take the name's own bracket for the unit.
    if (!unit.empty() || header.ends_with(']')) header += " [" + Utf8From1251(unit) + "]";
    if (header.empty() && oneColumn) out += "\"\"";
    else AppendCell(out, header);
  }
  out += "\r\n";
  const std::size_t n = recording.Length();
  for (std::size_t i = 0; i < n; ++i) {
    if (recording.UnevenSampling()) AppendNumber(out, recording.times[i]);
    else if (hasTime) AppendNumber(out, static_cast<double>(i) / recording.rate);
    for (std::size_t k = 0; k < recording.signals.size(); ++k) {
      const Signal& s = recording.signals[k];
      if (k || hasTime) out += ',';
      const bool floats = s.created && !s.created->values.empty();
      const double v = floats ? static_cast<double>(s.created->values[i]) : s.Value(i, recording.scale);
      if (std::isnan(v)) {
        if (oneColumn) out += "\"\"";
      } else if (floats) {
        AppendFloat(out, s.created->values[i]);
      } else {
        AppendValue(out, v);
      }
    }
    out += "\r\n";
  }
  return out;
}

void WriteCsvRecording(const Recording& recording, const std::filesystem::path& path) {
  try {
    WriteWholeFile(path, FormatCsvRecording(recording));
  } catch (const RecordingError& e) {
    if (std::string_view(e.what()).starts_with(DisplayName(path))) throw;
    throw RecordingError::InFile(DisplayName(path), e.what());
  }
}

}  // namespace recordings
