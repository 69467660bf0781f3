// StripLayout: which signals of a process window share which strip of its
// plot, top to bottom, and which of them are shown. The plot draws it, the
// signal list edits it; both follow it after every change.
//
// A fresh layout gives every analogue signal a strip of its own and packs
// runs of digital signals into strips of up to kDigitalLanes lanes, so that
// the dozens of status channels of a relay recording take a few compact
// strips. Later signals (the module's) come in a strip of their own at the
// position they were given; signals that went are dropped, and a strip left
// empty goes with them. A strip is shown while one of its signals is.
//
// Signals are named by their host handles. Operations on a handle or strip
// the layout does not hold change nothing and return false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hostgui {

class StripLayout {
 public:
  static constexpr std::size_t kDigitalLanes = 16;

  struct Entry {
    std::uint32_t id = 0;
    bool digital = false;
    // Where a signal new to the layout goes: a strip index from the top;
    // negative: after the strip of the signal before it.
    std::int32_t position = -1;
  };
  using Strip = std::vector<std::uint32_t>;

  // Lays the signals out afresh, in the order given.
  void Reset(const std::vector<Entry>& signals);
  // Keeps what the layout holds of signals, adds the new ones, drops the
  // ones that are no longer there.
  void Update(const std::vector<Entry>& signals);

  const std::vector<Strip>& Strips() const { return strips_; }
  // The strip that holds id, or -1.
  int StripOf(std::uint32_t id) const;
  bool Contains(std::uint32_t id) const { return StripOf(id) >= 0; }
  bool Visible(std::uint32_t id) const;
  bool SetVisible(std::uint32_t id, bool visible);
  // Whether any signal of the strip is shown.
  bool StripShown(std::size_t strip) const;
  // Every strip that is shown, top to bottom.
  std::vector<std::size_t> ShownStrips() const;

  // Moves id into the strip (at its end): the two are drawn over each other.
  bool Overlay(std::uint32_t id, std::size_t strip);
  // Takes id out of a shared strip into a strip of its own just below.
  bool Separate(std::uint32_t id);
  // Moves a whole strip to index `to` (counted after it is taken out).
  bool MoveStrip(std::size_t from, std::size_t to);
  // Moves id into a strip of its own at index `to` (counted before the move).
  bool MoveToNewStrip(std::uint32_t id, std::size_t to);
  bool Remove(std::uint32_t id);

 private:
  void DropEmptyStrips();

  std::vector<Strip> strips_;
  std::vector<std::uint32_t> hidden_;
};

}  // namespace hostgui
