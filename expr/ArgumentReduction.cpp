#include "expr/ArgumentReduction.h"

#include <bit>
#include <cstdint>

namespace expr {

namespace {

// 2/π in 32-bit words after two words of zeros: 2/π = sum of
// kTwoOverPi[j]·2^(32 - 32j). The leading zeros let arguments near 1 take
// the same path as huge ones.
constexpr std::uint32_t kTwoOverPi[] = {
    0x00000000, 0x00000000, 0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599,
    0x3c439041, 0xfe5163ab, 0xdebbc561, 0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c,
};

constexpr dd::Double2 kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// Below this magnitude x is its own rest.
constexpr float kNoReduction = 0.78125f;

// The 190-bit fraction in six words (word 0 least significant) as a
// double-double, from its five most significant words that are not zero.
dd::Double2 FractionValue(const std::uint32_t (&f)[6]) {
  int top = 5;
  while (top > 0 && f[top] == 0) --top;
  const int bottom = top < 4 ? 0 : top - 4;
  // Word i weighs 2^(32i - 190); the sum runs from the smallest word up.
  double weight = 0x1p-190;
  for (int i = 0; i < bottom; ++i) weight *= 0x1p32;
  dd::Double2 v = {0.0, 0.0};
  for (int i = bottom; i <= top; ++i) {
    v = dd::Add(v, static_cast<double>(f[i]) * weight);
    weight *= 0x1p32;
  }
  return v;
}

}  // namespace

QuarterTurns ReduceQuarterTurns(float x) {
  const float magnitude = x < 0.0f ? -x : x;
  if (magnitude < kNoReduction) return {0, {static_cast<double>(x), 0.0}};

  // |x| = m·2^e with m an integer of 24 bits.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
  const std::uint32_t m = (bits & 0x7fffffu) | 0x800000u;
  const int e = static_cast<int>(bits >> 23) - 150;

  // Words before j0 add multiples of 4 to |x|·2/π only; word j0 has weight
  // 2^e0 after multiplication by 2^e, e0 in -30..1.
  const int j0 = (e + 30) / 32 + 1;
  const int e0 = e + 32 - 32 * j0;

  // a := m times words j0..j0+5, word j0+5 at the bottom: |x|·2/π = a·2^(e0-160).
  // Each product is one 32 x 32 -> 64-bit multiplication, on 32-bit targets too.
  std::uint32_t a[7];
  std::uint64_t carry = 0;
  for (int i = 0; i < 6; ++i) {
    carry += static_cast<std::uint64_t>(m) * kTwoOverPi[j0 + 5 - i];
    a[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  a[6] = static_cast<std::uint32_t>(carry);

  // f := a·2^(30+e0) modulo 2^192: two bits of integer part above 190 bits
  // of fraction.
  const int shift = 30 + e0;
  std::uint32_t f[6];
  f[0] = shift == 0 ? a[0] : static_cast<std::uint32_t>(a[0] << shift);
  for (int i = 1; i < 6; ++i) {
    const std::uint64_t pair = (static_cast<std::uint64_t>(a[i]) << 32) | a[i - 1];
    f[i] = static_cast<std::uint32_t>(pair >> (32 - shift));
  }

  int k = static_cast<int>(f[5] >> 30);
  f[5] &= 0x3fffffffu;
  bool negative = false;
  if ((f[5] >> 29) != 0) {
    // The fraction is 1/2 or more: round k up, the rest is fraction - 1.
    k += 1;
    negative = true;
    std::uint32_t borrow = 1;  // two's complement over 190 bits
    for (int i = 0; i < 6; ++i) {
      const std::uint64_t v = static_cast<std::uint64_t>(~f[i]) + borrow;
      f[i] = static_cast<std::uint32_t>(v);
      borrow = static_cast<std::uint32_t>(v >> 32);
    }
    f[5] &= 0x3fffffffu;
  }

  dd::Double2 r = dd::Multiply(FractionValue(f), kHalfPi);
  if (negative) r = dd::Negate(r);
  if (x < 0.0f) {
    r = dd::Negate(r);
    k = -k;
  }
  return {k & 3, r};
}

}  // namespace expr
