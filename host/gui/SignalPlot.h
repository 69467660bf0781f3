// SignalPlot: the signals of one process as strips, one under the other in
// the order given, each with its colour, names and unit on the left and its
// curve over the visible sample range on the right; a time axis below.
//
// A curve is drawn from the signal's min/max pyramid (MinMaxPyramid.h): one
// vertical stroke per pixel column from the smallest to the largest value of
// the samples that fall in it, so a redraw costs the same for a thousand
// samples as for ten million. Zoomed in to fewer samples than pixels, the
// samples are joined by lines.
//
// The user zooms with the mouse wheel (around the pointer), pans by dragging
// and sees everything again after a double-click. Texts are QStrings here:
// the window that fills the plot converts them from 1251.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "host/gui/MinMaxPyramid.h"

namespace hostgui {

struct PlotSignal {
  QString shortName;
  QString longName;
  QString unit;
  QColor colour;
  std::shared_ptr<const MinMaxPyramid> raw;  // raw readings
  double factor = 1.0;                       // value = raw * factor
};

class SignalPlot final : public QWidget {
 public:
  static constexpr int kLabelWidth = 170;
  static constexpr int kMinStripHeight = 64;
  static constexpr int kAxisHeight = 22;

  explicit SignalPlot(QWidget* parent = nullptr);

  // The strips to show; frequency 0 labels the axis with sample numbers.
  // The visible range is kept where it still fits, else reset.
  void SetSignals(std::vector<PlotSignal> strips, double frequency, std::size_t length);
  const std::vector<PlotSignal>& Signals() const { return signals_; }

  std::size_t ViewFirst() const { return first_; }
  std::size_t ViewLast() const { return last_; }
  void SetView(std::size_t first, std::size_t last);
  void ShowAll() { SetView(0, length_); }

  // Entries of the pyramids the last paint visited (for tests of its cost).
  std::size_t LastPaintVisits() const { return lastVisits_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QRect PlotArea() const;
  void DrawStrip(QPainter& painter, const PlotSignal& signal, const QRect& label, const QRect& area);
  void DrawAxis(QPainter& painter, const QRect& area);
  double SampleAt(int x) const;

  std::vector<PlotSignal> signals_;
  double frequency_ = 0;
  std::size_t length_ = 0;
  std::size_t first_ = 0;
  std::size_t last_ = 0;
  std::size_t lastVisits_ = 0;
  int dragX_ = 0;
  std::size_t dragFirst_ = 0;
  std::vector<MinMaxPyramid::Range> columns_;  // reused between paints
};

}  // namespace hostgui
