// A signal drawn from its min/max pyramid.
#include "host/gui/PyramidGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hostgui {

// The samples are shared and constant, so a graph costs no copy of the signal. They stay unscaled:
// the factor, or the lane of a digital signal, is applied as values are shown.
PyramidGraph::PyramidGraph(QCPAxis* keyAxis, QCPAxis* valueAxis,
                           std::shared_ptr<const hostsession::MinMaxPyramid> samples,
                           SampleClock clock, double factor)
    : QCPAbstractPlottable(keyAxis, valueAxis), samples_(std::move(samples)), clock_(std::move(clock)), factor_(factor) {
  setSelectable(QCP::stNone);
}

// Gives a half-open range, empty when there are no samples. With a sample at each whole key and a
// view from 2.5 to 4.5, the first at or after the left edge is 3, stepped back to 2, and the end
// is 5 + 1 = 6: samples 2 to 5. The count is the smaller of samples and clock, so neither is read
// past its end.
std::pair<std::size_t, std::size_t> PyramidGraph::SamplesIn(double from, double to) const {
  const std::size_t n = samples_ ? std::min(samples_->Size(), clock_.Count()) : 0;
  // One sample beyond each edge, so that the trace runs into the edges.
  std::size_t first = clock_.AtOrAfter(from);
  if (first > 0) --first;
  const std::size_t last = clock_.AtOrAfter(to) + 1;
  return {std::min(first, n), std::min(last, n)};
}

std::size_t PyramidGraph::SampleAt(double key) const { return clock_.Nearest(key); }

// The value for readouts, not for drawing: a digital signal gives its state, 0 or 1, where Shown
// gives its height within the lane. NaN stands for a missing sample and for an index out of range.
double PyramidGraph::ValueOf(std::size_t sample) const {
  if (!samples_ || sample >= samples_->Size()) return std::nan("");
  const double raw = samples_->Sample(sample);
  if (lane_) return std::isnan(raw) ? raw : (raw != 0 ? 1.0 : 0.0);
  return raw * factor_;
}

// In a lane a NaN would count as high, since it differs from 0. DrawSamples and AddStroke
// therefore sort out missing values before they call this.
double PyramidGraph::Shown(double raw) const {
  if (lane_) return *lane_ + (raw != 0 ? kLaneHigh : kLaneLow);
  return raw * factor_;
}

hostsession::MinMaxPyramid::Range PyramidGraph::ValueRange(double from, double to) const {
  hostsession::MinMaxPyramid::Range range;
  const std::size_t n = samples_ ? std::min(samples_->Size(), clock_.Count()) : 0;
  if (n == 0) return range;
  std::size_t first = std::min(clock_.AtOrAfter(from), n);
  std::size_t last = std::min(clock_.AtOrAfter(to), n);
  // The end is exclusive, so a sample exactly on the right edge has to be added.
  if (last < n && clock_.KeyOf(last) == to) ++last;
  // With a sample at each whole key, a view from 2.2 to 2.8 finds 3 for both ends and takes
  // samples 2 and 3. A view past the end takes the last sample.
  if (first >= last) {
    // Zoomed in between two samples: the two around the view.
    first = first > 0 ? first - 1 : 0;
    last = std::min(first + 2, n);
  }
  const hostsession::MinMaxPyramid::Range raw = samples_->RangeOf(first, last);
  if (raw.empty) return range;
  // A lane reports its full height whatever states are in view, so the value range does not jump
  // as the signal switches.
  if (lane_) {
    range.Add(static_cast<float>(*lane_), static_cast<float>(*lane_ + 1));
    return range;
  }
  // A negative factor swaps the ends: -2 to 3 times -10 gives 20 and -30, put back in order here.
  const auto a = static_cast<float>(raw.min * factor_), b = static_cast<float>(raw.max * factor_);
  range.Add(std::min(a, b), std::max(a, b));
  return range;
}

// A negative distance tells QCustomPlot that the click did not hit this graph.
double PyramidGraph::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange PyramidGraph::getKeyRange(bool& foundRange, QCP::SignDomain) const {
  foundRange = samples_ && samples_->Size() > 0 && clock_.Count() > 0;
  return foundRange ? QCPRange(clock_.First(), clock_.Last()) : QCPRange();
}

QCPRange PyramidGraph::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange& inKeyRange) const {
  // An empty key range, QCustomPlot's default argument, asks for all samples.
  const bool whole = !(inKeyRange.upper > inKeyRange.lower);
  const hostsession::MinMaxPyramid::Range range =
      whole ? ValueRange(0, std::numeric_limits<double>::max()) : ValueRange(inKeyRange.lower, inKeyRange.upper);
  foundRange = !range.empty;
  return range.empty ? QCPRange() : QCPRange(range.min, range.max);
}

void PyramidGraph::draw(QCPPainter* painter) {
  lastVisits_ = 0;
  QCPAxis* key = keyAxis();
  QCPAxis* value = valueAxis();
  if (key == nullptr || value == nullptr || !samples_ || samples_->Size() == 0) return;
  const QCPRange range = key->range();
  const auto [first, last] = SamplesIn(range.lower, range.upper);
  if (first >= last) return;
  painter->setPen(mPen);
  painter->setBrush(Qt::NoBrush);
  const double x0 = key->coordToPixel(clock_.KeyOf(first));
  const double x1 = key->coordToPixel(clock_.KeyOf(last - 1));
  // Up to about two samples per pixel are drawn one by one, beyond that one stroke per column:
  // across 1000 pixels, 2002 samples still go to DrawSamples and 2003 do not. This bounds the work
  // by the width of the plot, not by the length of the recording.
  if (static_cast<double>(last - first) <= 2 * std::abs(x1 - x0) + 2)
    DrawSamples(painter, first, last);
  else if (clock_.Uneven())
    DrawTimedColumns(painter);
  else
    DrawColumns(painter, first, last, x0, x1);
}

void PyramidGraph::DrawSamples(QCPPainter* painter, std::size_t first, std::size_t last) {
  QCPAxis* key = keyAxis();
  QCPAxis* value = valueAxis();
  points_.clear();
  // Ends the current piece of the trace. A sample alone between two gaps becomes a point, because
  // a line needs two.
  auto flush = [&] {
    if (points_.size() > 1) painter->drawPolyline(points_.constData(), static_cast<int>(points_.size()));
    if (points_.size() == 1) painter->drawPoint(points_.front());
    points_.clear();
  };
  for (std::size_t i = first; i < last; ++i) {
    const double raw = samples_->Sample(i);
    if (std::isnan(raw)) {
      flush();
      continue;
    }
    const double x = key->coordToPixel(clock_.KeyOf(i));
    const double y = value->coordToPixel(Shown(raw));
    // A digital trace holds its state until the next sample.
    if (lane_ && !points_.isEmpty()) points_.append(QPointF(x, points_.back().y()));
    points_.append(QPointF(x, y));
  }
  lastVisits_ = last - first;
  flush();
}

// Adds one column's vertical line from its smallest to its largest value. Pixels grow downwards,
// so after the swap low is the upper end. If the last stroke covered 100 to 110 and this one 130
// to 135, the line runs from 110 to 135 and touches it. An empty column breaks the join.
void PyramidGraph::AddStroke(std::size_t, double x, const hostsession::MinMaxPyramid::Range& r) {
  if (r.empty) {
    havePrevious_ = false;
    return;
  }
  QCPAxis* value = valueAxis();
  double low = value->coordToPixel(Shown(r.min)), high = value->coordToPixel(Shown(r.max));
  if (low > high) std::swap(low, high);
  double from = low, to = high;
  // Joined to the stroke before, so that a steep edge shows no gap.
  if (havePrevious_) {
    from = std::min(from, previousHigh_);
    to = std::max(to, previousLow_);
  }
  // A flat column still shows one pixel.
  if (to - from < 1) to = from + 1;
  lines_.append(QLineF(x, from, x, to));
  // The column's own extent is kept, not the lengthened line, so that one join does not stretch
  // the next.
  previousLow_ = low;
  previousHigh_ = high;
  havePrevious_ = true;
}

void PyramidGraph::DrawColumns(QCPPainter* painter, std::size_t first, std::size_t last, double x0, double x1) {
  // At least one column, so that the division below holds when both ends fall on the same pixel.
  const auto width = static_cast<std::size_t>(std::max(1.0, std::ceil(std::abs(x1 - x0))));
  lastVisits_ = samples_->Columns(first, last, width, columns_);
  lines_.clear();
  havePrevious_ = false;
  // Negative on a reversed axis, where the strokes then run from right to left. From 100 to 400 it
  // is 1, and the first stroke stands at 100.5, the middle of its column.
  const double step = (x1 - x0) / static_cast<double>(width);
  for (std::size_t c = 0; c < columns_.size(); ++c) AddStroke(c, x0 + (static_cast<double>(c) + 0.5) * step, columns_[c]);
  painter->drawLines(lines_);
}

// Uneven times rule out equal groups of samples per column, so the clock is asked for the sample
// at each pixel's edge. A column without samples passes an empty range and breaks the trace there.
void PyramidGraph::DrawTimedColumns(QCPPainter* painter) {
  // Each pixel column of the axis: the samples whose times fall in it.
  QCPAxis* key = keyAxis();
  const QRect rect = key->axisRect()->rect();
  const std::size_t n = std::min(samples_->Size(), clock_.Count());
  lines_.clear();
  havePrevious_ = false;
  std::size_t from = clock_.AtOrAfter(key->pixelToCoord(rect.left()));
  for (int x = rect.left(); x <= rect.right(); ++x) {
    const std::size_t to = std::min(clock_.AtOrAfter(key->pixelToCoord(x + 1)), n);
    AddStroke(static_cast<std::size_t>(x - rect.left()), x + 0.5,
              from < to ? samples_->RangeOf(from, to) : hostsession::MinMaxPyramid::Range{});
    // The next column starts where this one ended, so no sample is drawn twice; the max keeps the
    // start from moving back.
    from = std::max(from, to);
  }
  lastVisits_ = static_cast<std::size_t>(rect.width());
  painter->drawLines(lines_);
}

void PyramidGraph::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  painter->setPen(QPen(mPen.color(), 2));
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

}  // namespace hostgui
