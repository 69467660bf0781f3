// CsvRecording: recordings as comma-separated values (RFC 4180), UTF-8.
//
// The header row holds the short names, each optionally followed by its unit
// in brackets ("U1 [kV]"); more columns than a recording has signals are
// refused before they are taken apart. A first column named t (or T) holds
// the time in seconds: uniform times (within 0.1% of the mean step) give the
// sampling rate; others are the times of an unevenly sampled recording, with
// the rate of the median step. Without it the rate is 0. Every other column
// becomes an analogue signal with factors [1, 1, 1]; an empty cell is a
// missing sample (NaN). Quoted fields may hold commas, quotes ("") and line
// breaks.
//
// Written files hold the values of the recording's value scale (raw times
// factor; created signals: their values), with the t column when the rate is
// not 0 or the sampling uneven, numbers in the shortest form that reads back
// the same (the same float for created signals), -0 as 0.
//
// Bad input throws RecordingError naming the file and line: text that is not
// UTF-8, a row with another number of cells than the header, a cell that is
// no number, an unterminated quote, times that do not increase.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/recordings/Recording.h"

namespace recordings {

Recording ParseCsvRecording(std::string_view text, const std::string& name = "recording.csv");
Recording ReadCsvRecording(const std::filesystem::path& path);

std::string FormatCsvRecording(const Recording& recording);
void WriteCsvRecording(const Recording& recording, const std::filesystem::path& path);

}  // namespace recordings
