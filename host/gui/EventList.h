// EventList: the changes of a process window's digital channels, one row
// each, sorted by time: the absolute (calendar) time, the time from the
// trigger, the channel and the change (0 → 1 or 1 → 0). A box above the
// rows shows every channel's changes or one channel's; clicking a row (or
// Enter on it) puts cursor 1 of the plot on that change and brings it into
// view. The rows are made anew when the window's signals change (Rebuild).
#pragma once

#include <cstdint>

#include <QWidget>

#include "host/gui/DigitalEvents.h"

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace hostgui {

class SignalPlot;

class EventList final : public QWidget {
 public:
  enum Column { kTime, kFromTrigger, kSignal, kChange, kColumnCount };
  // More rows would make the list slow to fill and no easier to read.
  static constexpr std::size_t kMaxEvents = 20000;

  explicit EventList(SignalPlot& plot, QWidget* parent = nullptr);

  // The changes anew from the plot's digital signals; the filter stays on
  // its channel while the channel is there.
  void Rebuild();
  // Shows one channel's changes (0: every channel's).
  void SetFilter(std::uint32_t signal);
  std::uint32_t Filter() const;

  QTreeWidget& Rows() const { return *rows_; }
  QComboBox& FilterBox() const { return *filter_; }
  const DigitalChanges& Changes() const { return changes_; }

 private:
  void FillRows();
  void Chosen(QTreeWidgetItem* item);

  SignalPlot& plot_;
  QComboBox* filter_;
  QTreeWidget* rows_;
  QLabel* note_;
  DigitalChanges changes_;
};

}  // namespace hostgui
