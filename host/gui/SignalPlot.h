// SignalPlot: the signals of one process window as strips of a QCustomPlot,
// one under the other in the order of their StripLayout, over one time axis
// that always stays at the bottom. Each strip has a value axis with ticks,
// values and grid in its signals' unit and value scale, and a legend; digital
// signals are compact 0/1 traces, many to a strip, named on their axis.
//
// The time axis counts seconds from the recording's first sample (sample
// numbers without a sampling frequency; the recorded times when the
// sampling is uneven, see SampleClock.h); its title gives the calendar time
// of that sample when the recording has one, and the trigger time shows as a
// red mark. Curves are drawn from min/max pyramids (PyramidGraph.h): a redraw
// costs O(width) whatever the recording's length.
//
// The user's part, with the mouse:
//   wheel            scrolls the strips when they do not all fit, else zooms
//                    time around the pointer; Ctrl+wheel (or Alt+wheel, which
//                    window managers often take) zooms the values of the
//                    strip under the pointer around it, Ctrl+Shift+wheel
//                    zooms time around it, Shift+wheel pans time
//   left drag        pans time (and the values of a strip zoomed by hand)
//   Ctrl+left drag,  rubber band: zooms time to the band and, for a band
//   right drag       more than a few pixels high, that strip's values
//   left click       puts cursor 1 there, right click cursor 2; a cursor can
//                    be dragged
//   double click     shows everything (Fit)
//   hovering         a tip with the time and the strip's values there
// and the keyboard (when the plot has the focus): Left/Right pan time, Home/
// End go to the start/end, T to the trigger, +/- zoom time, Up/Down pan and Ctrl+Up/Down zoom
// the values of the current strip, PageUp/PageDown scroll the strips,
// Ctrl+Left/Right move cursor 1 by one sample, Ctrl+Shift+Left/Right cursor 2.
//
// Signals overlaid in one strip each have a value axis of their own, in the
// trace's colour (left, right, then left and right again further out), fitted
// to that signal alone: a current of hundreds of amperes over a voltage of
// thousands of volts is as readable as alone. A strip whose signals share a
// unit may be switched to one common axis (SetCommonAxis). Zooming or
// panning a strip's values by hand acts on all its axes alike.
//
// Value axes count in the SI prefix their range needs ("кВ" for hundreds of
// thousands of volts, "мА" for thousandths of an ampere), the time axis in
// seconds, milliseconds or microseconds by the span shown.
//
// Y autoscale (on by default) fits each strip to what its visible signals do
// in the visible time range after every change of it; off, a strip shows its
// signals' whole range. A strip zoomed by hand keeps its range until Fit.
// Cursors snap to samples; the value of a signal at a cursor is its sample
// there. A signal dragged from the signal list onto a strip is overlaid on it
// (MIME type kSignalMime, the handle as text).
//
// Texts are QStrings here: the window that fills the plot converts them
// from 1251. Callbacks run on the GUI thread after the change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "host/session/MinMaxPyramid.h"
#include "host/gui/SampleClock.h"
#include "host/gui/StripLayout.h"
#include "host/gui/TimeText.h"

class QCustomPlot;
class QCPAxis;
class QCPAxisRect;
class QCPItemStraightLine;
class QCPItemText;
class QPaintDevice;
class QRubberBand;
class QScrollBar;

namespace hostgui {

class PyramidGraph;

inline constexpr const char* kSignalMime = "application/x-evalon-signal";

struct PlotSignal {
  std::uint32_t id = 0;  // the host's signal handle
  QString shortName;
  QString longName;
  QString unit;
  QColor colour;
  std::shared_ptr<const hostsession::MinMaxPyramid> raw;  // raw readings
  double factor = 1.0;                       // value = raw * factor
  bool digital = false;
  bool created = false;       // made by the module
  std::int32_t position = -1;  // a new signal's strip index from the top (-1: after the previous one)
  // A signal of another open recording: its samples on this plot's axis,
  // and that recording's name (shown in the legend and the list).
  std::optional<SampleClock> clock;
  QString source;
};

// A signal of another recording, as a plot takes it in: the signal, the
// samples' clock of that recording, and what aligns them to this one.
struct ForeignSignal {
  PlotSignal signal;
  SampleClock clock;
  std::optional<WallClock> start;
  std::optional<double> trigger;  // seconds from its first sample
  bool byTrigger = false;         // aligned by the triggers, else by the calendar time
};

struct TimeBase {
  double frequency = 0;  // Hz; 0: the axis counts samples (the median's, unevenly)
  std::size_t length = 0;
  // Uneven sampling: the recorded time of every sample, never decreasing.
  std::shared_ptr<const std::vector<double>> times;
  std::optional<WallClock> start;  // the calendar time of sample 0
  std::optional<double> trigger;   // seconds from sample 0
};

struct KeyRange {
  double from = 0;
  double to = 0;
};

// What the user made of a plot, by signal names (the n-th signal of a name
// after the first as "name#n"), so that it can be laid on the same recording
// when it opens again: the strips top to bottom, the hidden signals, those
// on a common axis, and the time view.
struct SavedView {
  std::vector<std::vector<QString>> strips;
  std::vector<QString> hidden;
  std::vector<QString> common;
  std::optional<KeyRange> time;
};

class SignalPlot final : public QWidget {
 public:
  static constexpr int kMinStripHeight = 80;  // analogue, inside its axes
  static constexpr int kLaneHeight = 22;      // one digital trace: a step of 15 pixels, a line of label
  static constexpr int kCursors = 2;

  explicit SignalPlot(QWidget* parent = nullptr);
  ~SignalPlot() override;

  // The signals to show. Signals the layout knows keep their strips, new ones
  // come in; the time view is kept while the length stays.
  void SetSignals(std::vector<PlotSignal> signals, TimeBase time);
  const std::vector<PlotSignal>& Signals() const { return signals_; }
  const PlotSignal* Find(std::uint32_t id) const;
  const TimeBase& Time() const { return time_; }

  const StripLayout& Layout() const { return layout_; }
  SavedView SaveView() const;
  // Lays a saved view over the current signals: names it does not know are
  // passed over, signals it does not name stay below in their strips.
  void RestoreView(const SavedView& saved);
  // Changes the layout (edit returns whether it changed anything), then
  // redraws and tells onLayoutChanged.
  bool EditLayout(const std::function<bool(StripLayout&)>& edit);

  // The time view, in keys (seconds, or samples without a frequency).
  KeyRange TimeView() const { return view_; }
  KeyRange WholeTime() const;
  void SetTimeView(double from, double to);
  // factor < 1 zooms in; around centre, or the middle of the view.
  void ZoomTime(double factor, std::optional<double> centre = std::nullopt);
  // Shifts the view by a fraction of its span (positive: later).
  void PanTime(double fraction);
  void GoToStart();
  void GoToEnd();
  // Centres the view on the trigger (the span kept); false without one.
  bool GoToTrigger();
  // The whole recording, every strip autoscaled again.
  void Fit();
  // Hides the digital signals that never change (a relay recording has
  // dozens of them), or shows every signal again.
  void HideSteadyDigital();
  void ShowEverySignal();

  bool Autoscale() const { return autoscale_; }
  void SetAutoscale(bool on);
  // The value range of a layout strip, and changing it by hand.
  KeyRange ValueView(std::size_t strip) const;
  void SetValueView(std::size_t strip, double from, double to);
  // Around the value at the height y of this widget, or the middle.
  void ZoomValue(std::size_t strip, double factor, std::optional<int> aroundY = std::nullopt);
  void PanValue(std::size_t strip, double fraction);
  // One value axis for all of a strip's signals, or one each (the default).
  // A common axis needs the strip's visible signals to share a unit (false
  // when refused); a signal that joins the strip later gives each its own
  // axis again until the user asks anew.
  bool CommonAxis(std::size_t strip) const;
  bool CanShareAxis(std::size_t strip) const;
  bool SetCommonAxis(std::size_t strip, bool common);
  // The value axes of an on-screen strip as drawn, outermost last per side.
  struct ValueAxis {
    QString label;
    QColor colour;  // of its trace; black for a common axis
    KeyRange range;
    bool left = true;
    QRect rect;  // in this widget: the axis with its tick labels and title
    QFont font;  // of the title
    QStringList ticks;  // the tick labels of the last redraw
  };
  std::vector<ValueAxis> ValueAxes(std::size_t onScreenIndex) const;
  // The strip the keyboard's value keys act on (the list's current signal).
  std::size_t CurrentStrip() const { return currentStrip_; }
  void SetCurrentStrip(std::size_t strip) { currentStrip_ = strip; }

  // Cursors 0 and 1, snapped to the nearest sample.
  void SetCursor(int which, double key);
  void ClearCursors();
  std::optional<double> CursorKey(int which) const;
  // A signal's value at a key (its nearest sample); none outside the signal.
  std::optional<double> ValueAt(std::uint32_t id, double key) const;
  // The sample nearest a key; none outside the recording (or, with a
  // signal, outside that signal's recording).
  std::optional<std::size_t> SampleAt(double key) const;
  std::optional<std::size_t> SampleAt(std::uint32_t id, double key) const;
  // The key of a sample.
  double KeyOfSample(std::size_t sample) const;

  // Scrolling through strips that do not all fit: the first shown strip (an
  // index into Layout().ShownStrips()) and how many are on screen.
  std::size_t FirstShown() const { return firstShown_; }
  std::size_t OnScreenCount() const { return onScreen_.size(); }
  const std::vector<std::size_t>& OnScreen() const { return onScreen_; }
  void ScrollStrips(int delta);
  // The layout strip under a point of this widget, or -1.
  int StripAt(QPoint point) const;
  // The key under an x coordinate of this widget.
  double KeyAt(int x) const;
  // What hovering over a point shows: the time and the values there of the
  // strip's signals (empty outside the strips).
  QString HoverText(QPoint point) const;
  // The x coordinate of a key in this widget.
  int XOf(double key) const;

  // Draws a page on a printer or PDF: the header lines, the plot as shown
  // (as vectors, scaled to fit) and the readout lines in columns under it. False when the device takes no painting.
  bool PaintPage(QPaintDevice& device, const QRect& page, const QStringList& header, const QStringList& readout);
  // Writes the picture as PNG or SVG (by the suffix). False, with the
  // reason, when it cannot.
  bool SavePicture(const QString& path, QString* error = nullptr);
  // Samples or pyramid entries the last redraw visited (for tests of its cost).
  std::size_t LastPaintVisits() const;
  // Draws now (the plot otherwise redraws when events are processed).
  void RedrawNow();

  // The drawing surface (what takes the mouse, the keys and the drops).
  QWidget& Canvas() const;
  // Where things are, in this widget's coordinates: the on-screen strips'
  // axes (top to bottom) and the time axis with its labels.
  std::vector<QRect> StripRects() const;
  QRect TimeAxisRect() const;
  // The curves drawn in an on-screen strip.
  std::size_t CurvesIn(std::size_t onScreenIndex) const;
  // The time axis's title, and the rectangles of its tick labels as drawn.
  QString TimeAxisTitle() const;
  std::vector<std::pair<QString, QRect>> TimeTickLabels() const;
  // The names of a digital on-screen strip's lanes, as drawn, top to bottom,
  // and the pixel rows of a lane's low and high level.
  std::vector<std::pair<QString, QRect>> LaneLabels(std::size_t onScreenIndex) const;
  std::pair<int, int> LaneLevels(std::size_t onScreenIndex, int lane) const;

  // Signals of other recordings: drawn aligned by absolute (calendar) time,
  // or by trigger (each recording's trigger at the same place); without the
  // times that takes, from the first samples. findSignal answers a signal
  // handle dropped on the plot that this plot does not hold.
  std::function<std::optional<ForeignSignal>(std::uint32_t)> findSignal;
  bool AddForeign(const ForeignSignal& foreign, std::size_t strip);
  bool IsForeign(std::uint32_t id) const;
  void SetAlignByTrigger(std::uint32_t id, bool byTrigger);
  bool AlignedByTrigger(std::uint32_t id) const;
  // The plot's own clock (what another plot aligns a signal of this one by).
  const SampleClock& Clock() const { return clock_; }

  std::function<void()> onCursorsChanged;
  std::function<void()> onLayoutChanged;
  std::function<void()> onViewChanged;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct StripView {
    std::size_t strip = 0;
    QCPAxisRect* rect = nullptr;
    std::vector<PyramidGraph*> graphs;
    std::vector<QCPAxis*> axes;         // graph k's value axis
    std::vector<std::uint32_t> ids;     // graph k's signal
    std::vector<QString> names;         // graph k's axis: the signal's name (none on a shared axis)
    std::vector<QString> units;         // and its unit
    bool digital = false;
    std::array<QCPItemStraightLine*, kCursors> cursors{};
  };

  void Rebuild();
  // Every signal's name in a saved view.
  std::map<std::uint32_t, QString> SavedNames() const;
  void BuildStrip(StripView& view);
  void BuildTimeAxis();
  void TitleTimeAxis();
  int HeightOf(std::size_t strip) const;
  int TimeAxisHeight() const;
  bool IsDigitalStrip(std::size_t strip) const;
  std::uint32_t StripKey(std::size_t strip) const;
  void ApplyView();
  void FitValues(StripView& view);
  const StripView* ViewOf(std::size_t strip) const;
  // Sets every value axis of an on-screen strip by hand: change(its range, axis).
  void ChangeValueAxes(std::size_t strip, const std::function<KeyRange(KeyRange, const QCPAxis&)>& change);
  void PlaceCursors();
  void Replot();
  void ChangedView();
  int CursorNear(int x) const;
  double SecondsPerSample() const;

  bool MousePress(QMouseEvent* event);
  bool MouseMove(QMouseEvent* event);
  bool MouseRelease(QMouseEvent* event);
  bool Wheel(QWheelEvent* event);
  bool Key(QKeyEvent* event);
  bool Drop(QDropEvent* event);
  void ZoomToBand(const QRect& band);

  QCustomPlot* canvas_;
  QScrollBar* scroll_;
  QRubberBand* band_;
  void PlaceForeign(PlotSignal& signal, const ForeignSignal& foreign) const;

  std::vector<PlotSignal> signals_;
  std::vector<ForeignSignal> foreign_;
  TimeBase time_;
  SampleClock clock_;
  StripLayout layout_;
  KeyRange view_;
  bool autoscale_ = true;
  std::map<std::uint32_t, KeyRange> manualValues_;  // by the axis's signal (the strip's first for a common one)
  std::set<std::uint32_t> commonAxis_;               // signals put on their strip's common axis
  std::size_t currentStrip_ = 0;
  std::array<std::optional<double>, kCursors> cursors_{};
  std::size_t firstShown_ = 0;
  std::vector<std::size_t> onScreen_;
  std::size_t fitLimit_ = 0;  // while rebuilding with fewer strips than estimated
  std::vector<StripView> views_;
  QCPAxisRect* timeRect_ = nullptr;
  std::vector<QCPItemStraightLine*> triggerLines_;
  std::array<QCPItemText*, kCursors> cursorFlags_{};

  enum class Drag { None, Pending, Pan, Band, Cursor };
  Drag drag_ = Drag::None;
  Qt::MouseButton dragButton_ = Qt::NoButton;
  QPoint pressAt_;
  KeyRange pressView_;
  int pressStrip_ = -1;
  KeyRange pressValues_;
  std::vector<KeyRange> pressAxes_;  // every value axis of the pressed strip
  int dragCursor_ = -1;
};

}  // namespace hostgui
