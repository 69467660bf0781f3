// PyramidGraph: one signal as a QCustomPlot plottable, drawn from its min/max
// pyramid (MinMaxPyramid.h) so that a redraw costs O(pixel width), whatever
// the recording's length (O(width · log n) unevenly sampled). The time axis
// is in seconds from the recording's start, or in sample numbers when the
// recording has no sampling frequency.
//
// Sample i stands at the key its SampleClock gives: i * the sampling period,
// or the time recorded for it when the sampling is uneven (then a pixel
// column shows the samples whose times fall in it, and a gap in the times is
// a gap in the curve).
//
// Wider than a pixel per sample, each pixel column is one vertical stroke from
// the smallest to the largest value of its samples, joined to its neighbour
// so that a steep edge shows no gap; zoomed in, the samples are joined by
// lines (steps for a digital trace). NaN samples leave a gap.
//
// A value is raw * factor. A digital trace is drawn in a lane of its strip
// instead: raw 0 at lane + 0.15, anything else at lane + 0.85, so that many
// of them share one strip. The graph only reads the pyramid; the pyramid
// outlives it (shared).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "host/gui/CustomPlot.h"
#include "host/session/MinMaxPyramid.h"
#include "host/gui/SampleClock.h"

namespace hostgui {

class PyramidGraph final : public QCPAbstractPlottable {
 public:
  PyramidGraph(QCPAxis* keyAxis, QCPAxis* valueAxis,
               std::shared_ptr<const hostsession::MinMaxPyramid> samples,
               SampleClock clock, double factor);

  // Where in its lane a digital trace's 0 and 1 are drawn.
  static constexpr double kLaneLow = 0.15;
  static constexpr double kLaneHigh = 0.85;

  // Draws the trace in a lane (digital) instead of at its values.
  void SetLane(std::optional<int> lane) { lane_ = lane; }

  // The samples [first, last) that keys [from, to] touch, clamped.
  std::pair<std::size_t, std::size_t> SamplesIn(double from, double to) const;
  // The nearest sample to a key (clamped into the signal), and its value.
  std::size_t SampleAt(double key) const;
  double ValueOf(std::size_t sample) const;
  // The value range of the samples that keys [from, to] touch (empty when
  // none has a value).
  hostsession::MinMaxPyramid::Range ValueRange(double from, double to) const;
  // Samples or pyramid entries the last draw visited (for tests of its cost).
  std::size_t LastVisits() const { return lastVisits_; }

  double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                         const QCPRange& inKeyRange = QCPRange()) const override;

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  double Shown(double value) const;
  void DrawSamples(QCPPainter* painter, std::size_t first, std::size_t last);
  void DrawColumns(QCPPainter* painter, std::size_t first, std::size_t last, double x0, double x1);
  void DrawTimedColumns(QCPPainter* painter);
  void AddStroke(std::size_t column, double x, const hostsession::MinMaxPyramid::Range& r);

  std::shared_ptr<const hostsession::MinMaxPyramid> samples_;
  SampleClock clock_;
  double factor_;
  std::optional<int> lane_;
  std::size_t lastVisits_ = 0;
  std::vector<hostsession::MinMaxPyramid::Range> columns_;  // reused between draws
  QVector<QLineF> lines_;
  QVector<QPointF> points_;
  bool havePrevious_ = false;  // the stroke before, to join to
  double previousLow_ = 0, previousHigh_ = 0;
};

}  // namespace hostgui
