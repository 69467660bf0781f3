// AlignLayout: the desktop platform's way of placing the children of a
// container, as a Qt layout. A form description aligns each control to an
// edge of its parent (Top, Bottom, Left, Right), lets it fill what remains
// (Fill), or places it at its designed rectangle (None) with anchors that
// keep chosen edges at their designed distance when the parent is resized.
//
// Placement order, as the platform does it: every Top item in the order
// added, then every Bottom, Left and Right item, each taking its own extent
// (the designed height or width, else the widget's size hint) from what the
// earlier ones left; then Fill items get the rest. None items are placed
// against the designed size of the parent (its described size, or the
// extent of its None children when it has none). Hidden widgets take no
// room. The layout owns its items; the widgets belong to their parent.
#pragma once

#include <vector>

#include <QLayout>
#include <QRect>

#include "platform/FormDescription.h"
#include "platform/qt/Export.h"

namespace platform::qt {

class EVALON_PLATFORM_QT_API AlignLayout final : public QLayout {
 public:
  // designSize: the parent's described size (0 where it has none).
  explicit AlignLayout(QWidget* parent, QSize designSize = {});
  ~AlignLayout() override;

  // Adds a child widget with its alignment, anchors and designed rectangle.
  void AddWidget(QWidget* widget, Align alignTo, unsigned anchors, QRect design);

  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  struct Entry {
    QLayoutItem* item;
    Align align;
    unsigned anchors;
    QRect design;
  };
  int ExtentOf(const Entry& entry, bool vertical) const;
  QSize DesignReference() const;
  // The room the aligned items need around the Fill items.
  QSize Needed(bool minimum) const;

  std::vector<Entry> items_;
  QSize designSize_;
};

}  // namespace platform::qt
