// The strips of a plot.
#include "host/gui/StripLayout.h"

#include <algorithm>
#include <set>

namespace hostgui {

namespace {

// Keeps an ordered list of strips, each a list of signal ids, beside a separate list of hidden
// ids. Lookups by id go through StripOf, a linear search whose -1 means unknown, and the edits
// that take an id check it before they touch anything. No strip stays empty between calls:
// whatever takes an id out either drops the emptied strip or has made sure that others remain in
// it. An edit can therefore shift strip indices, while ids stay good.
bool Holds(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void StripLayout::Reset(const std::vector<Entry>& signals) {
  strips_.clear();
  hidden_.clear();
  bool lastDigital = false;
  for (const Entry& entry : signals) {
    // back() is reached only after a digital signal, so a strip exists by then. An analogue signal
    // ends the run; 20 digital signals in a row give strips of 16 and 4.
    if (entry.digital && lastDigital && strips_.back().size() < kDigitalLanes)
      strips_.back().push_back(entry.id);
    else
      strips_.push_back({entry.id});
    lastDigital = entry.digital;
  }
}

void StripLayout::Update(const std::vector<Entry>& signals) {
  if (strips_.empty()) {
    Reset(signals);
    return;
  }
  std::set<std::uint32_t> present;
  for (const Entry& entry : signals) present.insert(entry.id);
  for (Strip& strip : strips_) std::erase_if(strip, [&](std::uint32_t id) { return !present.contains(id); });
  std::erase_if(hidden_, [&](std::uint32_t id) { return !present.contains(id); });
  DropEmptyStrips();

  std::uint32_t before = 0;
  bool haveBefore = false;
  for (const Entry& entry : signals) {
    if (!Contains(entry.id)) {
      // Without a position or a signal before it, the newcomer goes last. A position past the end
      // is cut to the end, and it counts the strips already inserted in this pass.
      std::size_t at = strips_.size();
      if (entry.position >= 0)
        at = std::min(static_cast<std::size_t>(entry.position), strips_.size());
      else if (haveBefore)
        at = static_cast<std::size_t>(StripOf(before)) + 1;
      strips_.insert(strips_.begin() + static_cast<std::ptrdiff_t>(at), Strip{entry.id});
    }
    // Set for old signals as well as new ones, so StripOf(before) finds a strip in the next round
    // and a run of newcomers keeps its order.
    before = entry.id;
    haveBefore = true;
  }
}

int StripLayout::StripOf(std::uint32_t id) const {
  for (std::size_t i = 0; i < strips_.size(); ++i)
    if (Holds(strips_[i], id)) return static_cast<int>(i);
  return -1;
}

bool StripLayout::Visible(std::uint32_t id) const { return Contains(id) && !Holds(hidden_, id); }

bool StripLayout::SetVisible(std::uint32_t id, bool visible) {
  if (!Contains(id)) return false;
  // Erasing first keeps an id in hidden_ at most once, however often it is hidden.
  std::erase(hidden_, id);
  if (!visible) hidden_.push_back(id);
  return true;
}

bool StripLayout::StripShown(std::size_t strip) const {
  if (strip >= strips_.size()) return false;
  return std::any_of(strips_[strip].begin(), strips_[strip].end(),
                     [&](std::uint32_t id) { return !Holds(hidden_, id); });
}

std::vector<std::size_t> StripLayout::ShownStrips() const {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < strips_.size(); ++i)
    if (StripShown(i)) shown.push_back(i);
  return shown;
}

bool StripLayout::Overlay(std::uint32_t id, std::size_t strip) {
  const int from = StripOf(id);
  if (from < 0 || strip >= strips_.size() || static_cast<std::size_t>(from) == strip) return false;
  // Dropping an emptied source strip shifts the indices: moving a lone signal from strip 0 to
  // strip 2 leaves the target at 1. One of the target's own signals finds it again.
  const std::uint32_t target = strips_[strip].front();
  std::erase(strips_[static_cast<std::size_t>(from)], id);
  DropEmptyStrips();
  strips_[static_cast<std::size_t>(StripOf(target))].push_back(id);
  return true;
}

bool StripLayout::Separate(std::uint32_t id) {
  const int from = StripOf(id);
  if (from < 0 || strips_[static_cast<std::size_t>(from)].size() < 2) return false;
  std::erase(strips_[static_cast<std::size_t>(from)], id);
  strips_.insert(strips_.begin() + from + 1, Strip{id});
  return true;
}

bool StripLayout::MoveStrip(std::size_t from, std::size_t to) {
  if (from >= strips_.size()) return false;
  Strip strip = std::move(strips_[from]);
  strips_.erase(strips_.begin() + static_cast<std::ptrdiff_t>(from));
  to = std::min(to, strips_.size());
  strips_.insert(strips_.begin() + static_cast<std::ptrdiff_t>(to), std::move(strip));
  return true;
}

bool StripLayout::MoveToNewStrip(std::uint32_t id, std::size_t to) {
  const int from = StripOf(id);
  if (from < 0) return false;
  auto& source = strips_[static_cast<std::size_t>(from)];
  if (source.size() == 1) {
    // Its own strip already: the strip moves.
    const auto index = static_cast<std::size_t>(from);
    // `to` counts the strips before the move, MoveStrip after the removal: from 1 to 3 becomes 2.
    return MoveStrip(index, to > index ? to - 1 : to);
  }
  std::erase(source, id);
  to = std::min(to, strips_.size());
  strips_.insert(strips_.begin() + static_cast<std::ptrdiff_t>(to), Strip{id});
  return true;
}

bool StripLayout::Remove(std::uint32_t id) {
  const int from = StripOf(id);
  if (from < 0) return false;
  std::erase(strips_[static_cast<std::size_t>(from)], id);
  std::erase(hidden_, id);
  DropEmptyStrips();
  return true;
}

void StripLayout::DropEmptyStrips() {
  std::erase_if(strips_, [](const Strip& strip) { return strip.empty(); });
}

}  // namespace hostgui
