// No AVX2 copy of the segment loops in this build (dialog/CMakeLists.txt).
#include "signals/SignalSegments.h"

namespace dialog {

const SegmentLoops* Avx2SegmentLoops() { return nullptr; }

}  // namespace dialog
