// The reachability pass over SignalItems.
#include "signals/SampleReclaim.h"

#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "signals/SignalParser.h"

namespace signals {

namespace {

// Marks the item a signal operand names; other Variants name none.
void Mark(const support::Variant& v, std::vector<bool>& reachable) {
  if (!IsSignalOperand(v)) return;
  const auto index = static_cast<std::size_t>(static_cast<std::uint16_t>(v.AsSmallint()));
  if (index < reachable.size()) reachable[index] = true;
}

}  // namespace

bool NamedByVariable(const expr::tNameList& names, std::int16_t index) {
  for (const support::Variant& v : names.Replaced)
    if (IsSignalOperand(v) && v.AsSmallint() == index) return true;
  for (const expr::tNameListItem* v = names.First; v != nullptr; v = v->Next) {
    // Find from the start only for a record that holds the item: rare.
    if (IsSignalOperand(v->Value) && v->Value.AsSmallint() == index && names.Find(v->Name) == v)
      return true;
  }
  return false;
}

std::size_t ReleaseUnreachableSamples(tEvalContext& context,
                                      std::span<const support::Variant> stillHeld) {
  std::size_t freed = 0;
  try {
    std::vector<bool> reachable(context.SignalItems.size(), false);
    if (context.Evaluator && context.Evaluator->Names) {
      // Only the first record of a name can be read.
      std::unordered_set<std::string_view> seen;
      for (const expr::tNameListItem* v = context.Evaluator->Names->First; v != nullptr; v = v->Next)
        if (seen.insert(v->Name).second) Mark(v->Value, reachable);
    }
    for (const support::Variant& v : stillHeld) Mark(v, reachable);
    for (std::size_t i = 0; i < context.SignalItems.size(); ++i) {
      tSignalItem* item = context.SignalItems[i].get();
      if (reachable[i] || item == nullptr || item->IsHost() || item->Samples.empty()) continue;
      freed += item->Samples.size() * sizeof(float);
      SampleVector().swap(item->Samples);
      item->Range.reset();
    }
  } catch (const std::bad_alloc&) {
    // The mark list could not be had: nothing is freed this time.
  }
  return freed;
}

std::size_t HeldSampleBytes(const tEvalContext& context) {
  std::size_t bytes = 0;
  for (const auto& item : context.SignalItems)
    if (item) bytes += item->Samples.capacity() * sizeof(float);
  return bytes;
}

}  // namespace signals
