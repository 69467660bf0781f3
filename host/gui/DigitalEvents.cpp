// The changes of digital channels.
#include "host/gui/DigitalEvents.h"

#include <algorithm>
#include <cmath>

namespace hostgui {

namespace {

constexpr std::size_t kScanBelow = 64;  // samples: read them rather than halve again

bool High(float raw) { return raw != 0; }

// Appends the changes inside [first, last) given the state before first.
// Returns the state at the end; stops once out has `limit` entries.
bool Changes(const hostsession::MinMaxPyramid& p, std::uint32_t signal, std::size_t first,
             std::size_t last, bool state,
             std::size_t limit, std::vector<DigitalChange>& out) {
  if (first >= last || out.size() >= limit) return state;
  const hostsession::MinMaxPyramid::Range range = p.RangeOf(first, last);
  if (range.empty) return state;
  // All one value: a change at most at the range's first real sample.
  if (range.min == range.max || range.min > 0 || range.max < 0) {
    const bool now = High(range.min);
    if (now != state) {
      std::size_t at = first;
      while (at < last && std::isnan(p.Sample(at))) ++at;
      out.push_back({at, signal, now});
    }
    return now;
  }
  if (last - first <= kScanBelow) {
    for (std::size_t i = first; i < last && out.size() < limit; ++i) {
      const float raw = p.Sample(i);
      if (std::isnan(raw) || High(raw) == state) continue;
      state = High(raw);
      out.push_back({i, signal, state});
    }
    return state;
  }
  const std::size_t middle = first + (last - first) / 2;
  state = Changes(p, signal, first, middle, state, limit, out);
  return Changes(p, signal, middle, last, state, limit, out);
}

}  // namespace

DigitalChanges FindDigitalChanges(const std::vector<DigitalChannel>& channels, std::size_t limit) {
  DigitalChanges result;
  for (const DigitalChannel& channel : channels) {
    const hostsession::MinMaxPyramid* p = channel.samples;
    if (p == nullptr || p->Size() == 0) continue;
    std::size_t first = 0;
    while (first < p->Size() && std::isnan(p->Sample(first))) ++first;
    if (first == p->Size()) continue;
    // Each channel is searched to the limit: the earliest overall are kept.
    std::vector<DigitalChange> own;
    Changes(*p, channel.signal, first + 1, p->Size(), High(p->Sample(first)), limit + 1, own);
    result.changes.insert(result.changes.end(), own.begin(), own.end());
    if (own.size() > limit) result.truncated = true;
  }
  std::stable_sort(result.changes.begin(), result.changes.end(),
                   [](const DigitalChange& a, const DigitalChange& b) { return a.sample < b.sample; });
  if (result.changes.size() > limit) {
    result.changes.resize(limit);
    result.truncated = true;
  }
  return result;
}

}  // namespace hostgui
