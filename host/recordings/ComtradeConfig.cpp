/*
 * Reads the text of a .cfg in one forward pass and fills a ComtradeConfig from it. LineCursor cuts
 * off a line, SplitFields cuts that line into the parser's shared field list, and the typed
 * readers pick from the list by index. The steps must run in the order of the file's lines, and
 * earlier lines steer later ones: the counts say how many channel lines follow, and the revision
 * year decides the date order and whether a trailer is read. A line that does not fit throws a
 * RecordingError, so a caller gets a whole configuration or none.
 */
#include "host/recordings/ComtradeConfig.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstring>

#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"
#include "support/LineBreaks.h"

namespace recordings {

// An empty line between two line ends comes back as an empty view, while a line end that closes
// the text adds no further line.
bool LineCursor::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  // The first LF or CR: a lone CR (old Mac files) ends a line too.
  const std::size_t stop = std::min(text_.find_first_of("\r\n", pos_), text_.size());
  line = text_.substr(pos_, stop - pos_);
  pos_ = stop + support::LineBreakAt(text_, stop);
  // line_ is the number of the line to come, which is why LineNumber subtracts one: starting from
  // 1, it is 2 after the first call and LineNumber gives 1.
  ++line_;
  return true;
}

// Gives at least one field, even for an empty line, so callers may read fields[0] unchecked.
// "a,,b" gives three fields and "a," two, the last one empty. Blanks and quotes stay in the
// fields; Text removes them later.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t start = 0;
  while (true) {
    // A field that starts with a quote (after blanks) runs to its closing
    // quote, commas and all; "" inside it is a quote.
    std::size_t from = start;
    while (from < line.size() && (line[from] == ' ' || line[from] == '\t')) ++from;
    if (from < line.size() && line[from] == '"') {
      for (++from; from < line.size(); ++from)
        if (line[from] == '"') {
          // Steps over the second quote of a pair, so that only a single quote ends the field.
          if (from + 1 < line.size() && line[from + 1] == '"') ++from;
          else break;
        }
    }
    // The search starts at the closing quote, so in 1,"A, B",x the comma after A is passed over
    // and three fields result. When no closing quote is found, the search starts at the end of the
    // line and the rest becomes one field.
    const std::size_t comma = line.find(',', std::min(from, line.size()));
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

// Looks only at the first and last characters, so blanks must be trimmed before the call.
std::string Unquote(std::string_view field) {
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return std::string(field);
  std::string out;
  // The bound stops short of the closing quote and also keeps field[i + 1] in range. "a""b" in its
  // outer quotes gives a"b: the first inner quote is copied and the second skipped.
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    out += field[i];
    if (field[i] == '"' && field[i + 1] == '"') ++i;
  }
  return out;
}

std::int64_t ComtradeConfig::DeclaredRecords() const {
  std::int64_t last = 0;
  // End samples count from the start of the recording, not of their segment, hence the maximum and
  // no sum: segments ending at 1000 and 1500 declare 1500 records.
  for (const RateSegment& s : rates) last = std::max(last, s.endSample);
  return last;
}

// An unknown name leaves format as it was.
bool ParseFormatName(std::string_view text, ComtradeFormat& format) {
  std::string upper(TrimField(text));
  // Changes ASCII letters only, so the result does not depend on the locale.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper == "ASCII") format = ComtradeFormat::kAscii;
  else if (upper == "BINARY") format = ComtradeFormat::kBinary;
  else if (upper == "BINARY32") format = ComtradeFormat::kBinary32;
  else if (upper == "FLOAT32") format = ComtradeFormat::kFloat32;
  else return false;
  return true;
}

namespace {

// A line of SUB padding (0x1A) and blanks ends the configuration.
bool IsPadding(std::string_view line) {
  // The SUB test comes first because a merely blank line is still a line of the configuration,
  // such as a start time left empty.
  return line.find('\x1A') != std::string_view::npos && TrimField(line).empty();
}

// Far more than any recorder has; keeps the sums below from overflowing.
constexpr std::int64_t kMaxChannels = 100'000'000;

// Serves for a single Parse, which moves the result out. It keeps a reference to the name and
// views into the text, so both must outlive it. Need and Optional overwrite fields_, so a method
// must take what it wants from one line before asking for the next.
class ConfigParser {
 public:
  ConfigParser(std::string_view text, const std::string& name, std::size_t firstLine)
      : lines_(text, firstLine), name_(name), text_(text), firstLine_(firstLine) {
    // Guessed once from the whole text, before a field is decoded, so that every text in the file
    // is read in the same encoding.
    config_.encoding = GuessEncoding(text);
  }

  ComtradeConfig Parse() {
    // Comes before any splitting, so that wide text is reported as such and not as a bad field.
    RefuseWideText();
    ParseIdentification();
    ParseCounts();
    for (std::size_t k = 0; k < analogCount_; ++k) ParseAnalog();
    for (std::size_t k = 0; k < statusCount_; ++k) ParseStatus();
    ParseLineFrequency();
    ParseRates();
    config_.start = ParseDateTime("start time");
    config_.trigger = ParseDateTime("trigger time");
    ParseFileType();
    if (config_.revision != 1991) ParseTrailer();
    // config_ is a member, so without the move the return would copy every channel.
    return std::move(config_);
  }

 private:
  // Names the line read last, so a check has to fail before the next line is fetched.
  [[noreturn]] void Fail(std::string_view what) const {
    throw RecordingError::AtLine(name_, lines_.LineNumber(), what);
  }

  // UTF-16 (or any text with NUL bytes) is no encoding a .cfg is read in.
  void RefuseWideText() const {
    const std::size_t nul = text_.find('\0');
    if (nul == std::string_view::npos) return;
    std::size_t line = firstLine_;
    // The cursor has read nothing yet, so the line is found by counting the LFs ahead of the first
    // NUL.
    for (std::size_t i = 0; i < nul; ++i) line += text_[i] == '\n';
    const bool utf16 = text_.substr(0, 2) == "\xFF\xFE" || text_.substr(0, 2) == "\xFE\xFF";
    throw RecordingError::AtLine(name_, line,
                                 utf16 ? "the text is UTF-16; expected an 8-bit encoding "
                                         "(UTF-8, Windows-1251, Latin-1 or GBK)"
                                       : "the text holds NUL bytes; expected an 8-bit encoding "
                                         "(UTF-8, Windows-1251, Latin-1 or GBK)");
  }

  // The next line split into fields; a missing line is an error.
  void Need(const char* what) {
    std::string_view line;
    if (!lines_.Next(line) || IsPadding(line))
      throw RecordingError::AtLine(name_, lines_.LineNumber() + 1,
                                   std::string("missing the ") + what + " line");
    SplitFields(line, fields_);
  }

  // The next line split into fields; false at the end of the file.
  bool Optional() {
    std::string_view line;
    // On false, fields_ still holds the line before, so callers must not look at it.
    if (!lines_.Next(line) || IsPadding(line)) return false;
    SplitFields(line, fields_);
    return true;
  }

  std::string Text(std::string_view field, char replacement = '?',
                   std::size_t* replaced = nullptr) const {
    // Trimming goes first because Unquote would miss quotes that have blanks around them.
    return DecodeTo1251(Unquote(TrimField(field)), config_.encoding, replacement, replaced);
  }

  // An index past the end of the line reads as an empty field and gives the value of `empty`,
  // which lets optional fields at the end of a line be left out.
  double Number(std::size_t index, const char* what, double empty) const {
    const std::string_view field = index < fields_.size() ? fields_[index] : std::string_view();
    double value = 0;
    switch (ParseNumber(field, value)) {
      case NumberKind::kEmpty: return empty;
      case NumberKind::kInteger:
      case NumberKind::kReal:
        if (std::isfinite(value)) return value;
        // Fail does not return, so there is no fall through into the next case.
        Fail(std::string(what) + " " + Quoted(TrimField(field)) + " is not a finite number");
      case NumberKind::kInvalid: break;
    }
    Fail(std::string(what) + " " + Quoted(TrimField(field)) + " is not a number");
  }

  // Has no default for an empty field, unlike Number; callers with an optional value test for
  // blanks first.
  std::int64_t Integer(std::size_t index, const char* what) const {
    const std::string_view field = index < fields_.size() ? fields_[index] : std::string_view();
    std::int64_t value = 0;
    if (!ParseInteger(field, value))
      Fail(std::string(what) + " " + Quoted(TrimField(field)) + " is not an integer");
    return value;
  }

  void ParseIdentification() {
    Need("station");
    config_.station = Text(fields_[0]);
    if (fields_.size() > 1) config_.device = Text(fields_[1]);
    // Without a third field the revision keeps its default: "North,R1" is read as 1991,
    // "North,R1,1999" as 1999.
    if (fields_.size() > 2 && !TrimField(fields_[2]).empty())
      config_.revision = static_cast<int>(Integer(2, "the revision year"));
  }

  // "TT,##A,##D"
  void ParseCounts() {
    Need("channel count");
    if (fields_.size() < 3) Fail("expected the channel counts TT,##A,##D");
    const std::int64_t total = Integer(0, "the channel total");
    if (total < 0 || total > 2 * kMaxChannels) Fail("the channel total is not a count");
    const std::int64_t analog = SuffixedCount(1, 'A');
    const std::int64_t status = SuffixedCount(2, 'D');
    // "12,8A,4D" passes and "12,8A,3D" is refused. The two counts decide how many lines are read
    // as channels, so a wrong one would make later lines be taken for something else.
    if (total != analog + status)
      Fail("the channel total " + std::to_string(total) + " disagrees with " +
           std::to_string(analog) + "A + " + std::to_string(status) + "D");
    // Both counts are at least 0 and add up to the total, so this one test bounds each of them
    // before a channel line is read.
    if (total > static_cast<std::int64_t>(kMaxSignals))
      Fail("the recording declares " + std::to_string(total) + " channels, more than the " +
           std::to_string(kMaxSignals) + " a recording can have");
    analogCount_ = static_cast<std::size_t>(analog);
    statusCount_ = static_cast<std::size_t>(status);
  }

  // The caller has made sure that the field exists. "8A" and "8a" both give 8: the suffix is
  // checked in either case and cut off before the number is parsed.
  std::int64_t SuffixedCount(std::size_t index, char suffix) {
    std::string_view f = TrimField(fields_[index]);
    if (f.empty() || (f.back() != suffix && f.back() != suffix + ('a' - 'A')))
      Fail("channel count " + Quoted(f) + " does not end in " + suffix);
    f.remove_suffix(1);
    std::int64_t n = 0;
    if (!ParseInteger(f, n) || n < 0 || n > kMaxChannels)
      Fail("channel count " + Quoted(TrimField(fields_[index])) + " is not a count");
    return n;
  }

  // An,ch_id,ph,ccbm,uu,a,b,skew,min,max[,primary,secondary,PS]
  void ParseAnalog() {
    Need("analogue channel");
    // Ten fields are enough in any revision; the ratio and the scale flag have defaults.
    if (fields_.size() < 10)
      Fail("an analogue channel line has " + std::to_string(fields_.size()) +
           " fields, expected " + (config_.revision == 1991 ? "10" : "13"));
    AnalogChannel c;
    c.name = Text(fields_[1]);
    // The same field is decoded a second time with the other replacement character. Only this call
    // is given the counter, so a character is not counted twice.
    c.shortName = Text(fields_[1], '_', &c.replaced);
    c.details.phase = Text(fields_[2]);
    c.details.circuit = Text(fields_[3]);
    if (!c.details.circuit.empty()) c.name = c.details.circuit;
    c.unit = Text(fields_[4]);
    // Number would quietly take 1 for an empty multiplier, so the blank is caught before it.
    if (TrimField(fields_[5]).empty()) Fail("the multiplier a is empty");
    c.a = Number(5, "the multiplier a", 1);
    c.b = Number(6, "the offset b", 0);
    c.details.skew = Number(7, "the skew", 0);
    c.details.minimum = Number(8, "the minimum", 0);
    c.details.maximum = Number(9, "the maximum", 0);
    // On a line of ten fields these two indexes lie past the end, and the ratio becomes 1/1.
    c.details.primary = Number(10, "the primary ratio", 1);
    c.details.secondary = Number(11, "the secondary ratio", 1);
    // 0 stands for a ratio the recorder does not know; below 0 is no ratio.
    if (c.details.primary < 0 || c.details.secondary < 0)
      Fail("the ratio " + NumberText(c.details.primary) + "/" + NumberText(c.details.secondary) +
           " is negative");
    // A missing flag and an empty one both mean P.
    const std::string_view ps = fields_.size() > 12 ? TrimField(fields_[12]) : "P";
    if (ps.empty() || ps == "P" || ps == "p") c.details.recordedIn = 'P';
    else if (ps == "S" || ps == "s") c.details.recordedIn = 'S';
    else Fail("the scale flag " + Quoted(ps) + " is neither P nor S");
    config_.analog.push_back(std::move(c));
  }

  // Dn,ch_id,ph,ccbm,y (1999 on) or Dn,ch_id,y (1991)
  void ParseStatus() {
    Need("status channel");
    if (fields_.size() < 3)
      Fail("a status channel line has " + std::to_string(fields_.size()) +
           " fields, expected 5");
    StatusChannel c;
    c.name = Text(fields_[1]);
    c.shortName = Text(fields_[1], '_', &c.replaced);
    // The form is told by the number of fields, not by the revision. Three fields put the state at
    // index 2, five or more at index 4; a line of four has no state, and the default stays.
    std::size_t yField = fields_.size() == 3 ? 2 : 4;
    if (fields_.size() >= 4) {
      c.details.phase = Text(fields_[2]);
      c.details.circuit = Text(fields_[3]);
      if (!c.details.circuit.empty()) c.name = c.details.circuit;
    }
    if (yField < fields_.size() && !TrimField(fields_[yField]).empty())
      c.details.normalState = static_cast<int>(Integer(yField, "the normal state"));
    config_.status.push_back(std::move(c));
  }

  void ParseLineFrequency() {
    Need("line frequency");
    // An empty field leaves the optional unset, which keeps "not given" apart from a frequency of
    // 0.
    if (!TrimField(fields_[0]).empty()) config_.lineFrequency = Number(0, "the line frequency", 0);
  }

  void ParseRates() {
    Need("sampling rate count");
    // Kept at once, because the loop below moves the cursor on.
    config_.ratesLine = lines_.LineNumber();
    const std::int64_t n = Integer(0, "the number of sampling rates");
    if (n < 0) Fail("the number of sampling rates is negative");
    // A count of 0 is still followed by one line, which gives the last sample number.
    const std::int64_t lines = n == 0 ? 1 : n;
    // Starting from 0 also refuses a negative first sample number.
    std::int64_t previous = 0;
    // Nothing is reserved for n, so an absurd count ends at the first missing line, not in a huge
    // allocation.
    for (std::int64_t k = 0; k < lines; ++k) {
      Need("sampling rate");
      if (fields_.size() < 2) Fail("expected samp,endsamp");
      RateSegment s;
      // With a count of 0 the rate field is not parsed at all; the 0 stored here makes
      // RateFromTimestamps return true.
      s.rate = n == 0 ? 0 : Number(0, "the sampling rate", 0);
      if (s.rate < 0) Fail("the sampling rate is negative");
      s.endSample = Integer(1, "the last sample number");
      if (s.endSample < previous)
        Fail("the last sample number " + std::to_string(s.endSample) +
             " is less than the previous one, " + std::to_string(previous));
      previous = s.endSample;
      config_.rates.push_back(s);
    }
  }

  // dd/mm/yyyy,hh:mm:ss.ffffff (1991: mm/dd/yy); both fields empty: none.
  std::optional<DateTime> ParseDateTime(const char* what) {
    Need(what);
    if (fields_.size() < 2 || (TrimField(fields_[0]).empty() && TrimField(fields_[1]).empty())) {
      // A date without a time is an error, whereas a line with a single blank field counts as no
      // time given.
      if (fields_.size() >= 1 && !TrimField(fields_[0]).empty())
        Fail(std::string("the ") + what + " has no time of day");
      return std::nullopt;
    }
    DateTime t;
    int first = 0, second = 0, year = 0;
    if (!ParseDate(TrimField(fields_[0]), first, second, year) ||
        !ParseTime(TrimField(fields_[1]), t))
      Fail(std::string("the ") + what + " " + Quoted(TrimField(fields_[0])) + "," +
           Quoted(TrimField(fields_[1])) + " is not dd/mm/yyyy,hh:mm:ss.ssssss");
    // 03/04/1999 is 4 March in revision 1991 and 3 April in the others.
    if (config_.revision == 1991) { t.month = first; t.day = second; }
    else { t.day = first; t.month = second; }
    t.year = year;
    return t;
  }

  static bool ParseDate(std::string_view s, int& first, int& second, int& year) {
    const std::size_t a = s.find('/'), b = s.rfind('/');
    // Equal positions mean a single slash, so one part of the date is missing.
    if (a == std::string_view::npos || a == b) return false;
    std::int64_t x = 0, y = 0, z = 0;
    if (!ParseInteger(s.substr(0, a), x) || !ParseInteger(s.substr(a + 1, b - a - 1), y) ||
        !ParseInteger(s.substr(b + 1), z))
      return false;
    // The length of the text decides, not its value: "70" becomes 1970, "69" becomes 2069, and
    // "0099" stays 99.
    const std::size_t yearDigits = TrimField(s.substr(b + 1)).size();
    if (yearDigits <= 2) z += z >= 70 ? 1900 : 2000;
    first = static_cast<int>(x);
    second = static_cast<int>(y);
    year = static_cast<int>(z);
    return true;
  }

  // hh:mm:ss[.f...]; a short fraction is right-padded, nine digits mean ns.
  static bool ParseTime(std::string_view s, DateTime& t) {
    const std::size_t a = s.find(':'), b = s.rfind(':');
    if (a == std::string_view::npos || a == b) return false;
    std::string_view seconds = s.substr(b + 1), fraction;
    if (const std::size_t dot = seconds.find('.'); dot != std::string_view::npos) {
      fraction = seconds.substr(dot + 1);
      seconds = seconds.substr(0, dot);
    }
    std::int64_t h = 0, m = 0, sec = 0;
    if (!ParseInteger(s.substr(0, a), h) || !ParseInteger(s.substr(a + 1, b - a - 1), m) ||
        !ParseInteger(seconds, sec))
      return false;
    // Nine digits are the most that nanoseconds can hold; more are refused, not rounded.
    if (fraction.size() > 9) return false;
    std::int64_t ns = 0;
    for (char c : fraction) {
      if (c < '0' || c > '9') return false;
      ns = ns * 10 + (c - '0');
    }
    // For ".5" the loop runs eight times and turns 5 into 500000000.
    for (std::size_t k = fraction.size(); k < 9; ++k) ns *= 10;
    t.hour = static_cast<int>(h);
    t.minute = static_cast<int>(m);
    t.second = static_cast<int>(sec);
    t.nanosecond = ns;
    // Seven or eight digits count as nine. For the start time this value decides whether
    // NanosecondTimestamps holds.
    t.fractionDigits = fraction.size() > 6 ? 9 : 6;
    return true;
  }

  void ParseFileType() {
    Need("file type");
    if (!ParseFormatName(fields_[0], config_.format))
      Fail("unknown file type " + Quoted(TrimField(fields_[0])) +
           " (expected ASCII, BINARY, BINARY32 or FLOAT32)");
  }

  // timemult, then (2013) time_code,local_code and tmq_code,leapsec; each may
  // be missing or empty.
  void ParseTrailer() {
    // Each early return leaves the remaining values at their defaults, so a file may stop after
    // any of these lines.
    if (!Optional()) return;
    if (!TrimField(fields_[0]).empty()) {
      config_.timeMultiplier = Number(0, "the time multiplier", 1);
      if (!(config_.timeMultiplier > 0)) Fail("the time multiplier is not positive");
    }
    if (!Optional()) return;
    config_.timeCode = Text(fields_[0]);
    if (fields_.size() > 1) config_.localCode = Text(fields_[1]);
    if (!Optional()) return;
    config_.tmqCode = Text(fields_[0]);
    if (fields_.size() > 1) config_.leapSecond = Text(fields_[1]);
    // The marker is looked for only in the line right after the leap second; another line there is
    // passed over without an error.
    if (Optional() && TrimField(fields_[0]) == kDatMarkerName) ParseDatMarker();
  }

  // "evalon-dat,<bytes>,<checksum>": anything else after that name is no marker
  // to trust, and refused rather than passed over.
  void ParseDatMarker() {
    std::int64_t bytes = -1;
    std::uint64_t checksum = 0;
    // With a wrong number of fields the view stays empty, and the test below refuses the line.
    const std::string_view hex = fields_.size() == 3 ? TrimField(fields_[2]) : std::string_view();
    // from_chars accepts no blanks, sign or 0x here and stops at the first character that is no
    // hex digit, hence the comparison of `end` below. The fields 4096 and 00000000000000ff give
    // 4096 bytes and checksum 255.
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), checksum, 16);
    if (fields_.size() != 3 || !ParseInteger(fields_[1], bytes) || bytes < 0 || hex.size() != 16 ||
        ec != std::errc() || end != hex.data() + hex.size())
      Fail("the line " + Quoted(std::string(kDatMarkerName) + ",...") +
           " is not \"" + std::string(kDatMarkerName) + ",<bytes>,<checksum in 16 hex digits>\"");
    config_.datMarker = DatMarker{static_cast<std::uint64_t>(bytes), checksum, lines_.LineNumber()};
  }

  LineCursor lines_;
  const std::string& name_;
  std::string_view text_;
  std::size_t firstLine_;
  ComtradeConfig config_;
  std::vector<std::string_view> fields_;
  // Set by ParseCounts and used by the two channel loops in Parse.
  std::size_t analogCount_ = 0, statusCount_ = 0;
};

}  // namespace

ComtradeConfig ParseComtradeConfig(std::string_view text, const std::string& name,
                                   std::size_t firstLine) {
  // The parser lives only for this expression, so the text and the name it refers to are sure to
  // outlast it.
  return ConfigParser(text, name, firstLine).Parse();
}

}  // namespace recordings
