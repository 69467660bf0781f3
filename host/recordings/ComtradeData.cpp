/*
 * Holds the steps shared by the .dat decoders: how many records to read, how file numbers become
 * raw readings, and columns reserved before they are filled. The count from RecordsToRead is meant
 * for AllocateColumns, whose columns follow the channel order of the .cfg, as do the conversions.
 */
#include "host/recordings/ComtradeData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "host/recordings/NumberText.h"
#include "host/recordings/RecordingError.h"
#include "platform/FreshMemory.h"

namespace recordings {

// Fresh memory prepared: filling hundreds of megabytes page by page costs
// more than decoding them.
std::vector<double> Column(std::size_t count) {
  std::vector<double> v;
  v.reserve(count);
  // Must follow the reserve, which fixes the address; appending up to `count` values then stays in
  // this memory.
  platform::PrepareFreshMemory(v.data(), count * sizeof(double));
  return v;
}

void OutOfColumnMemory(std::size_t count, std::size_t columns, std::size_t bytes,
                       const std::string& file) {
  // Multiplied as doubles, so huge counts cannot wrap around.
  throw RecordingError::InFile(
      file, "not enough memory for " + std::to_string(count) + " records of " +
                std::to_string(columns) + " channels (" +
                NumberText(std::round(static_cast<double>(count) * static_cast<double>(columns) *
                                      static_cast<double>(bytes) / 1048576)) +
                " MiB)");
}

std::vector<RawConversion> Conversions(const ComtradeConfig& config) {
  std::vector<RawConversion> out;
  for (const AnalogChannel& c : config.analog) {
    RawConversion r;
    // With a = 0 every reading is b, and b / a would divide by zero. Otherwise a = 0.5 and b = 10
    // give a shift of 20: file number 4 becomes raw 24, and 24 * 0.5 = 12 = 0.5 * 4 + 10.
    if (c.a == 0) { r.constant = true; r.b = c.b; }
    else r.shift = c.b / c.a;
    out.push_back(r);
  }
  return out;
}

std::size_t RecordsToRead(const ComtradeConfig& config, std::size_t available) {
  const std::int64_t declared = config.DeclaredRecords();
  if (declared <= 0) return available;
  return std::min<std::size_t>(available, static_cast<std::size_t>(declared));
}

bool RateFromTimestamps(const ComtradeConfig& config) {
  for (const RateSegment& s : config.rates)
    if (s.rate == 0) return true;
  return config.rates.empty();
}

void AllocateColumns(DataColumns& d, const ComtradeConfig& config, std::size_t count,
                     bool timestamps, const std::string& file) {
  d.count = count;
  d.analog.clear();
  d.status.clear();
  try {
    for (std::size_t k = 0; k < config.analog.size(); ++k) d.analog.push_back(Column(count));
    for (std::size_t k = 0; k < config.status.size(); ++k) d.status.push_back(Column(count));
    d.needTimestamps = timestamps;
    if (timestamps) d.timestamps = Column(count);
  } catch (const std::bad_alloc&) {
    const std::size_t columns = config.analog.size() + config.status.size() + (timestamps ? 1 : 0);
    // Frees the columns already made before the message is built, which needs memory itself.
    d.analog.clear();
    d.status.clear();
    OutOfColumnMemory(count, columns, sizeof(double), file);
  }
}

}  // namespace recordings
