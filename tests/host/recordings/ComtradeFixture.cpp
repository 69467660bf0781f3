/*
 * Builds the bytes of a small COMTRADE recording from constant tables and computes, from the same
 * tables, the values a reader must give back for it. Cfg and Dat write the two parts, Cff joins
 * them under section markers, and Read parses them from memory. The fixture's fields steer the
 * text, the records and the expected values together, so a change to what is written usually needs
 * the matching change in Primary, Secondary or Status. EveryComtradeLayout lists the field
 * combinations that the tests run through.
 */
#include "tests/host/recordings/ComtradeFixture.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace recordings::testing {
namespace {

// One analogue channel line. a * x + b gives a value on the side recordedIn names, 'P' primary or
// 'S' secondary; the ratio primary / secondary leads to the other side.
struct Channel {
  const char* id;
  const char* phase;
  const char* circuit;
  const char* unit;  // UTF-8, as the file holds it
  double a, b;
  double primary, secondary;
  char recordedIn;
};

const Channel kChannels[ComtradeFixture::kAnalog] = {
    {"IA", "A", "Feeder 1", "A", 0.25, 0.125, 600, 5, 'S'},
    {"UA", "A", "Feeder 1", "kV", 0.001, 0, 110, 0.1, 'P'},
    {"Ток нуля", "N", "", "А", 0.5, -2.5, 1, 1, 'P'},
};

// Whole numbers within ±32767, so the casts to 16 bits, 32 bits and float in Dat are exact, and
// -32768 stays free to mark a missing sample.
const double kNumbers[ComtradeFixture::kAnalog][ComtradeFixture::kRecords] = {
    {0, 100, -100, 32767, -32767, 7},
    {5, -5, 1000, -1000, 0, 12345},
    {1, 2, 3, 4, 5, -6},
};

template <typename T>
void Put(std::string& out, T value) {
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  // COMTRADE binary data is little-endian, so a big-endian host has to turn the bytes round.
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof value);
  out.append(bytes, sizeof value);
}

std::string Number(double v) {
  char buffer[32];
  // 17 significant digits bring any double back unchanged: 0.25 prints as "0.25", 0.1 as
  // "0.10000000000000001".
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

}  // namespace

double ComtradeFixture::Number(std::size_t k, std::size_t i) { return kNumbers[k][i]; }

// Channel 0 is set at records 0 and 3, channel 1 at 2 and 5, channel 2 at 1 and 4. Neighbouring
// channels and records differ, so a column or bit off by one shows.
double ComtradeFixture::Status(std::size_t k, std::size_t i) { return (i + k) % 3 == 0 ? 1 : 0; }

double ComtradeFixture::Primary(std::size_t k, std::size_t i) const {
  if (IsMissing(k, i)) return std::numeric_limits<double>::quiet_NaN();
  const Channel& c = kChannels[k];
  const double v = c.a * Number(k, i) + (offsets ? c.b : 0);
  // The 1991 lines that Cfg writes carry no ratio and no P or S, so there is nothing to convert
  // with and both sides give the same value.
  if (revision == 1991 || c.recordedIn == 'P') return v;
  // IA at record 1: 0.25 * 100 + 0.125 = 25.125 secondary, times 600 / 5 gives 3015 primary.
  return v * c.primary / c.secondary;
}

double ComtradeFixture::Secondary(std::size_t k, std::size_t i) const {
  if (IsMissing(k, i)) return std::numeric_limits<double>::quiet_NaN();
  const Channel& c = kChannels[k];
  const double v = c.a * Number(k, i) + (offsets ? c.b : 0);
  if (revision == 1991 || c.recordedIn == 'S') return v;
  return v * c.secondary / c.primary;
}

std::string ComtradeFixture::Cfg() const {
  const char* end = crlf ? "\r\n" : "\n";
  const bool old = revision == 1991;
  std::string out;
  // The 1991 form is told by the absent year: its first line ends after the device.
  out += std::string("Подстанция,Recorder 7") + (old ? "" : "," + std::to_string(revision)) + end;
  out += std::to_string(kAnalog + kStatus) + "," + std::to_string(kAnalog) + "A," +
         std::to_string(kStatus) + "D" + end;
  for (std::size_t k = 0; k < kAnalog; ++k) {
    const Channel& c = kChannels[k];
    out += std::to_string(k + 1) + "," + c.id + "," + c.phase + "," + c.circuit + "," + c.unit +
           "," + testing::Number(c.a) + "," + testing::Number(offsets ? c.b : 0) + ",0,-32767,32767";
    if (!old)
      out += "," + testing::Number(c.primary) + "," + testing::Number(c.secondary) + "," +
             c.recordedIn;
    out += end;
  }
  for (std::size_t k = 0; k < kStatus; ++k) {
    // Status channels go on counting after the analogue ones, from 4 to 21.
    const std::string n = std::to_string(kAnalog + k + 1);
    out += n + ",D" + std::to_string(k + 1) + (old ? "" : ",,Breaker") + "," +
           std::to_string(k % 2) + end;
  }
  out += std::string("50") + end;
  // Even without a rate one line follows, "0,6", because it carries the number of the last sample.
  if (nratesZero) out += std::string("0") + end + "0," + std::to_string(kRecords) + end;
  else out += std::string("1") + end + "1000," + std::to_string(kRecords) + end;
  // 1991 puts the month first and writes two digits of the year; later revisions put the day
  // first.
  const char* when = old ? "03/15/99,10:20:30.123456" : "15/03/2021,10:20:30.123456";
  out += std::string(when) + end + when + end;
  out += std::string(ComtradeFormatName(format)) + end;
  if (!old) out += std::string("1") + end;
  if (revision >= 2013) out += std::string("+3,+3") + end + "0,0" + end;
  return out;
}

std::string ComtradeFixture::Dat() const {
  std::string out;
  for (std::size_t i = 0; i < kRecords; ++i) {
    // Microseconds, 1000 per record, which is kRate; with nratesZero the reader has only these to
    // find 1000 Hz.
    const auto timestamp = static_cast<std::uint32_t>(i * 1000);
    if (format == ComtradeFormat::kAscii) {
      out += std::to_string(i + 1) + "," + std::to_string(timestamp);
      for (std::size_t k = 0; k < kAnalog; ++k) {
        out += ",";
        // A missing ASCII sample is an empty field in 1991 and 99999 in later revisions.
        if (IsMissing(k, i)) out += revision == 1991 ? "" : "99999";
        else out += testing::Number(Number(k, i));
      }
      for (std::size_t k = 0; k < kStatus; ++k) out += Status(k, i) != 0 ? ",1" : ",0";
      out += crlf ? "\r\n" : "\n";
      continue;
    }
    Put(out, static_cast<std::uint32_t>(i + 1));
    Put(out, timestamp);
    for (std::size_t k = 0; k < kAnalog; ++k) {
      const double x = Number(k, i);
      switch (format) {
        case ComtradeFormat::kBinary:
          Put(out, IsMissing(k, i) ? std::int16_t{-32768} : static_cast<std::int16_t>(x));
          break;
        case ComtradeFormat::kBinary32:
          Put(out, IsMissing(k, i) ? std::numeric_limits<std::int32_t>::min()
                                   : static_cast<std::int32_t>(x));
          break;
        default:
          // The marker goes out as a bit pattern, so both branches are std::uint32_t and take four
          // bytes.
          Put(out, IsMissing(k, i) ? 0xFF7FFFFFu : std::bit_cast<std::uint32_t>(static_cast<float>(x)));
          break;
      }
    }
    // Rounds up to whole words: 18 channels take (18 + 15) / 16 = 2. A BINARY record is then 4 + 4
    // + 3 * 2 + 2 * 2 = 18 bytes.
    for (std::size_t w = 0; w < (kStatus + 15) / 16; ++w) {
      std::uint16_t word = 0;
      // Bit 0 is the lowest channel of the word; the second word holds channels 16 and 17 and
      // leaves its other bits 0.
      for (std::size_t k = w * 16; k < kStatus && k < w * 16 + 16; ++k)
        if (Status(k, i) != 0) word = static_cast<std::uint16_t>(word | (1u << (k - w * 16)));
      Put(out, word);
    }
  }
  return out;
}

std::string ComtradeFixture::Cff() const {
  const char* end = crlf ? "\r\n" : "\n";
  // Built before the marker, which states the byte count of binary data: 6 records of 18 bytes
  // give 108.
  const std::string dat = Dat();
  std::string out = std::string("--- file type: CFG ---") + end + Cfg();
  out += std::string("--- file type: INF ---") + end + "--- file type: HDR ---" + end;
  out += std::string("--- file type: DAT ") + ComtradeFormatName(format);
  if (format != ComtradeFormat::kAscii) out += ": " + std::to_string(dat.size());
  out += std::string(" ---") + end;
  return out + dat;
}

std::string ComtradeFixture::Name() const {
  return std::to_string(revision) + " " + ComtradeFormatName(format) +
         (missing ? " with missing values" : "") + (nratesZero ? " nrates 0" : "") +
         (crlf ? "" : " LF");
}

Recording ComtradeFixture::Read() const {
  // Named locals, so the bytes live until the parse has returned.
  const std::string cfg = Cfg(), dat = Dat();
  ComtradeSource source;
  source.cfg = cfg;
  source.dat = dat;
  return ParseComtrade(source);
}

std::vector<ComtradeFixture> EveryComtradeLayout() {
  using F = ComtradeFormat;
  const std::pair<int, F> layouts[] = {
      {1991, F::kAscii},    {1991, F::kBinary},  {1997, F::kBinary}, {1999, F::kAscii},
      {1999, F::kBinary},   {2000, F::kAscii},   {2001, F::kAscii},  {2013, F::kAscii},
      {2013, F::kBinary},   {2013, F::kBinary32}, {2013, F::kFloat32},
  };
  std::vector<ComtradeFixture> out;
  // Eleven layouts, each with and without missing values, make 22 fixtures; the LF one and the two
  // without a rate bring the list to 25.
  for (const auto& [year, format] : layouts)
    for (bool missing : {false, true}) {
      ComtradeFixture f;
      f.revision = year;
      f.format = format;
      f.missing = missing;
      out.push_back(f);
    }
  ComtradeFixture lf;
  lf.crlf = false;
  out.push_back(lf);
  for (F format : {F::kAscii, F::kBinary}) {
    ComtradeFixture stamps;
    stamps.format = format;
    stamps.nratesZero = true;
    out.push_back(stamps);
  }
  return out;
}

}  // namespace recordings::testing
