// A signal drawn from its min/max pyramid.
#include "host/gui/PyramidGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hostgui {

namespace {

constexpr double kLaneLow = 0.15;
constexpr double kLaneHigh = 0.85;

// A sample number for a key, as a double clamped to [0, n].
double SampleNumber(double key, double secondsPerSample, std::size_t n) {
  const double i = key / secondsPerSample;
  return std::clamp(std::isfinite(i) ? i : 0.0, 0.0, static_cast<double>(n));
}

}  // namespace

PyramidGraph::PyramidGraph(QCPAxis* keyAxis, QCPAxis* valueAxis, std::shared_ptr<const MinMaxPyramid> samples,
                           double secondsPerSample, double factor)
    : QCPAbstractPlottable(keyAxis, valueAxis),
      samples_(std::move(samples)),
      secondsPerSample_(secondsPerSample > 0 ? secondsPerSample : 1.0),
      factor_(factor) {
  setSelectable(QCP::stNone);
}

std::pair<std::size_t, std::size_t> PyramidGraph::SamplesIn(double from, double to) const {
  const std::size_t n = samples_ ? samples_->Size() : 0;
  // One sample beyond each edge, so that the trace runs into the edges.
  const auto first = static_cast<std::size_t>(std::floor(SampleNumber(from, secondsPerSample_, n)));
  const auto last = static_cast<std::size_t>(std::floor(SampleNumber(to, secondsPerSample_, n))) + 2;
  return {std::min(first, n), std::min(last, n)};
}

std::size_t PyramidGraph::SampleAt(double key) const {
  const std::size_t n = samples_ ? samples_->Size() : 0;
  if (n == 0) return 0;
  const auto i = static_cast<std::size_t>(std::llround(SampleNumber(key, secondsPerSample_, n)));
  return std::min(i, n - 1);
}

double PyramidGraph::ValueOf(std::size_t sample) const {
  if (!samples_ || sample >= samples_->Size()) return std::nan("");
  const double raw = samples_->Sample(sample);
  if (lane_) return std::isnan(raw) ? raw : (raw != 0 ? 1.0 : 0.0);
  return raw * factor_;
}

double PyramidGraph::Shown(double raw) const {
  if (lane_) return *lane_ + (raw != 0 ? kLaneHigh : kLaneLow);
  return raw * factor_;
}

MinMaxPyramid::Range PyramidGraph::ValueRange(double from, double to) const {
  MinMaxPyramid::Range range;
  if (!samples_ || samples_->Size() == 0) return range;
  const std::size_t n = samples_->Size();
  auto first = static_cast<std::size_t>(std::ceil(SampleNumber(from, secondsPerSample_, n)));
  auto last = static_cast<std::size_t>(std::floor(SampleNumber(to, secondsPerSample_, n))) + 1;
  if (first >= last) {
    // Zoomed in between two samples: the two around the view.
    first = first > 0 ? first - 1 : 0;
    last = first + 2;
  }
  const MinMaxPyramid::Range raw = samples_->RangeOf(first, std::min(last, n));
  if (raw.empty) return range;
  if (lane_) {
    range.Add(static_cast<float>(*lane_), static_cast<float>(*lane_ + 1));
    return range;
  }
  const auto a = static_cast<float>(raw.min * factor_), b = static_cast<float>(raw.max * factor_);
  range.Add(std::min(a, b), std::max(a, b));
  return range;
}

double PyramidGraph::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange PyramidGraph::getKeyRange(bool& foundRange, QCP::SignDomain) const {
  const std::size_t n = samples_ ? samples_->Size() : 0;
  foundRange = n > 0;
  return QCPRange(0, n > 1 ? static_cast<double>(n - 1) * secondsPerSample_ : 0);
}

QCPRange PyramidGraph::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange& inKeyRange) const {
  const bool whole = !(inKeyRange.upper > inKeyRange.lower);
  const MinMaxPyramid::Range range =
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
  const double x0 = key->coordToPixel(static_cast<double>(first) * secondsPerSample_);
  const double x1 = key->coordToPixel(static_cast<double>(last - 1) * secondsPerSample_);
  if (static_cast<double>(last - first) <= 2 * std::abs(x1 - x0) + 2)
    DrawSamples(painter, first, last);
  else
    DrawColumns(painter, first, last, x0, x1);
}

void PyramidGraph::DrawSamples(QCPPainter* painter, std::size_t first, std::size_t last) {
  QCPAxis* key = keyAxis();
  QCPAxis* value = valueAxis();
  points_.clear();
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
    const double x = key->coordToPixel(static_cast<double>(i) * secondsPerSample_);
    const double y = value->coordToPixel(Shown(raw));
    // A digital trace holds its state until the next sample.
    if (lane_ && !points_.isEmpty()) points_.append(QPointF(x, points_.back().y()));
    points_.append(QPointF(x, y));
  }
  lastVisits_ = last - first;
  flush();
}

void PyramidGraph::DrawColumns(QCPPainter* painter, std::size_t first, std::size_t last, double x0, double x1) {
  QCPAxis* value = valueAxis();
  const auto width = static_cast<std::size_t>(std::max(1.0, std::ceil(std::abs(x1 - x0))));
  lastVisits_ = samples_->Columns(first, last, width, columns_);
  lines_.clear();
  const double step = (x1 - x0) / static_cast<double>(width);
  bool havePrevious = false;
  double previousLow = 0, previousHigh = 0;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const MinMaxPyramid::Range& r = columns_[c];
    if (r.empty) {
      havePrevious = false;
      continue;
    }
    double low = value->coordToPixel(Shown(r.min)), high = value->coordToPixel(Shown(r.max));
    if (low > high) std::swap(low, high);
    double from = low, to = high;
    if (havePrevious) {
      from = std::min(from, previousHigh);
      to = std::max(to, previousLow);
    }
    // A flat column still shows one pixel.
    if (to - from < 1) to = from + 1;
    const double x = x0 + (static_cast<double>(c) + 0.5) * step;
    lines_.append(QLineF(x, from, x, to));
    previousLow = low;
    previousHigh = high;
    havePrevious = true;
  }
  painter->drawLines(lines_);
}

void PyramidGraph::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  painter->setPen(QPen(mPen.color(), 2));
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

}  // namespace hostgui
