// Checksum: the CRC-32 of bytes (internal to host/recordings), the one of
// zlib and of every `crc32` tool (reflected polynomial 0xEDB88320), so that
// what a file records of another can be checked with any of them.
#pragma once

#include <cstdint>
#include <string_view>

namespace recordings {

class Crc32 {
 public:
  // Bytes in order, in pieces of any size.
  void Add(std::string_view bytes);
  std::uint32_t Value() const { return ~state_; }

 private:
  std::uint32_t state_ = 0xFFFFFFFFu;
};

std::uint32_t Crc32Of(std::string_view bytes);

}  // namespace recordings
