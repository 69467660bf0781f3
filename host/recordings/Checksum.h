// Checksum: the 64-bit checksum of bytes that a .cfg records of its .dat
// (internal to host/recordings). It is XXH64 with seed 0, the one of
// `xxhsum -H1` (Debian's xxhash), so that the record can be checked with
// another tool; it runs at several bytes a cycle, a small share of reading
// or writing the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace recordings {

class Checksum {
 public:
  Checksum();
  // Bytes in order, in pieces of any size.
  void Add(std::string_view bytes);
  std::uint64_t Value() const;

 private:
  std::array<std::uint64_t, 4> lanes_;
  std::array<unsigned char, 32> pending_{};  // a stripe begun
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

std::uint64_t ChecksumOf(std::string_view bytes);

}  // namespace recordings
