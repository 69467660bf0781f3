// SignalList: the signals of a process window beside its plot, one row per
// signal in strip order (a signal overlaid on another's strip stands under
// it, indented), with its colour, short and long name, unit and its values at
// the two cursors and their difference. It edits the plot's StripLayout:
//   - the check box shows or hides a signal;
//   - dragging a row onto another row overlays it on that row's strip,
//     between rows gives it a strip of its own there; dragging it onto a
//     strip of the plot overlays it too;
//   - Ctrl+Up/Ctrl+Down move the current row's strip, the context menu has
//     the same, "Отделить" (a strip of its own again) and "Общая ось
//     значений полосы" (one value axis for a strip whose units agree);
//   - Delete (or the context menu) asks the window to delete a computed
//     signal (onDeleteRequested); recorded signals cannot be deleted.
// The list follows the plot after every change of the layout (Rebuild: new
// rows where the strips changed, the same rows refreshed where they did not),
// and refreshes its value columns when the cursors move.
//
// Beside the instantaneous values, the measurements of each analogue signal
// at each cursor over the line period that ends there (CycleMeasure.h): the
// RMS, and the fundamental's RMS with its angle from the reference signal.
// They carry the signal's unit with an SI prefix (UnitText.h); a cursor less
// than a period from the start shows "меньше периода" and no value.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QTreeWidget>

namespace hostgui {

class SignalPlot;

class SignalList final : public QTreeWidget {
 public:
  enum Column {
    kName, kLongName, kUnit, kCursor1, kCursor2, kDifference,
    kRms1, kPhasor1, kRms2, kPhasor2,
    kColumnCount
  };
  static constexpr double kDefaultLineFrequency = 50;

  explicit SignalList(SignalPlot& plot, QWidget* parent = nullptr);

  // Rows anew from the plot's signals and layout; the current row is kept.
  void Rebuild();
  // The value columns anew from the plot's cursors.
  void UpdateReadout();
  // The row of a signal (null when the list does not show it).
  QTreeWidgetItem* RowOf(std::uint32_t id) const;
  std::uint32_t CurrentSignal() const;
  void SetCurrentSignal(std::uint32_t id);

  // Moves the strip of a signal up (-1) or down (+1).
  void MoveStripOf(std::uint32_t id, int direction);

  // The line frequency whose period the measurements take (Hz).
  double LineFrequency() const { return lineFrequency_; }
  void SetLineFrequency(double hz);
  // The signal the angles are measured from (0: none, angles not shown).
  std::uint32_t Reference() const { return reference_; }
  void SetReference(std::uint32_t id);
  // The first analogue signal in volts, else the first analogue one (0: none).
  std::uint32_t DefaultReference() const;

  std::function<void(std::uint32_t)> onDeleteRequested;

 protected:
  QStringList mimeTypes() const override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QTreeWidgetItem* MakeRow(std::uint32_t id);
  // The row's texts, colour and check box from the plot's signal.
  void FillRow(QTreeWidgetItem& item);
  // Whether the rows stand as the layout's strips do, signal for signal.
  bool RowsFollowLayout() const;
  void Checked(QTreeWidgetItem* item, int column);
  void RequestDelete(std::uint32_t id);
  void FillMeasurements(QTreeWidgetItem& item, int cursor, std::optional<double> key);

  double lineFrequency_ = kDefaultLineFrequency;
  std::uint32_t reference_ = 0;

  SignalPlot& plot_;
  bool rebuilding_ = false;
};

}  // namespace hostgui
