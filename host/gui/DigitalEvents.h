// DigitalEvents: every change of state of a recording's digital channels,
// found from their min/max pyramids without reading every sample: a range
// whose minimum equals its maximum holds no change, so the search only
// descends where something happens (O(changes · log n)).
//
// A change is reported at the first sample of the new state. NaN samples
// (no reading) are not states: a channel's state runs on across them. When
// more than `limit` changes are found, the earliest `limit` are kept and
// `truncated` is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/session/MinMaxPyramid.h"

namespace hostgui {

struct DigitalChange {
  std::size_t sample = 0;
  std::uint32_t signal = 0;
  bool rising = false;  // 0 → 1
};

struct DigitalChanges {
  std::vector<DigitalChange> changes;  // by sample, then in the order the channels were given
  bool truncated = false;
};

struct DigitalChannel {
  std::uint32_t signal = 0;
  const hostsession::MinMaxPyramid* samples = nullptr;
};

DigitalChanges FindDigitalChanges(const std::vector<DigitalChannel>& channels, std::size_t limit);

}  // namespace hostgui
