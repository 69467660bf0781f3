// Signal operands and how the evaluator's Variants refer to them.
//
// A tSignalItem is one whole signal: a host operand (Kind 0) reads its
// samples from the host on demand through Signal; a computed operand (Kind 1)
// owns Length samples in Samples. The evaluator never holds an item itself:
// an operand is a Variant, and a Variant of type Smallint is a signal operand
// whose value is the item's Index in the context's SignalItems. Every other
// Variant is a number. The list owns its items; an item is never moved or
// removed while the list lives, so an index (and a reference to the item)
// stays valid until the list is released.
//
// The index is 16 bits wide because the encoding is: the list therefore holds
// at most kMaxSignalItems items, and the context refuses the next one with
// EOverflow (see tEvalContext::NewSignalItem).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "plugin/Quandle.h"
#include "support/Variant.h"

namespace signals {

inline constexpr std::int32_t kHostOperand = 0;
inline constexpr std::int32_t kComputedOperand = 1;
// Indices 0..32767: what a 16-bit signed index can hold.
inline constexpr std::size_t kMaxSignalItems = 32768;

// An allocator that leaves the floats a vector grows by as the memory has
// them, so that a result written whole is not cleared first; otherwise
// std::allocator.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The one NaN a computed item stores (the positive quiet NaN), whatever NaN
// its operation gave: which NaN an operation on NaNs gives depends on the
// order of its operands and on the instructions a loop is compiled to, so
// every path settles a NaN on this one and a result has the same bits
// whichever way it is computed.
inline constexpr std::uint32_t kStoredNaNBits = 0x7FC00000u;

// A computed item's samples.
using SampleVector = std::vector<float, UninitialisedAllocator<float>>;

// The largest and smallest of some samples that compare (NaN does not);
// hi < lo when none does.
struct SampleRange {
  float hi;
  float lo;
};

class tSignalItem {
 public:
  // Length := length, Kind := kind; a computed item gets length samples of
  // 0.0. Throws std::bad_alloc / std::length_error when they cannot be had.
  tSignalItem(std::int32_t length, std::int32_t kind);

  bool IsHost() const { return Kind == kHostOperand; }

  std::int16_t Index = 0;
  std::string LongName;   // "T" for the time operand, empty when computed
  std::string ShortName;  // the name the user writes; empty when computed
  std::string EdIzm;      // unit text: the host's, or derived by operations
  // The derived unit outgrew its limit: EdIzm is empty and the unit unknown
  // (signals/SignalParser.h, kMaxDerivedEdIzm).
  bool EdIzmUnknown = false;
  std::int32_t Kind;
  std::int32_t Length;
  std::uint8_t DrawMode = 0;  // module draw mode 0, 1 or 2
  std::uint8_t HostType = 0;  // host's SignalType; no operation depends on it
  QSignal Signal = 0;         // the host signal a host operand reads
  SampleVector Samples;       // Length samples of a computed operand
  // The range of Samples, where the pass that wrote them kept it as it went;
  // whatever writes Samples afterwards resets it.
  std::optional<SampleRange> Range;
};

// length samples of 0.0 for a computed item, the memory faulted in at once;
// or, uninitialised, length samples as the memory has them, for a result
// that is written whole. Throw std::bad_alloc / std::length_error when they
// cannot be had.
SampleVector FreshSamples(std::int32_t length);
SampleVector UninitialisedSamples(std::int32_t length);

// The owning list: position i holds the item whose Index is i.
using tSignalItemList = std::vector<std::unique_ptr<tSignalItem>>;

// The operand encoding.
inline bool IsSignalOperand(const support::Variant& operand) {
  return operand.Type() == support::VarType::Smallint;
}
inline support::Variant SignalOperand(std::int16_t index) {
  return support::Variant::Smallint(index);
}

}  // namespace signals
