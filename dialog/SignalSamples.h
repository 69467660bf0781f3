// Internal to the signal evaluator: how a sample loop reads an operand.
//
// Two small value types with the same call form, so that the loops are
// templates over the operand's kind and pay nothing per sample for the
// choice. HostSamples reads the host on every call (one ReadSignalDotR per
// sample) and scales by a factor fetched once by the caller; StoredSamples
// reads a computed item's array, which must hold every index asked for.
#pragma once

#include <cstdint>

#include "plugin/Quandle.h"

namespace dialog {

struct HostSamples {
  QSignal signal;
  double factor;
  double operator()(std::int32_t i) const { return ReadSignalDotR(signal, i) * factor; }
};

struct StoredSamples {
  const float* samples;
  double operator()(std::int32_t i) const { return samples[i]; }
};

}  // namespace dialog
