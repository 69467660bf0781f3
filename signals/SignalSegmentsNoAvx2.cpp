// No AVX2 copy of the segment loops in this build (dialog/CMakeLists.txt).
#include "signals/SignalSegments.h"

namespace signals {

const SegmentLoops* Avx2SegmentLoops() { return nullptr; }

}  // namespace signals
