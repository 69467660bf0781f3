// The platform's placement of the children of a container, for a toolkit
// that places nothing itself (the Windows API): each child is aligned to an
// edge (Top, Bottom, Left, Right), fills what remains (Fill), or sits at its
// designed rectangle (None) with anchors that keep chosen edges at their
// designed distance when the parent is resized.
//
// The order is the platform's (and the Qt back-end's AlignLayout): every Top
// child in the order given, then every Bottom, Left and Right one, each
// taking its own extent (its designed height or width, else its natural
// size) from what the earlier ones left; then Fill children get the rest.
// None children are placed against the designed size of the parent (its
// described size, or the extent of its None children when it has none).
// Hidden children take no room and are left where they are. Pure
// arithmetic; nothing throws.
#pragma once

#include <vector>

#include "platform/FormDescription.h"

namespace platform::win32 {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct LayoutChild {
  Align align = Align::None;
  unsigned anchors = kAnchorLeft | kAnchorTop;
  Rect design;            // the description's left, top, width, height
  int naturalWidth = 0;   // what the control would take where the design gives 0
  int naturalHeight = 0;
  bool visible = true;
  Rect placed;            // the result
};

// Places children inside area. designWidth/designHeight: the parent's
// described size (0 where it has none).
void PlaceChildren(const Rect& area, int designWidth, int designHeight,
                   std::vector<LayoutChild>& children);

}  // namespace platform::win32
