// The platform's alignment rules over plain rectangles.
#include "platform/win32/Layout.h"

#include <algorithm>

namespace platform::win32 {

namespace {

// A designed size of zero or less counts as none: height 0 with naturalHeight 23 gives 23.
int Extent(const LayoutChild& child, bool vertical) {
  const int designed = vertical ? child.design.height : child.design.width;
  if (designed > 0) return designed;
  return vertical ? child.naturalHeight : child.naturalWidth;
}

// The size None children are placed against.
void DesignReference(int designWidth, int designHeight, const std::vector<LayoutChild>& children,
                     int& width, int& height) {
  width = designWidth;
  height = designHeight;
  // Each dimension falls back on its own: 300 by 0 keeps the 300 and derives only the height.
  // Hidden None children count too, so hiding one does not shift its anchored siblings.
  if (width > 0 && height > 0) return;
  int right = 0, bottom = 0;
  for (const LayoutChild& c : children) {
    if (c.align != Align::None) continue;
    right = std::max(right, c.design.left + std::max(c.design.width, 0));
    bottom = std::max(bottom, c.design.top + std::max(c.design.height, 0));
  }
  if (width <= 0) width = right;
  if (height <= 0) height = bottom;
}

// Shrinks free for each child placed, so children on one edge stack inwards. With 100 high free,
// Top children of 30 and 80 get 30 and then the 70 left, at offset 30.
void PlaceAligned(Align which, Rect& free, std::vector<LayoutChild>& children) {
  for (LayoutChild& c : children) {
    if (c.align != which || !c.visible) continue;
    Rect r = free;
    switch (which) {
      case Align::Top:
        r.height = std::min(Extent(c, true), free.height);
        free.top += r.height;
        free.height -= r.height;
        break;
      case Align::Bottom:
        r.height = std::min(Extent(c, true), free.height);
        r.top = free.top + free.height - r.height;
        free.height -= r.height;
        break;
      case Align::Left:
        r.width = std::min(Extent(c, false), free.width);
        free.left += r.width;
        free.width -= r.width;
        break;
      case Align::Right:
        r.width = std::min(Extent(c, false), free.width);
        r.left = free.left + free.width - r.width;
        free.width -= r.width;
        break;
      default:
        break;
    }
    c.placed = r;
  }
}

}  // namespace

void PlaceChildren(const Rect& area, int designWidth, int designHeight,
                   std::vector<LayoutChild>& children) {
  Rect free = area;
  free.width = std::max(free.width, 0);
  free.height = std::max(free.height, 0);
  // Top and Bottom go first and span the full width; Left and Right share only the height between
  // them.
  for (Align which : {Align::Top, Align::Bottom, Align::Left, Align::Right})
    PlaceAligned(which, free, children);
  // Nothing is taken from free here, so several Fill children get the same rectangle.
  for (LayoutChild& c : children)
    if (c.align == Align::Fill && c.visible) c.placed = free;

  // Anchored children keep their distance to the anchored edges.
  int refWidth = 0, refHeight = 0;
  DesignReference(designWidth, designHeight, children, refWidth, refHeight);
  for (LayoutChild& c : children) {
    if (c.align != Align::None || !c.visible) continue;
    const Rect& d = c.design;
    const int w = d.width > 0 ? d.width : c.naturalWidth;
    const int h = d.height > 0 ? d.height : c.naturalHeight;
    // Gaps are measured in the designed parent. With refWidth 200, left 150 and w 40 the gap is
    // 10; in an area 300 wide, Right alone moves left to 250, while Left and Right together
    // stretch the width to 140.
    const int rightGap = refWidth - (d.left + w);
    const int bottomGap = refHeight - (d.top + h);
    Rect r{d.left, d.top, w, h};
    if ((c.anchors & kAnchorRight) != 0) {
      if ((c.anchors & kAnchorLeft) != 0)
        r.width = std::max(0, area.width - rightGap - r.left);
      else
        r.left = area.width - rightGap - r.width;
    }
    if ((c.anchors & kAnchorBottom) != 0) {
      if ((c.anchors & kAnchorTop) != 0)
        r.height = std::max(0, area.height - bottomGap - r.top);
      else
        r.top = area.height - bottomGap - r.height;
    }
    // Until here r is relative to the area's corner; adding the offset earlier would upset the
    // anchor sums above.
    r.left += area.left;
    r.top += area.top;
    c.placed = r;
  }
}

}  // namespace platform::win32
