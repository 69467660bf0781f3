// ComtradeData: what the .dat decoders give (internal to host/recordings).
//
// The ASCII and the binary decoder turn the records of a .dat into columns
// of the model's raw readings, one per channel, with the timestamps where the
// time comes from them (ComtradeAscii.cpp, ComtradeBinary.cpp); the sampling
// follows from the .cfg's rates or those timestamps (ComtradeTime.cpp). All
// of them throw RecordingError naming the .dat and the line or byte.
#pragma once

#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "host/recordings/Comtrade.h"
#include "host/recordings/ComtradeConfig.h"

namespace recordings {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What the .dat gives: the raw readings of every channel (file numbers
// turned into the model's raws already) and, where needed, the timestamps.
// The binary decoder keeps the file's numbers at their width (`readings`,
// one per channel, analogue then status; a channel of a = 0 as doubles),
// the ASCII one gives doubles (`analog`, `status`).
struct DataColumns {
  std::vector<std::vector<double>> analog, status;
  std::vector<support::Readings> readings;
  std::vector<double> timestamps;       // in file units; NaN = missing
  bool needTimestamps = false;          // for the rate
  std::vector<std::size_t> recordLine;  // ASCII: line of each record
  std::size_t recordBytes = 0;          // binary: record size
  std::size_t count = 0;
};

// The model's raw reading for a file number x of an analogue channel.
struct RawConversion {
  double shift = 0;  // b / a
  bool constant = false;
  double b = 0;
  double operator()(double x) const {
    if (std::isnan(x)) return x;
    return constant ? b : x + shift;
  }
};

std::vector<RawConversion> Conversions(const ComtradeConfig& config);

// At most the records the .cfg declares (all `available` when it declares
// none).
std::size_t RecordsToRead(const ComtradeConfig& config, std::size_t available);

// Whether the timestamps are needed for the rate.
bool RateFromTimestamps(const ComtradeConfig& config);

// Empty columns with room for `count` samples of every channel (and the
// timestamps when asked). Where memory runs out, a RecordingError naming
// `file` and the size it needed.
void AllocateColumns(DataColumns& d, const ComtradeConfig& config, std::size_t count,
                     bool timestamps, const std::string& file);
// The same failure for a column of `bytes` bytes a record.
[[noreturn]] void OutOfColumnMemory(std::size_t count, std::size_t columns, std::size_t bytes,
                                    const std::string& file);
// An empty column of doubles with room for `count` of them, its fresh memory
// prepared.
std::vector<double> Column(std::size_t count);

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

  Generated(const Get& get, std::size_t i) : get_(&get), i_(i) {}
  double operator*() const { return (*get_)(i_); }
  Generated& operator++() { ++i_; return *this; }
  Generated operator++(int) { Generated old = *this; ++i_; return old; }
  Generated& operator--() { --i_; return *this; }
  Generated& operator+=(difference_type n) { i_ += static_cast<std::size_t>(n); return *this; }
  Generated operator+(difference_type n) const { Generated g = *this; g += n; return g; }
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
  column.insert(column.end(), Generated<Get>(get, 0), Generated<Get>(get, n));
}

DataColumns ReadAsciiData(const ComtradeConfig& config, const ComtradeSource& source);
DataColumns ReadBinaryData(const ComtradeConfig& config, const ComtradeSource& source);

// How the samples are spaced: one rate, or (several rates in the .cfg, or
// uneven timestamps where it gives none) the time of every sample in seconds
// with the rate of the median interval.
struct Sampling {
  double rate = 0;
  std::vector<double> times;  // empty: evenly spaced
};
Sampling SamplingOf(const ComtradeConfig& config, const ComtradeSource& source,
                    const DataColumns& d);

}  // namespace recordings
