// The binary .dat layouts (BINARY, BINARY32, FLOAT32): fixed-size
// little-endian records.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "host/recordings/ComtradeData.h"
#include "host/recordings/RecordingError.h"
#include "platform/FreshMemory.h"

namespace recordings {
namespace {

template <typename T>
T Load(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) {
    auto* b = reinterpret_cast<unsigned char*>(&v);
    std::reverse(b, b + sizeof v);
  }
  return v;
}

template <typename Sample>
double AnalogNumber(const unsigned char* p) {
  if constexpr (std::is_same_v<Sample, float>) {
    const std::uint32_t bits = Load<std::uint32_t>(p);
    if (bits == 0xFF7FFFFFu) return kNaN;
    return static_cast<double>(std::bit_cast<float>(bits));
  } else {
    const Sample v = Load<Sample>(p);
    if (v == std::numeric_limits<Sample>::min()) return kNaN;
    return static_cast<double>(v);
  }
}

// A column of `count` numbers, not cleared (each page is written once, by
// the decoder), its fresh memory prepared.
template <typename T>
std::shared_ptr<T[]> NumberColumn(std::size_t count) {
  std::shared_ptr<T[]> column(new T[std::max<std::size_t>(count, 1)]);
  platform::PrepareFreshMemory(column.get(), count * sizeof(T));
  return column;
}

// The file's number as the column keeps it: integers as they are (their
// lowest value, the marker, reads as NaN), a float marker as NaN.
template <typename Sample>
Sample StoredNumber(const unsigned char* p) {
  if constexpr (std::is_same_v<Sample, float>) {
    const std::uint32_t bits = Load<std::uint32_t>(p);
    return bits == 0xFF7FFFFFu ? std::numeric_limits<float>::quiet_NaN()
                               : std::bit_cast<float>(bits);
  } else {
    return Load<Sample>(p);
  }
}

// Column by column over blocks of records: the block stays in cache and
// every column is written in sequence. Analogue channels keep the file's
// numbers with their shift b/a (those of a = 0 become doubles), status
// channels their bits as 16-bit 0 and 1.
template <typename Sample>
void ReadBinaryRecords(const ComtradeConfig& config, const unsigned char* data, DataColumns& d,
                       const std::string& file) {
  const std::vector<RawConversion> conversions = Conversions(config);
  const std::size_t analog = config.analog.size(), status = config.status.size();
  const std::size_t size = d.recordBytes;
  std::vector<std::shared_ptr<Sample[]>> numbers(analog);
  std::vector<std::shared_ptr<std::int16_t[]>> bits(status);
  try {
    for (std::size_t k = 0; k < analog; ++k) {
      if (conversions[k].constant) d.analog[k] = Column(d.count);
      else numbers[k] = NumberColumn<Sample>(d.count);
    }
    for (std::size_t k = 0; k < status; ++k) bits[k] = NumberColumn<std::int16_t>(d.count);
  } catch (const std::bad_alloc&) {
    OutOfColumnMemory(d.count, analog + status, sizeof(Sample), file);
  }
  constexpr std::size_t kBlock = 2048;
  for (std::size_t first = 0; first < d.count; first += kBlock) {
    const std::size_t n = std::min(d.count - first, kBlock);
    const unsigned char* block = data + first * size;
    if (d.needTimestamps) {
      Append(d.timestamps, n, [&](std::size_t i) {
        const std::uint32_t ts = Load<std::uint32_t>(block + i * size + 4);
        return ts == 0xFFFFFFFFu ? kNaN : static_cast<double>(ts);
      });
    }
    for (std::size_t k = 0; k < analog; ++k) {
      const unsigned char* p = block + 8 + k * sizeof(Sample);
      const RawConversion c = conversions[k];
      if (c.constant) {
        Append(d.analog[k], n, [&](std::size_t i) { return c(AnalogNumber<Sample>(p + i * size)); });
      } else {
        Sample* out = numbers[k].get() + first;
        for (std::size_t i = 0; i < n; ++i) out[i] = StoredNumber<Sample>(p + i * size);
      }
    }
    for (std::size_t k = 0; k < status; ++k) {
      const unsigned char* p = block + 8 + analog * sizeof(Sample) + 2 * (k / 16);
      const unsigned bit = static_cast<unsigned>(k % 16);
      std::int16_t* out = bits[k].get() + first;
      for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>((Load<std::uint16_t>(p + i * size) >> bit) & 1u);
    }
  }
  for (std::size_t k = 0; k < analog; ++k)
    d.readings.push_back(
        conversions[k].constant
            ? support::Readings(std::move(d.analog[k]))
            : support::Readings::Shifted(std::move(numbers[k]), d.count, conversions[k].shift));
  for (std::size_t k = 0; k < status; ++k)
    d.readings.push_back(support::Readings::Shifted(std::move(bits[k]), d.count, 0.0));
}

}  // namespace

DataColumns ReadBinaryData(const ComtradeConfig& config, const ComtradeSource& source) {
  const std::size_t width = config.format == ComtradeFormat::kBinary ? 2 : 4;
  DataColumns d;
  d.recordBytes = 8 + width * config.analog.size() + 2 * ((config.status.size() + 15) / 16);
  const std::string_view bytes = source.dat;
  const std::size_t whole = bytes.size() / d.recordBytes;
  const std::size_t count = RecordsToRead(config, whole);
  const std::int64_t declared = config.DeclaredRecords();
  const std::string_view rest = bytes.substr(whole * d.recordBytes);
  if (!rest.empty() && rest.find_first_not_of('\x1A') != std::string_view::npos) {
    // Fewer records than declared: a partial record at the end is a cut
    // file, unless it is SUB padding.
    if (declared <= 0 || whole < static_cast<std::size_t>(declared))
      throw RecordingError::AtByte(
          source.datName, source.datFirstByte + whole * d.recordBytes,
          "record " + std::to_string(whole + 1) + " is truncated (" +
              std::to_string(rest.size()) + " of " + std::to_string(d.recordBytes) + " bytes)");
    // All the declared records and a piece of one more: records of another
    // size, the .dat of another configuration.
    throw RecordingError::InFile(
        source.datName,
        (source.datName == source.cfgName ? std::string("the data do not match the configuration")
                                          : "does not match its configuration " + source.cfgName) +
            ": " + std::to_string(bytes.size()) + " bytes are no whole number of the " +
            std::to_string(d.recordBytes) + "-byte records it describes (" +
            std::to_string(declared) + " declared)");
  }
  d.count = count;
  d.analog.resize(config.analog.size());
  d.status.resize(config.status.size());
  d.needTimestamps = RateFromTimestamps(config);
  if (d.needTimestamps) {
    try {
      d.timestamps = Column(count);
    } catch (const std::bad_alloc&) {
      OutOfColumnMemory(count, 1, sizeof(double), source.datName);
    }
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::string& name = source.datName;
  switch (config.format) {
    case ComtradeFormat::kBinary: ReadBinaryRecords<std::int16_t>(config, data, d, name); break;
    case ComtradeFormat::kBinary32: ReadBinaryRecords<std::int32_t>(config, data, d, name); break;
    default: ReadBinaryRecords<float>(config, data, d, name); break;
  }
  return d;
}

}  // namespace recordings
