// Reading COMTRADE recordings: the .dat layouts, the sampling rate, the
// signals of the model, the .cff sections and the companion-file lookup.
#include "host/recordings/Comtrade.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "host/recordings/ComtradeConfig.h"
#include "host/recordings/FileIo.h"
#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"
#include "support/Text1251.h"

namespace recordings {
namespace {

// A missing reading is NaN in the ASCII and the binary decoder alike. It compares unequal to
// everything, itself included, so tests for it go through std::isnan, never through ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What the .dat gives: the raw readings of every channel (file numbers
// turned into the model's raws already) and, where needed, the timestamps.
struct DataColumns {
  std::vector<std::vector<double>> analog, status;
  std::vector<double> timestamps;       // in file units; NaN = missing
  bool needTimestamps = false;          // for the rate
  // Filled only when needTimestamps is set, because the messages about timestamps are what looks
  // it up. AtRecord takes an empty list as the sign of a binary file.
  std::vector<std::size_t> recordLine;  // ASCII: line of each record
  std::size_t recordBytes = 0;          // binary: record size
  // For ASCII this starts as the estimate used to reserve the columns and becomes the true record
  // count once Read is done. For binary it is exact from the start.
  std::size_t count = 0;
};

// The model's raw reading for a file number x of an analogue channel.
struct RawConversion {
  // A channel's value is a * x + b, which equals a * (x + b / a), so adding the shift here leaves
  // a single factor for the model. With a = 0.5, b = 10 and x = 100 the shift is 20, the raw
  // reading 120 and the value 60.
  double shift = 0;  // b / a
  // Set when a is 0, where b / a does not exist. Each present reading then becomes b itself, and
  // AnalogFactors puts 1 in the place of a so that b comes out unscaled.
  bool constant = false;
  double b = 0;
  double operator()(double x) const {
    // Tested before the constant case, or a constant channel would turn its missing readings into
    // b.
    if (std::isnan(x)) return x;
    return constant ? b : x + shift;
  }
};

// One conversion per analogue channel, in the order of config.analog, so the index of a column
// also finds its conversion.
std::vector<RawConversion> Conversions(const ComtradeConfig& config) {
  std::vector<RawConversion> out;
  for (const AnalogChannel& c : config.analog) {
    RawConversion r;
    if (c.a == 0) { r.constant = true; r.b = c.b; }
    else r.shift = c.b / c.a;
    out.push_back(r);
  }
  return out;
}

std::size_t RecordsToRead(const ComtradeConfig& config, std::size_t available) {
  const std::int64_t declared = config.DeclaredRecords();
  // A count of 0 or less declares nothing, and all that is available is taken. Otherwise the
  // smaller number wins: with 1000 declared, 1200 available records give 1000 and 800 give 800, so
  // a file shorter than declared is still read.
  if (declared <= 0) return available;
  return std::min<std::size_t>(available, static_cast<std::size_t>(declared));
}

// Whether the timestamps are needed for the rate.
bool RateFromTimestamps(const ComtradeConfig& config) {
  // One segment with rate 0 is enough to take the rate of the whole recording from the timestamps,
  // even if other segments state a rate.
  for (const RateSegment& s : config.rates)
    if (s.rate == 0) return true;
  return config.rates.empty();
}

// An empty column with room for `count` samples. Large columns ask for huge
// pages before the first touch: filling hundreds of megabytes page by page
// costs more than decoding them.
std::vector<double> Column(std::size_t count) {
  std::vector<double> v;
  // Only room is reserved; the size stays 0, so the memory is not written here and the advice
  // below still comes before the first touch.
  v.reserve(count);
#ifdef __linux__
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  const std::size_t bytes = count * sizeof(double);
  // From 4 MiB (524288 samples) on, the buffer holds at least one whole aligned 2 MiB page
  // wherever it begins. A smaller one might hold none.
  if (bytes >= 2 * kHuge) {
    const auto begin = reinterpret_cast<std::uintptr_t>(v.data());
    // The start is rounded up and the end down to a multiple of 2 MiB, so the advice covers no
    // memory outside the buffer. A buffer beginning at 5 MiB is advised from 6 MiB. The mask works
    // because kHuge is a power of two.
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
    // The result is ignored on purpose: this is a hint, and if the kernel refuses it the column
    // works the same on ordinary pages.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
  // The buffer travels with the vector when it is returned or moved. A copy of the empty vector
  // would lose both the reserved room and the advice.
  return v;
}

void AllocateColumns(DataColumns& d, const ComtradeConfig& config, std::size_t count,
                     bool timestamps) {
  // Both decoders call this before appending anything. The columns come out empty but reserved,
  // one per channel in configuration order, and the timestamp column is set up only on request.
  d.count = count;
  d.analog.clear();
  d.status.clear();
  for (std::size_t k = 0; k < config.analog.size(); ++k) d.analog.push_back(Column(count));
  for (std::size_t k = 0; k < config.status.size(); ++k) d.status.push_back(Column(count));
  d.needTimestamps = timestamps;
  if (timestamps) d.timestamps = Column(count);
}

// The values get(0) ... get(n-1) as a random-access range, so that a
// column takes them by vector::insert: written once, where a resize would
// zero the column first and the decoder then write it again.
template <typename Get>
class Generated {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = double;
  using difference_type = std::ptrdiff_t;
  using pointer = const double*;
  using reference = double;

  // Keeps the address of get, not a copy, so the callable must outlive the iterator. In Append it
  // lives until the insert has returned.
  Generated(const Get& get, std::size_t i) : get_(&get), i_(i) {}
  double operator*() const { return (*get_)(i_); }
  Generated& operator++() { ++i_; return *this; }
  Generated operator++(int) { Generated old = *this; ++i_; return old; }
  Generated& operator--() { --i_; return *this; }
  Generated& operator+=(difference_type n) { i_ += static_cast<std::size_t>(n); return *this; }
  Generated operator+(difference_type n) const { Generated g = *this; g += n; return g; }
  // vector::insert asks for this distance first, because the category is random access, and so
  // settles the room for all n values in one go. Both positions are made signed before
  // subtracting, since an unsigned difference would wrap.
  difference_type operator-(const Generated& o) const {
    return static_cast<difference_type>(i_) - static_cast<difference_type>(o.i_);
  }
  bool operator==(const Generated& o) const { return i_ == o.i_; }
  bool operator!=(const Generated& o) const { return i_ != o.i_; }

 private:
  const Get* get_;
  std::size_t i_;
};

template <typename Get>
void Append(std::vector<double>& column, std::size_t n, const Get& get) {
  // Values go behind those already in the column, so calling this block after block keeps them in
  // record order. If the reserved room is too small, the vector grows by itself.
  column.insert(column.end(), Generated<Get>(get, 0), Generated<Get>(get, n));
}

// ---- ASCII ----------------------------------------------------------------

// Blanks inside a record line; a CR always ends the line.
bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\x1A'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// May return end, so callers compare with end before they read the character.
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
  // The last line may lack a line end, and then there is nothing to step over.
  if (p == end) return p;
  if (*p == '\r' && p + 1 < end && p[1] == '\n') return p + 2;
  return p + 1;
}

// Searches with memchr from just behind the last hit, which is much quicker on a large text than
// testing each character in a loop.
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
  // The extra one is for a last line without a line end: "1,0\n2,0" has one LF and two lines. If
  // the text does end in LF the result is one too high, which costs only a little reserved room.
  return n + 1;
}

// One pass over the text: fields are parsed where they stand, integers (what
// recorders write) by std::from_chars, anything else through ParseNumber.
// Records go to a block of rows that stays in cache, and each full block to
// the columns.
class AsciiReader {
 public:
  // A line holds the sample number, the timestamp and the channels; a row holds the channels and
  // the timestamp. With 3 analogue and 2 status channels expected_ is 7, analogEnd_ 5 and width_
  // 6. The reader keeps references, so config and source must outlive it. width_ is computed from
  // expected_ and must stay declared after it.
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
    // Lines are at least the records: the columns are reserved once (and
    // grow by themselves in a file that mixes LF and lone CR).
    AllocateColumns(d, config_, RecordsToRead(config_, LineEstimate(text)), RateFromTimestamps(config_));
    if (d.needTimestamps) d.recordLine.reserve(d.count);
    rows_.assign(kBlock * width_, 0.0);
    const char* p = text.data();
    const char* end = p + text.size();
    std::size_t line = source_.datFirstLine;
    std::size_t record = 0, row = 0;
    // Reading stops once the declared number of records is reached, and whatever text follows is
    // not looked at. Without a declared count it runs to the end of the text.
    while (p < end && !(declared > 0 && record == static_cast<std::size_t>(declared))) {
      const char* first = SkipLineBlanks(p, end);
      if (first == end) break;  // blanks or SUB padding after the last line
      // A blank line counts for the line numbers in messages but is no record.
      if (IsLineEnd(*first)) {  // a blank line
        p = PastLineEnd(first, end);
        ++line;
        continue;
      }
      // ReadRecord fills every slot of the row or throws. That is why rows_ can be used again for
      // the next block without being cleared.
      const char* lineEnd = ReadRecord(first, end, line, &rows_[row * width_]);
      if (d.needTimestamps) d.recordLine.push_back(line);
      ++record;
      ++line;
      p = PastLineEnd(lineEnd, end);
      if (++row == kBlock) {
        Flush(d, row);
        row = 0;
      }
    }
    // Writes the last, partly filled block. If the records filled their blocks exactly, row is 0
    // and nothing is appended.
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
    // The loop stops before the last slot of the row, which is the timestamp. Slot c belongs to
    // analogue column c first and then to the status columns: with 3 analogue channels slot 4 goes
    // to status column 1.
    for (std::size_t c = 0; c + 1 < width; ++c) {
      std::vector<double>& column = c < d.analog.size() ? d.analog[c] : d.status[c - d.analog.size()];
      Append(column, rows, [&](std::size_t i) { return base[i * width + c]; });
    }
    if (d.needTimestamps)
      Append(d.timestamps, rows, [&](std::size_t i) { return base[i * width + width - 1]; });
  }

  // Reads the record whose first field starts at p into `row`; returns its
  // line end.
  const char* ReadRecord(const char* p, const char* end, std::size_t lineNumber, double* row) const {
    std::size_t field = 0;
    while (true) {
      const char* fieldEnd = nullptr;
      if (field < expected_) {
        double value = 0;
        const NumberKind kind = ParseField(p, end, value, fieldEnd);
        // An empty field is not invalid; it goes on to Store, which records it as missing.
        if (kind == NumberKind::kInvalid)
          Fail(lineNumber, "field " + std::to_string(field + 1) + " is not a number: \"" +
                               std::string(TrimField(std::string_view(p, static_cast<std::size_t>(fieldEnd - p)))) + "\"");
        Store(kind, value, field, row);
      } else {
        // Fields beyond the expected ones are accepted while they are blank, so a comma at the end
        // of a line does no harm. Any content there is an error.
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
    // Each comma opens a new field, even an empty one. With 4 fields expected, "1,0,5" fails with
    // 3, while "1,0,5," passes and its last reading is missing.
    if (field < expected_)
      Fail(lineNumber, "the record has " + std::to_string(field) + " fields, expected " +
                           std::to_string(expected_));
    // The position of the line end goes back to Read, which steps over it and so never scans the
    // line twice.
    return p;
  }

  // The field from p to the next ',' or line end (set in fieldEnd).
  static NumberKind ParseField(const char* p, const char* end, double& value, const char*& fieldEnd) {
    // std::from_chars does not skip leading blanks, so they are passed here.
    const char* q = SkipLineBlanks(p, end);
    std::int64_t integer = 0;
    const auto [after, ec] = std::from_chars(q, end, integer);
    if (ec == std::errc()) {
      // from_chars stops at the first character that is not part of an integer and still reports
      // success. For "12.5" it gives 12 and stops at the point, so the number counts only if a
      // comma or line end follows. Otherwise the field is parsed again as a whole below, as is an
      // integer too large for 64 bits.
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

  // Fields 0 and 1 are the sample number and the timestamp, so field f from 2 on goes to slot f -
  // 2. The timestamp moves to the end of the row, where Flush expects it.
  void Store(NumberKind kind, double value, std::size_t field, double* row) const {
    if (field == 0) return;  // the sample number: checked, not kept
    if (field == 1) {
      row[width_ - 1] = kind == NumberKind::kEmpty ? kNaN : value;
      return;
    }
    // An empty field is missing in every revision. An integer 99999 is missing too, except in a
    // 1991 file, where it is an ordinary reading. The test looks at the number from the file,
    // before any shift.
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

// ---- binary -----------------------------------------------------------------

template <typename T>
T Load(const unsigned char* p) {
  T v;
  // Fields stand at any byte offset, above all inside a .cff, so they are copied out; reading
  // through a cast pointer could be misaligned.
  std::memcpy(&v, p, sizeof v);
  // The bytes in the file are little-endian. On a big-endian host they are reversed after the
  // copy.
  if constexpr (std::endian::native == std::endian::big) {
    auto* b = reinterpret_cast<unsigned char*>(&v);
    std::reverse(b, b + sizeof v);
  }
  return v;
}

template <typename Sample>
double AnalogNumber(const unsigned char* p) {
  if constexpr (std::is_same_v<Sample, float>) {
    // The mark for a missing float is compared as a bit pattern, which is exact and involves no
    // floating-point comparison.
    const std::uint32_t bits = Load<std::uint32_t>(p);
    if (bits == 0xFF7FFFFFu) return kNaN;
    return static_cast<double>(std::bit_cast<float>(bits));
  } else {
    const Sample v = Load<Sample>(p);
    // The lowest value of the integer type means missing. For 16 bits that is -32768, so -32767 is
    // the lowest real reading.
    if (v == std::numeric_limits<Sample>::min()) return kNaN;
    return static_cast<double>(v);
  }
}

// Column by column over blocks of records: the block stays in cache and
// every column is written in sequence.
template <typename Sample>
void ReadBinaryRecords(const ComtradeConfig& config, const unsigned char* data, DataColumns& d) {
  const std::vector<RawConversion> conversions = Conversions(config);
  const std::size_t analog = config.analog.size(), status = config.status.size();
  const std::size_t size = d.recordBytes;
  constexpr std::size_t kBlock = 2048;
  // The caller must make sure that data holds d.count whole records, as nothing here checks the
  // bounds. A count of 5000 is read in blocks of 2048, 2048 and 904.
  for (std::size_t first = 0; first < d.count; first += kBlock) {
    const std::size_t n = std::min(d.count - first, kBlock);
    const unsigned char* block = data + first * size;
    if (d.needTimestamps) {
      Append(d.timestamps, n, [&](std::size_t i) {
        // A record begins with a 4-byte sample number, which is not read, and a 4-byte timestamp.
        // The channels therefore start at byte 8.
        const std::uint32_t ts = Load<std::uint32_t>(block + i * size + 4);
        return ts == 0xFFFFFFFFu ? kNaN : static_cast<double>(ts);
      });
    }
    for (std::size_t k = 0; k < analog; ++k) {
      const unsigned char* p = block + 8 + k * sizeof(Sample);
      const RawConversion c = conversions[k];
      // Decided once per column rather than per sample. A constant channel needs the full
      // conversion, because adding a shift cannot turn its readings into b.
      if (c.constant) {
        Append(d.analog[k], n, [&](std::size_t i) { return c(AnalogNumber<Sample>(p + i * size)); });
      } else {
        // NaN + shift stays NaN: no branch needed.
        const double shift = c.shift;
        Append(d.analog[k], n, [&](std::size_t i) { return AnalogNumber<Sample>(p + i * size) + shift; });
      }
    }
    for (std::size_t k = 0; k < status; ++k) {
      // Status channels are packed 16 to a word, lowest bit first, behind the analogue samples.
      // Channel index 20 is bit 4 of the second word, 2 bytes further on.
      const unsigned char* p = block + 8 + analog * sizeof(Sample) + 2 * (k / 16);
      const unsigned bit = static_cast<unsigned>(k % 16);
      Append(d.status[k], n, [&](std::size_t i) {
        return static_cast<double>((Load<std::uint16_t>(p + i * size) >> bit) & 1u);
      });
    }
  }
}

DataColumns ReadBinary(const ComtradeConfig& config, const ComtradeSource& source) {
  const std::size_t width = config.format == ComtradeFormat::kBinary ? 2 : 4;
  DataColumns d;
  // Status bits take whole 16-bit words, rounded up. With 3 analogue channels of 2 bytes and 17
  // status channels a record has 8 + 6 + 4 = 18 bytes. The size is at least 8, so the division
  // below cannot be by 0.
  d.recordBytes = 8 + width * config.analog.size() + 2 * ((config.status.size() + 15) / 16);
  const std::string_view bytes = source.dat;
  const std::size_t whole = bytes.size() / d.recordBytes;
  const std::size_t count = RecordsToRead(config, whole);
  const std::int64_t declared = config.DeclaredRecords();
  if (declared <= 0 || whole < static_cast<std::size_t>(declared)) {
    // Fewer records than declared: a partial record at the end is a cut
    // file, unless it is SUB padding.
    const std::string_view rest = bytes.substr(whole * d.recordBytes);
    // With records of 18 bytes, 50 bytes hold 2 records and 14 bytes over. Unless these are all
    // SUB, the message names record 3 at byte 36 of the data. When the file holds all declared
    // records, bytes behind them are not examined.
    if (!rest.empty() && rest.find_first_not_of('\x1A') != std::string_view::npos)
      throw RecordingError::AtByte(
          source.datName, source.datFirstByte + whole * d.recordBytes,
          "record " + std::to_string(whole + 1) + " is truncated (" +
              std::to_string(rest.size()) + " of " + std::to_string(d.recordBytes) + " bytes)");
  }
  AllocateColumns(d, config, count, RateFromTimestamps(config));
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  switch (config.format) {
    case ComtradeFormat::kBinary: ReadBinaryRecords<std::int16_t>(config, data, d); break;
    case ComtradeFormat::kBinary32: ReadBinaryRecords<std::int32_t>(config, data, d); break;
    // ParseComtrade has already sent ASCII elsewhere. What is left has 4-byte samples, as the
    // width above assumes.
    default: ReadBinaryRecords<float>(config, data, d); break;
  }
  return d;
}

// ---- sampling rate ------------------------------------------------------------

std::string RateList(const std::vector<double>& rates) {
  std::string out;
  // At most 8 rates are written out so that the message stays readable; of 10 rates the last two
  // are replaced by "... (10 in all)".
  const std::size_t shown = std::min<std::size_t>(rates.size(), 8);
  for (std::size_t k = 0; k < shown; ++k) {
    if (k) out += ", ";
    out += NumberText(rates[k]);
  }
  if (shown < rates.size()) out += ", ... (" + std::to_string(rates.size()) + " in all)";
  return out + " Hz";
}

// Where record i is, for messages.
RecordingError AtRecord(const ComtradeSource& source, const DataColumns& d, std::size_t i,
                        const std::string& what) {
  if (!d.recordLine.empty()) return RecordingError::AtLine(source.datName, d.recordLine[i], what);
  return RecordingError::AtByte(source.datName, source.datFirstByte + i * d.recordBytes, what);
}

// Works in the units of the file and turns to seconds only at the end. Timestamps 0, 250, 500, 750
// in microseconds with multiplier 1 have a mean of 250 and give 4000 Hz. The result 0 means that
// no rate could be found, which is not treated as an error.
double RateOfTimestamps(const ComtradeConfig& config, const ComtradeSource& source,
                        const DataColumns& d) {
  const std::vector<double>& ts = d.timestamps;
  if (ts.size() < 2) return 0;
  // A recording without any timestamps is still opened, with rate 0. One with some of them missing
  // is refused below, as its intervals cannot be checked.
  const bool allMissing = std::all_of(ts.begin(), ts.end(), [](double t) { return std::isnan(t); });
  if (allMissing) return 0;
  for (std::size_t i = 0; i < ts.size(); ++i)
    if (std::isnan(ts[i]))
      throw AtRecord(source, d, i,
                     "record " + std::to_string(i + 1) +
                         " has no timestamp, and the configuration gives no sampling rate");
  // The steps between neighbours add up to last minus first, so the two ends are enough for the
  // mean.
  const double mean = (ts.back() - ts.front()) / static_cast<double>(ts.size() - 1);
  const double unit = config.timeMultiplier * (config.NanosecondTimestamps() ? 1e-9 : 1e-6);
  const char* unitName = config.NanosecondTimestamps() ? " ns" : " us";
  // Written as a negation so that a NaN mean would be caught here as well; mean <= 0 would let it
  // through.
  if (!(mean > 0))
    throw RecordingError::InFile(source.datName,
                                 "the configuration gives no sampling rate and the timestamps "
                                 "do not increase");
  // Timestamps are whole units as a rule, so even steps look uneven: at 4800 Hz they alternate
  // between 208 and 209 microseconds. The tolerance is 1 percent of the mean but at least 2 units,
  // so 2.5 for a mean of 250 and 2 for a mean of 100.
  const double tolerance = std::max(2.0, 0.01 * mean);
  for (std::size_t i = 1; i < ts.size(); ++i) {
    const double step = ts[i] - ts[i - 1];
    if (std::fabs(step - mean) > tolerance)
      throw AtRecord(source, d, i,
                     "the configuration gives no sampling rate (nrates 0) and the timestamps "
                     "are not uniform: record " + std::to_string(i + 1) + " comes " +
                         NumberText(step * config.timeMultiplier) + unitName +
                         " after the one before it, the mean interval is " +
                         NumberText(mean * config.timeMultiplier) + unitName);
  }
  return 1.0 / (mean * unit);
}

double SamplingRate(const ComtradeConfig& config, const ComtradeSource& source,
                    const DataColumns& d) {
  if (RateFromTimestamps(config)) return RateOfTimestamps(config, source, d);
  std::vector<double> distinct;
  std::int64_t previous = 0;
  for (const RateSegment& s : config.rates) {
    // A segment that ends no later than the one before it covers no samples, so its rate must not
    // count as a second one. The first segment is kept in any case, so there is a rate to return.
    if (s.endSample <= previous && !distinct.empty()) continue;  // empty segment
    previous = s.endSample;
    // Several segments with the same rate are fine. The comparison is exact, so rates that differ
    // even slightly count as different.
    if (std::find(distinct.begin(), distinct.end(), s.rate) == distinct.end())
      distinct.push_back(s.rate);
  }
  if (distinct.size() > 1)
    throw RecordingError::AtLine(source.cfgName, config.ratesLine,
                                 "the recording has " + std::to_string(distinct.size()) +
                                     " different sampling rates (" + RateList(distinct) +
                                     "); only recordings with one sampling rate can be opened");
  return distinct.empty() ? 0 : distinct.front();
}

// ---- the model --------------------------------------------------------------------

std::array<double, 3> AnalogFactors(const AnalogChannel& c) {
  const double a = c.a == 0 ? 1.0 : c.a;
  const ChannelDetails& d = c.details;
  // Without both sides of the transformer ratio nothing can be converted, and the primary and
  // secondary scale show the same value.
  if (d.primary == 0 || d.secondary == 0) return {1.0, a, a};
  // Here a leads to secondary values, and the ratio brings them to the primary side. With a = 0.01
  // and a ratio of 1000 to 5 the factors are 1, 2 and 0.01. The case below goes the other way: a =
  // 2 gives the secondary factor 0.01.
  if (d.recordedIn == 'S') return {1.0, a * d.primary / d.secondary, a};
  return {1.0, a, a * d.secondary / d.primary};
}

// Short names with replaced characters get the channel number when they
// clash with another short name (both of a clashing pair do).
void MakeShortNamesUsable(std::vector<Signal>& signals, const std::vector<std::size_t>& replaced,
                          const std::vector<std::size_t>& numbers) {
  // The clashes are all found before any name is changed, or a name with a new suffix would no
  // longer match its partner. A name that stands as the file gave it is left alone, even if it
  // clashes.
  std::vector<bool> clash(signals.size(), false);
  for (std::size_t k = 0; k < signals.size(); ++k) {
    if (replaced[k] == 0) continue;
    for (std::size_t j = 0; j < signals.size() && !clash[k]; ++j)
      clash[k] = j != k && text::SameText(signals[j].shortName, signals[k].shortName);
  }
  for (std::size_t k = 0; k < signals.size(); ++k)
    if (clash[k]) signals[k].shortName += "_" + std::to_string(numbers[k]);
}

// Empties config and d: names, details and sample columns are moved, not copied, as the columns
// can be very large. The rate must therefore be worked out before, and neither argument is of use
// afterwards. d needs one column for each channel of config.
Recording BuildRecording(ComtradeConfig& config, DataColumns& d, double rate) {
  Recording r;
  r.rate = rate;
  r.scale = kPrimary;
  r.station = std::move(config.station);
  r.device = std::move(config.device);
  r.start = config.start;
  ComtradeDetails details;
  details.revision = config.revision;
  details.lineFrequency = config.lineFrequency;
  details.trigger = config.trigger;
  details.timeCode = config.timeCode;
  details.localCode = config.localCode;
  details.tmqCode = config.tmqCode;
  details.leapSecond = config.leapSecond;
  r.comtrade = std::move(details);
  std::vector<std::size_t> replaced, numbers;
  for (std::size_t k = 0; k < config.analog.size(); ++k) {
    AnalogChannel& c = config.analog[k];
    Signal s;
    s.shortName = std::move(c.shortName);
    s.longName = std::move(c.name);
    s.unit = std::move(c.unit);
    s.type = kAnalogue;
    // Has to come before c.details is moved away below, because the factors are computed from it.
    s.factors = AnalogFactors(c);
    s.raw = std::move(d.analog[k]);
    s.channel = std::move(c.details);
    // replaced, numbers and r.signals grow together, analogue channels first and then status
    // channels, so that one index fits all three in MakeShortNamesUsable.
    replaced.push_back(c.replaced);
    numbers.push_back(k + 1);
    r.signals.push_back(std::move(s));
  }
  for (std::size_t k = 0; k < config.status.size(); ++k) {
    StatusChannel& c = config.status[k];
    Signal s;
    s.shortName = std::move(c.shortName);
    s.longName = std::move(c.name);
    s.type = kDigital;
    s.raw = std::move(d.status[k]);
    s.channel = std::move(c.details);
    replaced.push_back(c.replaced);
    numbers.push_back(k + 1);
    r.signals.push_back(std::move(s));
  }
  MakeShortNamesUsable(r.signals, replaced, numbers);
  return r;
}

// ---- .cff ---------------------------------------------------------------------------

struct CffMarker {
  std::string type;      // CFG, INF, HDR, DAT (upper case)
  std::string dataType;  // for DAT: ASCII, BINARY, ... or empty
  // Empty if the marker gives no byte count or one that is not a whole number of 0 or more. The
  // DAT section then runs to the end of the file.
  std::optional<std::size_t> bytes;
};

// Changes the letters a to z only and leaves other bytes as they are, whatever the locale.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// "--- file type: DAT BINARY: 1234 ---", tolerant of the number of dashes,
// a missing colon and extra blanks.
std::optional<CffMarker> ParseCffMarker(std::string_view line) {
  std::string_view t = TrimField(line);
  if (t.size() < 4 || t.substr(0, 2) != "--" || t.substr(t.size() - 2) != "--") return std::nullopt;
  while (!t.empty() && t.front() == '-') t.remove_prefix(1);
  while (!t.empty() && t.back() == '-') t.remove_suffix(1);
  t = TrimField(t);
  // A line of nothing but dashes is empty by now and is turned away here, as is any other dashed
  // line in a section.
  if (Upper(t.substr(0, 9)) != "FILE TYPE") return std::nullopt;
  t = TrimField(t.substr(9));
  if (!t.empty() && t.front() == ':') t = TrimField(t.substr(1));
  CffMarker m;
  // Colons become blanks, so that the words can be split the same way with or without them. "DAT
  // BINARY: 1234" gives DAT, BINARY and 1234, which become the type, the data type and the byte
  // count.
  std::string rest = Upper(t);
  for (char& c : rest)
    if (c == ':') c = ' ';
  std::vector<std::string> words;
  for (std::size_t i = 0; i < rest.size();) {
    if (rest[i] == ' ' || rest[i] == '\t') { ++i; continue; }
    const std::size_t j = rest.find_first_of(" \t", i);
    words.push_back(rest.substr(i, j == std::string::npos ? std::string::npos : j - i));
    i = j == std::string::npos ? rest.size() : j;
  }
  if (words.empty()) return std::nullopt;
  m.type = words[0];
  if (words.size() > 1) m.dataType = words[1];
  if (words.size() > 2) {
    std::int64_t n = 0;
    if (ParseInteger(words[2], n) && n >= 0) m.bytes = static_cast<std::size_t>(n);
  }
  return m;
}

// Walks the lines from marker to marker until DAT is found and passes over the text of other
// sections. Both parts then go to ParseComtrade with their first line and byte in the whole file,
// so that its messages point into the .cff.
Recording ParseCff(std::string_view bytes, const std::string& name) {
  LineCursor lines(bytes, 1);
  std::string_view line;
  std::optional<std::size_t> cfgStart, cfgEnd;
  std::size_t cfgLine = 1;
  std::size_t sectionStart = 0;
  std::string current;
  while (true) {
    // Taken before the line is read: if it proves to be a marker, this is where the section before
    // it ends. The offset after reading is where the new section starts.
    const std::size_t lineOffset = lines.Offset();
    if (!lines.Next(line)) break;
    const std::optional<CffMarker> marker = ParseCffMarker(line);
    if (!marker) continue;
    // Any marker closes an open CFG section, the DAT marker included. This must happen before
    // current is overwritten.
    if (current == "CFG") cfgEnd = lineOffset;
    current = marker->type;
    sectionStart = lines.Offset();
    if (current == "CFG") {
      cfgStart = sectionStart;
      cfgLine = lines.LineNumber() + 1;
    }
    // The scan ends at the first DAT marker, so the data, which may be binary, is never searched
    // for lines.
    if (current != "DAT") continue;
    if (!cfgStart || !cfgEnd)
      throw RecordingError::AtLine(name, lines.LineNumber(), "the DAT section comes before a CFG section");
    ComtradeSource source;
    source.cfg = bytes.substr(*cfgStart, *cfgEnd - *cfgStart);
    source.cfgName = name;
    source.cfgFirstLine = cfgLine;
    source.datName = name;
    source.datFirstLine = lines.LineNumber() + 1;
    source.datFirstByte = sectionStart;
    source.dat = bytes.substr(sectionStart);
    source.cffDataType = marker->dataType;
    if (marker->bytes) {
      // Too few bytes are an error here, before decoding begins. If more bytes follow than
      // declared, the rest is cut off and cannot be mistaken for records.
      if (*marker->bytes > source.dat.size())
        throw RecordingError::AtByte(name, bytes.size(),
                                     "the DAT section declares " + std::to_string(*marker->bytes) +
                                         " bytes but only " + std::to_string(source.dat.size()) +
                                         " follow");
      source.dat = source.dat.substr(0, *marker->bytes);
    }
    return ParseComtrade(source);
  }
  if (!cfgStart) throw RecordingError::InFile(name, "no \"--- file type: CFG ---\" section");
  throw RecordingError::InFile(name, "no \"--- file type: DAT ... ---\" section");
}

// ---- companion files ---------------------------------------------------------------

// The same stem with `extension` (".dat"), in the case of the given file's
// extension, else in any case found in the folder.
std::optional<std::filesystem::path> Companion(const std::filesystem::path& path,
                                               std::string_view extension) {
  // For "X.CFG" the first try is "X.DAT", for "X.Cfg" it is "X.Dat". The extension passed in must
  // be in lower case, because both the change of letters and the comparison in the folder rely on
  // it.
  const std::string own = path.extension().string();
  std::string wanted(extension);
  // Follow the case of the file's own extension letter by letter.
  for (std::size_t k = 1; k < wanted.size() && k < own.size(); ++k)
    if (own[k] >= 'A' && own[k] <= 'Z') wanted[k] = static_cast<char>(wanted[k] - 'a' + 'A');
  std::filesystem::path candidate = path;
  candidate.replace_extension(wanted);
  std::error_code ec;
  // An error while asking counts as not found, and the search goes on in the folder.
  if (std::filesystem::exists(candidate, ec)) return candidate;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string stem = path.stem().string();
  // If the folder cannot be opened, the error code keeps this from throwing and the loop has no
  // entries. The stem must match exactly; only the case of the extension is free.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::filesystem::path& p = entry.path();
    if (p.stem().string() == stem && LowerExtension(p) == extension) return p;
  }
  return std::nullopt;
}

}  // namespace

Recording ParseComtrade(const ComtradeSource& source) {
  ComtradeConfig config = ParseComtradeConfig(source.cfg, source.cfgName, source.cfgFirstLine);
  // Only a .cff names the data type a second time, in its DAT marker. A contradiction is refused,
  // since decoding with the wrong layout could yield plausible but false readings.
  if (!source.cffDataType.empty()) {
    ComtradeFormat declared = config.format;
    if (!ParseFormatName(source.cffDataType, declared))
      throw RecordingError::InFile(source.datName,
                                   "unknown DAT section type \"" + source.cffDataType + "\"");
    if (declared != config.format)
      throw RecordingError::InFile(source.datName,
                                   std::string("the DAT section is ") + ComtradeFormatName(declared) +
                                       " but the configuration says " +
                                       ComtradeFormatName(config.format));
  }
  DataColumns d;
  if (config.format == ComtradeFormat::kAscii) {
    ComtradeSource text = source;
    // A UTF-8 byte order mark would make the first field fail as a number. Only the view in the
    // copy is shortened, and the copy has to live until Read returns.
    if (text.dat.substr(0, 3) == "\xEF\xBB\xBF") text.dat.remove_prefix(3);
    d = AsciiReader(config, text).Read();
  } else {
    d = ReadBinary(config, source);
  }
  const double rate = SamplingRate(config, source, d);
  return BuildRecording(config, d, rate);
}

Recording ReadComtrade(const std::filesystem::path& cfg, const std::filesystem::path& dat) {
  // Both buffers must stay until ParseComtrade returns, because source.dat is only a view into
  // them.
  const FileBytes cfgBytes(cfg);
  const FileBytes datBytes(dat);
  ComtradeSource source;
  source.cfg = cfgBytes.View();
  source.dat = datBytes.View();
  source.cfgName = DisplayName(cfg);
  source.datName = DisplayName(dat);
  return ParseComtrade(source);
}

// Accepts either file of a pair or a .cff. Any extension other than .cff and .dat is taken to be a
// configuration file.
Recording ReadComtrade(const std::filesystem::path& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".cff") {
    const FileBytes bytes(path);
    return ParseCff(bytes.View(), DisplayName(path));
  }
  if (ext == ".dat") {
    const auto cfg = Companion(path, ".cfg");
    if (!cfg)
      throw RecordingError::InFile(DisplayName(path), "no configuration file (.cfg) beside it");
    return ReadComtrade(*cfg, path);
  }
  std::error_code ec;
  // Checked before the search for the data file, so that a wrong path is reported as such and not
  // as a missing .dat.
  if (!std::filesystem::exists(path, ec))
    throw RecordingError::InFile(DisplayName(path), "no such file");
  const auto dat = Companion(path, ".dat");
  if (!dat) {
    std::filesystem::path expected = path;
    // Serves the message only; Companion has already tried the other spellings of the extension.
    expected.replace_extension(".dat");
    throw RecordingError::InFile(DisplayName(path), "its data file " + DisplayName(expected) +
                                                        " does not exist");
  }
  return ReadComtrade(path, *dat);
}

const char* ComtradeFormatName(ComtradeFormat format) {
  switch (format) {
    case ComtradeFormat::kAuto: return "automatic";
    case ComtradeFormat::kAscii: return "ASCII";
    case ComtradeFormat::kBinary: return "BINARY";
    case ComtradeFormat::kBinary32: return "BINARY32";
    case ComtradeFormat::kFloat32: return "FLOAT32";
  }
  return "?";
}

}  // namespace recordings
