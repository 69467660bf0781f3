// Reading COMTRADE recordings: the .cfg and .dat bytes made into the model's
// signals.
#include "host/recordings/Comtrade.h"

#include <string>

#include "host/recordings/Checksum.h"
#include "host/recordings/ComtradeConfig.h"
#include "host/recordings/ComtradeData.h"
#include "host/recordings/RecordingError.h"
#include "support/Text1251.h"

namespace recordings {
namespace {

// The factors turn a stored reading into the raw, primary and secondary value, in that order. With
// a = 0.5 and a ratio of 1000 to 1, readings recorded as secondary get {1, 500, 0.5}, others {1,
// 0.5, 0.0005}.
std::array<double, 3> AnalogFactors(const AnalogChannel& c) {
  // With a = 0 there is no shift b/a to keep beside the numbers, and a factor of 0 would wipe out
  // the reading; 1 passes it on as it stands.
  const double a = c.a == 0 ? 1.0 : c.a;
  const ChannelDetails& d = c.details;
  // A zero on either side means no usable ratio: primary and secondary then agree, and neither
  // division below can meet a 0.
  if (d.primary == 0 || d.secondary == 0) return {1.0, a, a};
  if (d.recordedIn == 'S') return {1.0, a * d.primary / d.secondary, a};
  return {1.0, a, a * d.secondary / d.primary};
}

// Short names with replaced characters get the channel number when they
// clash with another short name (both of a clashing pair do).
void MakeShortNamesUsable(std::vector<Signal>& signals, const std::vector<std::size_t>& replaced,
                          const std::vector<std::size_t>& numbers) {
  // The clashes are all found before any name changes. Renaming in the same pass would hide the
  // clash from the second of a pair: two replaced names "I_" of channels 3 and 5 become "I__3" and
  // "I__5".
  std::vector<bool> clash(signals.size(), false);
  for (std::size_t k = 0; k < signals.size(); ++k) {
    // A name that lost no characters stays as the file has it, even when a replaced one clashes
    // with it.
    if (replaced[k] == 0) continue;
    for (std::size_t j = 0; j < signals.size() && !clash[k]; ++j)
      clash[k] = j != k && support::SameText(signals[j].shortName, signals[k].shortName);
  }
  for (std::size_t k = 0; k < signals.size(); ++k)
    if (clash[k]) signals[k].shortName += "_" + std::to_string(numbers[k]);
}

// Moves the texts, channel details and columns out of config and d, so whatever else needs them
// has to run before this.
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
    // Has to come before c.details is moved into the signal below, because the factors read the
    // ratio from it.
    s.factors = AnalogFactors(c);
    // The binary reader fills d.readings, one entry per channel; the ASCII reader leaves it empty
    // and fills the columns d.analog and d.status instead.
    s.raw =
        d.readings.empty() ? support::Readings(std::move(d.analog[k])) : std::move(d.readings[k]);
    s.channel = std::move(c.details);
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
    // In d.readings the status channels follow all the analogue ones, hence the offset.
    s.raw = d.readings.empty() ? support::Readings(std::move(d.status[k]))
                               : std::move(d.readings[config.analog.size() + k]);
    s.channel = std::move(c.details);
    replaced.push_back(c.replaced);
    numbers.push_back(k + 1);
    r.signals.push_back(std::move(s));
  }
  MakeShortNamesUsable(r.signals, replaced, numbers);
  return r;
}

std::string Hex16(std::uint64_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  // Fills from the right, lowest four bits first, and always gives 16 digits: 255 becomes
  // "00000000000000ff".
  for (int k = 15; k >= 0; --k, value >>= 4) out[static_cast<std::size_t>(k)] = kHex[value & 0xF];
  return out;
}

// A .dat that is not the one its .cfg was written with: the other half of a
// pair whose write was cut off between its files, or a file replaced since.
void CheckDatMarker(const DatMarker& marker, const ComtradeSource& source) {
  const bool sized = marker.bytes == source.dat.size();
  // The whole data is read for the checksum only when the size already agrees. The 0 for a wrong
  // size is never compared or reported.
  const std::uint64_t checksum = sized ? ChecksumOf(source.dat) : 0;
  if (sized && checksum == marker.checksum) return;
  std::string found = std::to_string(source.dat.size()) + " bytes";
  if (sized) found += ", checksum " + Hex16(checksum);
  throw RecordingError::InFile(
      source.datName,
      "not the data file " + source.cfgName + " was written with (line " +
          std::to_string(marker.line) + " there records " + std::to_string(marker.bytes) +
          " bytes, checksum " + Hex16(marker.checksum) + "; this one has " + found +
          "): a write of the pair was cut off, or one of the files was replaced since; without "
          "that line the pair is read as it is");
}

}  // namespace

std::string DatMarkerLine(std::uint64_t bytes, std::uint64_t checksum) {
  // The size is written in decimal and the checksum in hexadecimal without a prefix.
  return std::string(kDatMarkerName) + "," + std::to_string(bytes) + "," + Hex16(checksum);
}

Recording ParseComtrade(const ComtradeSource& source) {
  // The configuration comes first: it holds the format, the channel counts and the declared
  // records that the data are read by.
  ComtradeConfig config = ParseComtradeConfig(source.cfg, source.cfgName, source.cfgFirstLine);
  // Checked before the data are parsed, so a mismatched pair is reported as such and not as some
  // bad field or truncated record.
  if (config.datMarker) CheckDatMarker(*config.datMarker, source);
  if (!source.cffDataType.empty()) {
    // Starts as the configuration's format and is replaced by the section's own type, so that the
    // two can be compared.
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
  // A count of 0 where records are declared is what a writer that never
  // came to the data leaves: no recording of 0 samples.
  if (source.cffDataBytes == 0u && config.DeclaredRecords() > 0)
    throw RecordingError::InFile(source.datName,
                                 "the DAT section declares 0 bytes, but the configuration "
                                 "declares " + std::to_string(config.DeclaredRecords()) +
                                     " records");
  DataColumns d;
  if (config.format == ComtradeFormat::kAscii) {
    // The copy shares the data through its views; only the view in the copy is shortened, and the
    // caller's source stays as it was.
    ComtradeSource text = source;
    // A UTF-8 byte order mark would otherwise become part of the first field and make it no
    // number. Binary data are not stripped, since there the same three bytes can belong to a
    // record.
    if (text.dat.substr(0, 3) == "\xEF\xBB\xBF") text.dat.remove_prefix(3);
    d = ReadAsciiData(config, text);
  } else {
    d = ReadBinaryData(config, source);
  }
  // Worked out while d still has its columns, which BuildRecording moves away.
  Sampling sampling = SamplingOf(config, source, d);
  Recording r = BuildRecording(config, d, sampling.rate);
  // Without channels a recording has no samples for the times to belong to.
  if (!r.signals.empty()) r.times = std::move(sampling.times);
  return r;
}

const char* ComtradeFormatName(ComtradeFormat format) {
  switch (format) {
    case ComtradeFormat::kAuto: return "automatic";
    case ComtradeFormat::kAscii: return "ASCII";
    case ComtradeFormat::kBinary: return "BINARY";
    case ComtradeFormat::kBinary32: return "BINARY32";
    case ComtradeFormat::kFloat32: return "FLOAT32";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

}  // namespace recordings
