// The platform's alignment rules as a Qt layout.
#include "platform/qt/AlignLayout.h"

#include <algorithm>

#include <QWidget>

namespace platform::qt {

AlignLayout::AlignLayout(QWidget* parent, QSize designSize)
    : QLayout(parent), designSize_(designSize) {
  // Placement starts from contentsRect(), so the style's default margins would shift every aligned
  // and anchored child inwards.
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

AlignLayout::~AlignLayout() {
  // Deletes the layout items only; a QWidgetItem does not delete its widget.
  for (Entry& entry : items_) delete entry.item;
}

void AlignLayout::AddWidget(QWidget* widget, Align alignTo, unsigned anchors, QRect design) {
  // Gives the widget the layout's parent widget as its parent, which setGeometry needs because it
  // places children in that parent's coordinates.
  addChildWidget(widget);
  items_.push_back(Entry{new QWidgetItem(widget), alignTo, anchors, design});
  invalidate();
}

void AlignLayout::addItem(QLayoutItem* item) {
  // Items arriving through the general QLayout interface carry no design, so their present
  // geometry becomes one and the left and top anchors hold them there.
  items_.push_back(Entry{item, Align::None, kAnchorLeft | kAnchorTop, item->geometry()});
}

QLayoutItem* AlignLayout::itemAt(int index) const {
  // Qt walks a layout by raising the index until it gets null, so an index past the end must not
  // be an error.
  return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  // Ownership passes to the caller: once erased from items_, the item is no longer deleted by the
  // destructor. Later items move down one index.
  QLayoutItem* item = items_[static_cast<std::size_t>(index)].item;
  items_.erase(items_.begin() + index);
  return item;
}

int AlignLayout::ExtentOf(const Entry& entry, bool vertical) const {
  const int designed = vertical ? entry.design.height() : entry.design.width();
  if (designed > 0) return designed;
  const QSize hint = entry.item->sizeHint();
  return vertical ? hint.height() : hint.width();
}

QSize AlignLayout::DesignReference() const {
  int width = designSize_.width(), height = designSize_.height();
  // Each dimension falls back on its own. With no described size, None children at (8, 8) sized
  // 100x20 and (8, 40) sized 60x24 give 108x64. A child without a designed width or height counts
  // as 0 there.
  if (width > 0 && height > 0) return {width, height};
  int right = 0, bottom = 0;
  for (const Entry& entry : items_) {
    if (entry.align != Align::None) continue;
    right = std::max(right, entry.design.left() + std::max(entry.design.width(), 0));
    bottom = std::max(bottom, entry.design.top() + std::max(entry.design.height(), 0));
  }
  return {width > 0 ? width : right, height > 0 ? height : bottom};
}

// Top and Bottom extents stack in height, Left and Right extents in width beside the Fill items. A
// Top of 30, a Left of 100 and a Fill hint of 200x150 need at least 300x180. Fill items share one
// area, so their largest size counts, not their sum.
QSize AlignLayout::Needed(bool minimum) const {
  int top = 0, side = 0, fillW = 0, fillH = 0, widest = 0;
  for (const Entry& entry : items_) {
    if (entry.item->isEmpty()) continue;
    const QSize size = minimum ? entry.item->minimumSize() : entry.item->sizeHint();
    switch (entry.align) {
      case Align::Top:
      case Align::Bottom:
        top += ExtentOf(entry, true);
        widest = std::max(widest, size.width());
        break;
      case Align::Left:
      case Align::Right:
        side += ExtentOf(entry, false);
        fillH = std::max(fillH, size.height());
        break;
      case Align::Fill:
        fillW = std::max(fillW, size.width());
        fillH = std::max(fillH, size.height());
        break;
      case Align::None: {
        // One visible None item claims the whole designed size of the parent, not just its own
        // rectangle, because its anchors are measured against that size.
        const QSize reference = DesignReference();
        widest = std::max(widest, reference.width());
        fillH = std::max(fillH, reference.height());
        break;
      }
    }
  }
  return {std::max(widest, side + fillW), top + fillH};
}

QSize AlignLayout::sizeHint() const { return Needed(false); }

QSize AlignLayout::minimumSize() const { return Needed(true); }

// The exact rectangle, as the platform places controls: no size policy of
// the widget bounds it.
static void Put(QLayoutItem* item, const QRect& r) {
  if (QWidget* widget = item->widget())
    widget->setGeometry(r);
  else
    item->setGeometry(r);
}

void AlignLayout::setGeometry(const QRect& rect) {
  // Must come first: it stores the rectangle from which contentsRect() is computed here and below.
  QLayout::setGeometry(rect);
  QRect free = contentsRect();
  auto place = [&](Align which) {
    for (Entry& entry : items_) {
      if (entry.align != which || entry.item->isEmpty()) continue;
      QRect r = free;
      switch (which) {
        case Align::Top:
          // Capped at what is left, so a late item shrinks to nothing instead of pushing the free
          // area negative. QRect's bottom is the last row inside: from rows 0..99 a Top of 30
          // takes 0..29, and the rest starts at 30.
          r.setHeight(std::min(ExtentOf(entry, true), free.height()));
          free.setTop(r.bottom() + 1);
          break;
        case Align::Bottom:
          // Counted from the row after the last free one: with rows 30..99 and an extent of 20 the
          // item takes 80..99, leaving 30..79.
          r.setTop(free.bottom() + 1 - std::min(ExtentOf(entry, true), free.height()));
          free.setBottom(r.top() - 1);
          break;
        case Align::Left:
          r.setWidth(std::min(ExtentOf(entry, false), free.width()));
          free.setLeft(r.right() + 1);
          break;
        case Align::Right:
          r.setLeft(free.right() + 1 - std::min(ExtentOf(entry, false), free.width()));
          free.setRight(r.left() - 1);
          break;
        default:
          break;
      }
      Put(entry.item, r);
    }
  };
  // The order settles the corners: Top and Bottom items span the full width, and Left and Right
  // get only the height between them.
  place(Align::Top);
  place(Align::Bottom);
  place(Align::Left);
  place(Align::Right);
  // Several Fill items all get the same rectangle and overlap.
  for (Entry& entry : items_)
    if (entry.align == Align::Fill && !entry.item->isEmpty()) Put(entry.item, free);

  // Anchored items keep their distance to the anchored edges of the parent.
  const QRect area = contentsRect();
  const QSize reference = DesignReference();
  for (Entry& entry : items_) {
    if (entry.align != Align::None || entry.item->isEmpty()) continue;
    const QRect d = entry.design;
    const QSize hint = entry.item->sizeHint();
    const int w = d.width() > 0 ? d.width() : hint.width();
    const int h = d.height() > 0 ? d.height() : hint.height();
    // The gap at design time: in a parent 400 wide, an item at 300 with width 80 has a right gap
    // of 20.
    const int rightGap = reference.width() - (d.left() + w);
    const int bottomGap = reference.height() - (d.top() + h);
    int left = d.left(), top = d.top(), width = w, height = h;
    const unsigned a = entry.anchors;
    // If that parent grows to 500, the right anchor alone moves the item to 500 - 20 - 80 = 400,
    // while both anchors stretch it to 500 - 20 - 300 = 180. Without a right anchor it keeps its
    // designed left, whether anchored there or not. The floor of 0 covers a parent too narrow for
    // both gaps.
    if ((a & kAnchorRight) != 0) {
      if ((a & kAnchorLeft) != 0)
        width = std::max(0, area.width() - rightGap - left);
      else
        left = area.width() - rightGap - width;
    }
    if ((a & kAnchorBottom) != 0) {
      if ((a & kAnchorTop) != 0)
        height = std::max(0, area.height() - bottomGap - top);
      else
        top = area.height() - bottomGap - height;
    }
    Put(entry.item, QRect(area.left() + left, area.top() + top, width, height));
  }
}

}  // namespace platform::qt
