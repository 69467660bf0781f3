// The eighteen standard functions, codes 3 to 20.
//
// Each routine takes a 32-bit float and returns the 32-bit float nearest to
// the exact value of its formula, the same bits on every target
// (expr/FloatRoutines.h); a NaN result is a quiet NaN. The routines check
// nothing: an argument outside a function's domain gives a NaN or an
// infinity, which the caller treats as invalid. DIF and INT keep their
// running state in a tFunctionState that the caller owns for one
// application over a run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace expr {

struct tFunctionState {
  float Acc = 0.0f;    // DIF: the previous value; INT: the running sum
  float Scale = 0.0f;  // DIF: multiplier of the difference; INT: divisor of the sum
};

using FunctionRoutine = float (*)(float x, tFunctionState* state);

struct FunctionEntry {
  std::string_view Name;  // upper case, at most 7 characters
  FunctionRoutine Routine;
};

inline constexpr std::uint8_t kFirstFunctionCode = 3;
inline constexpr std::uint8_t kLastFunctionCode = 20;
inline constexpr std::uint8_t kCodeNEG = 4;
inline constexpr std::uint8_t kCodeDIF = 8;
inline constexpr std::uint8_t kCodeINT = 9;

// In code order: entry i has code i + 3.
extern const std::array<FunctionEntry, 18> FunctionTable;

// The entry of a code 3..20; any other code is a programming error and
// throws std::out_of_range.
const FunctionEntry& FunctionOf(std::uint8_t code);

}  // namespace expr
