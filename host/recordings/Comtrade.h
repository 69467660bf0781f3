// Comtrade: IEEE C37.111 recordings (1991, 1999, 2013), read and written.
//
// Reading takes a .cfg with its .dat (ASCII, BINARY, BINARY32, FLOAT32) or a
// single .cff file, of any revision year the file states (1991 when it states
// none). The .cfg text is decoded to 1251 by the rule of Encoding.h, one
// encoding per file; texts are trimmed of blanks, and a text in double quotes
// loses them ("" is a quote). Analogue channels become analogue signals with
// the factors described in Recording.h, status channels digital ones (type 2,
// raws 0/1, factors 1); a 1991 channel has no ratio, so its primary and
// secondary values are the same. The short name is the channel id (with '_'
// for characters 1251 cannot hold, and the channel number when that makes it
// clash with an earlier one); the long name is the circuit component (ccbm)
// where the channel has one, else the channel id.
//
// Time: with one sampling rate in the .cfg the rate is the recording's and
// the .dat timestamps are ignored (recorders write zeros or wrap them). With
// several rates every sample keeps its time (the segments one after the
// other, endsamp the number of a segment's last sample) in Recording::times,
// and the rate is that of the median interval. With nrates 0 (or a rate of
// 0) the timestamps give the time: uniform ones (every interval within 1% or
// 2 ticks of the mean) the rate of the mean interval, others the times of
// the samples and the rate of the median interval; a recording of one record
// or without any timestamp has rate 0.
//
// Records: at most endsamp records are read; extra records and 0x1A padding
// after them are ignored, fewer whole records are accepted. Missing-value
// markers (ASCII: an empty field, and 99999 from 1999 on; BINARY 0x8000;
// BINARY32 0x80000000; FLOAT32 0xFF7FFFFF) become NaN raw readings.
//
// Failures throw RecordingError naming the file and the line (text) or byte
// offset (binary): a truncated record, counts that disagree, a field that is
// no number or no finite one, a negative rate or ratio, more channels than a
// recording can have, a .cfg without its .dat, an unknown file type.
//
// Writing makes a .cfg + .dat (or a .cff, always revision 2013) in UTF-8 text
// with CR LF line ends. The default format keeps every value exactly: BINARY
// when all analogue raws are integers of 16 bits, else (2013) BINARY32 for
// 32-bit integers or FLOAT32 for floats, else ASCII with shortest round-trip
// numbers (whole numbers and timestamps as plain integers, the module's
// samples as the shortest text of their float). A format chosen explicitly is
// used as asked and rescales (with a and b) what it cannot hold. Each channel
// id is the signal's short name and its ccbm the long name where that
// differs; a text with a comma, a leading quote or blanks at an end is
// written in double quotes. Signals created by the module are written as
// analogue channels with their primary unit and their values. An unevenly
// sampled recording is written with nrates 0 and its times as timestamps
// (1 us, or 1 ns with a start time of nine digits; in binary layouts the
// time multiplier grows to fit 32 bits, and times before 0 count from the
// first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/recordings/Recording.h"

namespace recordings {

// The bytes of one COMTRADE recording in memory, with the names and
// positions that messages give (the CFG text may start at a later line of a
// .cff; a binary DAT payload at a later byte of it).
struct ComtradeSource {
  std::string_view cfg;
  std::string_view dat;
  std::string cfgName = "recording.cfg";
  std::string datName = "recording.dat";
  std::size_t cfgFirstLine = 1;
  std::size_t datFirstLine = 1;
  std::size_t datFirstByte = 0;
  // Set when a .cff declares the DAT type itself ("DAT BINARY: n"), and
  // the byte count where it gives one.
  std::string cffDataType;
  std::optional<std::uint64_t> cffDataBytes;
};

Recording ParseComtrade(const ComtradeSource& source);

// A .cfg (its .dat beside it: the same stem, the extension in the .cfg's
// case or any case), a .dat (its .cfg beside it) or a .cff.
Recording ReadComtrade(const std::filesystem::path& path);
// A .cfg with a .dat named explicitly.
Recording ReadComtrade(const std::filesystem::path& cfg, const std::filesystem::path& dat);

enum class ComtradeFormat { kAuto, kAscii, kBinary, kBinary32, kFloat32 };

struct ComtradeWriteOptions {
  int revision = 2013;  // 1999 or 2013
  ComtradeFormat format = ComtradeFormat::kAuto;
};

// The CFG text and the DAT bytes of a recording.
struct ComtradeFiles {
  std::string cfg;
  std::string dat;
  ComtradeFormat format = ComtradeFormat::kAscii;  // the one chosen
};

ComtradeFiles FormatComtrade(const Recording& recording, const ComtradeWriteOptions& options = {});
// The single-file form of FormatComtrade (revision 2013).
std::string FormatComtradeSingleFile(const Recording& recording,
                                     const ComtradeWriteOptions& options = {});

// Writes `path` (.cfg: with the .dat beside it; .cff: one file).
void WriteComtrade(const Recording& recording, const std::filesystem::path& path,
                   const ComtradeWriteOptions& options = {});

const char* ComtradeFormatName(ComtradeFormat format);

}  // namespace recordings
