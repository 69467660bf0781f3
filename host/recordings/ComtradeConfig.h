// ComtradeConfig: the parsed .cfg of a COMTRADE recording (internal to
// host/recordings), and the line splitting shared with the ASCII .dat reader.
//
// ParseComtradeConfig reads every line the revision has and throws a
// RecordingError "<cfg>: line N: ..." for a missing line, a field that is no
// number, or counts that disagree. Texts are decoded to 1251 already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/recordings/Comtrade.h"
#include "host/recordings/Encoding.h"
#include "host/recordings/Recording.h"

namespace recordings {

// Cuts text into lines (LF, CR LF or a lone CR), counting from `firstLine`.
class LineCursor {
 public:
  LineCursor(std::string_view text, std::size_t firstLine) : text_(text), line_(firstLine) {}
  // The next line without its end; false at the end of the text.
  bool Next(std::string_view& line);
  // Number of the line Next returned last.
  std::size_t LineNumber() const { return line_ - 1; }
  // Offset of the next unread byte.
  std::size_t Offset() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_;
};

// Splits a line at commas into `fields` (views into the line). A text field
// in double quotes may hold commas, and "" for a quote: the form the writer
// gives a name with a comma, which COMTRADE has no other way to hold.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields);
// A field without its quotes (as it is when it has none).
std::string Unquote(std::string_view field);

// The long name of a channel is its ccbm where it has one (the circuit
// component it measures; the writer puts a signal's long name there), else
// its ch_id.
struct AnalogChannel {
  std::string name;       // the long name, '?' for characters 1251 lacks
  std::string shortName;  // ch_id, '_' for them
  std::size_t replaced = 0;
  std::string unit;
  ChannelDetails details;
  double a = 1, b = 0;
};

struct StatusChannel {
  std::string name, shortName;
  std::size_t replaced = 0;
  ChannelDetails details;
};

struct RateSegment {
  double rate = 0;
  std::int64_t endSample = 0;
};

// What a .cfg this program writes (revision 2013, beside its .dat) records
// of its .dat in one line after the last line the revision defines:
// "evalon-dat,<bytes>,<checksum in 16 hex digits>". A reader that finds the
// line checks the .dat against it, so that a .dat of another write is never
// read as this one's; readers of other tools see a line they do not read.
inline constexpr std::string_view kDatMarkerName = "evalon-dat";
struct DatMarker {
  std::uint64_t bytes = 0;
  std::uint64_t checksum = 0;  // Checksum.h
  std::size_t line = 0;  // for messages
};

// The marker line (without its line end) for a .dat of `bytes` bytes with
// that checksum.
std::string DatMarkerLine(std::uint64_t bytes, std::uint64_t checksum);

struct ComtradeConfig {
  std::string station, device;
  int revision = 1991;
  Encoding encoding = Encoding::kUtf8;
  std::vector<AnalogChannel> analog;
  std::vector<StatusChannel> status;
  std::optional<double> lineFrequency;
  std::vector<RateSegment> rates;  // nrates 0 gives one segment of rate 0
  std::size_t ratesLine = 0;       // line of nrates, for messages
  std::optional<DateTime> start, trigger;
  ComtradeFormat format = ComtradeFormat::kAscii;
  double timeMultiplier = 1;
  std::string timeCode, localCode, tmqCode, leapSecond;
  std::optional<DatMarker> datMarker;

  // The number of records the file declares (the last endsamp; 0: unknown).
  std::int64_t DeclaredRecords() const;
  // Timestamps count nanoseconds when the start time has nine digits.
  bool NanosecondTimestamps() const { return start && start->fractionDigits == 9; }
};

ComtradeConfig ParseComtradeConfig(std::string_view text, const std::string& name,
                                   std::size_t firstLine);

// "ASCII", "BINARY", ... (any case, blanks around) to the format; false if
// unknown.
bool ParseFormatName(std::string_view text, ComtradeFormat& format);

}  // namespace recordings
