// XXH64 through Debian's xxHash: the state of a checksum taken in pieces.
#include "host/recordings/Checksum.h"

namespace recordings {

Checksum::Checksum() { XXH64_reset(&state_, 0); }

void Checksum::Add(std::string_view bytes) { XXH64_update(&state_, bytes.data(), bytes.size()); }

std::uint64_t Checksum::Value() const { return XXH64_digest(&state_); }

std::uint64_t ChecksumOf(std::string_view bytes) { return XXH64(bytes.data(), bytes.size(), 0); }

}  // namespace recordings
