// The segment loops compiled for AVX2 (four doubles an instruction), where
// the build gives this file its flags (signals/CMakeLists.txt: every x86
// build), offered only on a processor that has AVX2 (the caller asks it;
// nothing here runs before). No FMA: every product and sum rounds on its
// own, as in the other ways.
#include "signals/SignalSegmentLoops.h"
#include "signals/SignalSegments.h"

namespace signals {

const SegmentLoops* Avx2SegmentLoops() {
  static constexpr SegmentLoops loops = MakeSegmentLoops();
  return &loops;
}

}  // namespace signals
