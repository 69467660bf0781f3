#include "RoutineDigest.h"

#include <bit>

#include "expr/Functions.h"

namespace expr_test {

namespace {

float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

void AddWithNeighbours(std::vector<float>& out, float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  for (std::uint32_t d = 0; d < 5; ++d) {
    out.push_back(FromBits(bits + d - 2));
    out.push_back(-FromBits(bits + d - 2));
  }
}

// FNV-1a over the result bits, byte by byte from the lowest.
struct Fnv {
  std::uint64_t state = 0xcbf29ce484222325u;
  void Add(float value) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
      state = (state ^ (bits & 0xffu)) * 0x100000001b3u;
      bits >>= 8;
    }
  }
};

}  // namespace

std::vector<float> DigestArguments() {
  std::vector<float> x;
  const std::uint32_t specials[] = {
      0x00000000u, 0x80000000u, 0x00000001u, 0x80000001u, 0x007fffffu, 0x807fffffu,
      0x00800000u, 0x80800000u, 0x3f800000u, 0xbf800000u, 0x7f7fffffu, 0xff7fffffu,
      0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00000u, 0x7f800001u, 0xffbfffffu,
      0x7fc12345u, 0x3f7fffffu, 0x3f800001u, 0xbf7fffffu, 0xbf800001u};
  for (std::uint32_t bits : specials) x.push_back(FromBits(bits));
  // Every class of float, evenly over the bit patterns.
  for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 65521) x.push_back(FromBits(static_cast<std::uint32_t>(bits)));
  // Next to multiples of pi/2, small and huge (double products rounded once
  // to float: the same on every target).
  for (int k = 1; k <= 400; ++k) AddWithNeighbours(x, static_cast<float>(k * 1.5707963267948966));
  double power = 1.0;
  for (int j = 0; j < 126; ++j, power *= 2.0) AddWithNeighbours(x, static_cast<float>(power * 1.5707963267948966));
  // The floats nearest to a multiple of pi/2 (2^-30 and on).
  const std::uint32_t nearest[] = {0x6f79be45u, 0x50a3e87fu, 0x437ce5f1u, 0x6a1976f1u, 0x53b146a6u,
                                   0x65898498u, 0x77584625u};
  for (std::uint32_t bits : nearest) AddWithNeighbours(x, FromBits(bits));
  // Powers of ten, and the ends of the ranges of EXP.
  double ten = 1.0;
  for (int j = 0; j <= 38; ++j, ten *= 10.0) {
    AddWithNeighbours(x, static_cast<float>(ten));
    AddWithNeighbours(x, static_cast<float>(1.0 / ten));
  }
  for (float end : {88.72283f, 88.7228394f, 89.0f, 103.2789f, 103.972f, 104.0f}) AddWithNeighbours(x, end);
  return x;
}

std::vector<RoutineDigest> RoutineDigests() {
  const std::vector<float> arguments = DigestArguments();
  std::vector<RoutineDigest> digests;
  for (std::size_t i = 0; i < expr::FunctionTable.size(); ++i) {
    const expr::FunctionEntry& entry = expr::FunctionTable[i];
    const auto code = static_cast<std::uint8_t>(i + expr::kFirstFunctionCode);
    Fnv fnv;
    if (code == expr::kCodeDIF || code == expr::kCodeINT) {
      for (float frequency : {1000.0f, 3.7f}) {
        expr::tFunctionState state;
        state.Acc = code == expr::kCodeDIF ? arguments[0] : 0.0f;
        state.Scale = frequency;
        for (float v : arguments) {
          fnv.Add(entry.Routine(v, &state));
          // A NaN or infinity stays in INT's sum for good: start again.
          if (code == expr::kCodeINT && !(state.Acc - state.Acc == 0.0f)) state.Acc = 0.0f;
        }
      }
    } else {
      expr::tFunctionState unused;
      for (float v : arguments) fnv.Add(entry.Routine(v, &unused));
    }
    digests.push_back({entry.Name, fnv.state});
  }
  return digests;
}

}  // namespace expr_test
