// Checksum: the 64-bit checksum of bytes that a .cfg records of its .dat
// (internal to host/recordings). It is XXH64 with seed 0, the one of
// `xxhsum -H1` (Debian's xxhash), so that the record can be checked with
// another tool; it runs at several bytes a cycle, a small share of reading
// or writing the file.
#pragma once

#include <cstdint>
#include <string_view>

// Debian's xxHash, header-only (its functions inlined here, no library to
// link on any system the module is built for).
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace recordings {

class Checksum {
 public:
  Checksum();
  // Bytes in order, in pieces of any size.
  void Add(std::string_view bytes);
  std::uint64_t Value() const;

 private:
  XXH64_state_t state_;
};

std::uint64_t ChecksumOf(std::string_view bytes);

}  // namespace recordings
