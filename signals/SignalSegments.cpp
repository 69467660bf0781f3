// The segment loops in the build's own instruction set, and the choice of
// the widest way.
#include "signals/SignalSegments.h"

#include "signals/SignalSegmentLoops.h"

namespace signals {

const SegmentLoops& BaseSegmentLoops() {
  static constexpr SegmentLoops loops = MakeSegmentLoops();
  return loops;
}

const SegmentLoops* SupportedAvx2SegmentLoops() {
  static const SegmentLoops* const loops = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? Avx2SegmentLoops() : nullptr;
  }();
  return loops;
}

const SegmentLoops& BestSegmentLoops() {
  const SegmentLoops* avx2 = SupportedAvx2SegmentLoops();
  return avx2 != nullptr ? *avx2 : BaseSegmentLoops();
}

}  // namespace signals
