// XXH64: four lanes over stripes of 32 bytes, each lane a multiply and a
// rotation a word, then the tail and a final mix.
#include "host/recordings/Checksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace recordings {
namespace {

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ull;

// The count r must stay within 1 to 63: at 0 the right shift would be by 64 bits, which is
// undefined for a 64-bit word. The callers here pass constants from 1 to 31.
std::uint64_t Rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Little-endian words, whatever the machine.
template <typename Word>
Word Read(const unsigned char* p) {
  Word v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) {
    // Takes the bytes from the low end and pushes them up: a 16-bit word loaded as 0x0102 becomes
    // 0x0201.
    Word swapped = 0;
    for (std::size_t k = 0; k < sizeof v; ++k)
      swapped = static_cast<Word>(swapped << 8 | ((v >> (8 * k)) & 0xFF));
    v = swapped;
  }
  return v;
}
std::uint64_t Read64(const unsigned char* p) { return Read<std::uint64_t>(p); }
std::uint32_t Read32(const unsigned char* p) { return Read<std::uint32_t>(p); }

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return Rotl(lane + word * kP2, 31) * kP1;
}

std::uint64_t Merge(std::uint64_t h, std::uint64_t lane) {
  return (h ^ Round(0, lane)) * kP1 + kP4;
}

// Advances the caller's p and n past the whole stripes, so both come back at a tail of 0 to 31
// bytes.
void Stripes(std::array<std::uint64_t, 4>& v, const unsigned char*& p, std::size_t& n) {
  std::uint64_t a = v[0], b = v[1], c = v[2], d = v[3];
  for (; n >= 32; p += 32, n -= 32) {
    a = Round(a, Read64(p));
    b = Round(b, Read64(p + 8));
    c = Round(c, Read64(p + 16));
    d = Round(d, Read64(p + 24));
  }
  v = {a, b, c, d};
}

}  // namespace

// The subtraction wraps modulo 2^64, as unsigned arithmetic does.
Checksum::Checksum() : lanes_{kP1 + kP2, kP2, 0, 0 - kP1} {}

void Checksum::Add(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  total_ += n;
  // A stripe begun earlier is completed first, since the lanes take only whole stripes in stream
  // order. With 20 bytes pending and 50 added, 12 complete the stripe, one more stripe comes
  // straight from the input and 6 bytes stay pending.
  if (pendingSize_ > 0) {
    const std::size_t take = std::min(n, pending_.size() - pendingSize_);
    std::memcpy(pending_.data() + pendingSize_, p, take);
    pendingSize_ += take;
    p += take;
    n -= take;
    if (pendingSize_ < pending_.size()) return;
    const unsigned char* stripe = pending_.data();
    std::size_t full = pending_.size();
    Stripes(lanes_, stripe, full);
    pendingSize_ = 0;
  }
  Stripes(lanes_, p, n);
  if (n > 0) std::memcpy(pending_.data(), p, n);
  // Below 32 here, so the next call always finds room in pending_.
  pendingSize_ = n;
}

// Works on a copy of the state held in h, p and n, so it can be asked between two calls of Add
// without disturbing the sum.
std::uint64_t Checksum::Value() const {
  const std::array<std::uint64_t, 4>& v = lanes_;
  std::uint64_t h = 0;
  // The lanes have taken a stripe exactly when 32 bytes have come in; below that they hold only
  // their starting values and are left out.
  if (total_ >= 32) {
    h = Rotl(v[0], 1) + Rotl(v[1], 7) + Rotl(v[2], 12) + Rotl(v[3], 18);
    for (const std::uint64_t lane : v) h = Merge(h, lane);
  } else {
    h = kP5;
  }
  h += total_;
  const unsigned char* p = pending_.data();
  std::size_t n = pendingSize_;
  // A tail of 15 bytes goes in as one word of 8, one of 4 and three single bytes.
  for (; n >= 8; p += 8, n -= 8) h = Rotl(h ^ Round(0, Read64(p)), 27) * kP1 + kP4;
  if (n >= 4) {
    h = Rotl(h ^ (static_cast<std::uint64_t>(Read32(p)) * kP1), 23) * kP2 + kP3;
    p += 4;
    n -= 4;
  }
  for (; n > 0; ++p, --n) h = Rotl(h ^ (*p * kP5), 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

std::uint64_t ChecksumOf(std::string_view bytes) {
  Checksum sum;
  sum.Add(bytes);
  return sum.Value();
}

}  // namespace recordings
