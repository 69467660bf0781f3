// The strips of a process's signals.
#include "host/gui/SignalPlot.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace hostgui {

namespace {

// A value as a short text: up to 6 significant digits, decimal comma.
QString ValueText(double value) {
  // Six significant digits with trailing zeros dropped: 0.5 gives "0,5" and 1234567 gives
  // "1,23457e+06".
  QString text = QString::number(value, 'g', 6);
  text.replace(QChar('.'), QChar(','));
  return text;
}

// A round step for about `count` ticks over span.
double TickStep(double span, int count) {
  // An empty span has no logarithm to take and would give a step of 0, so the caller gets 1
  // instead.
  if (span <= 0 || count <= 0) return 1;
  const double raw = span / count;
  // Splits the raw step into a power of ten and a factor, then rounds the factor up to 1, 2, 5 or
  // 10. A span of 10 with 4 ticks gives raw 2.5 and power 1, so the step is 5.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  // Reached only if rounding in log10 or pow leaves raw slightly above ten times the power.
  return 10 * power;
}

}  // namespace

SignalPlot::SignalPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SignalPlot"));
  // paintEvent never clears the widget; it relies on Qt filling the background with the white set
  // here.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setMouseTracking(false);
}

void SignalPlot::SetSignals(std::vector<PlotSignal> strips, double frequency, std::size_t length) {
  signals_ = std::move(strips);
  frequency_ = frequency;
  // The view survives only while the length stays the same, so taking in a newly created signal
  // keeps the user's zoom. The first call finds first_ and last_ both 0 and therefore shows
  // everything.
  if (length != length_ || last_ > length || first_ >= last_) {
    length_ = length;
    first_ = 0;
    last_ = length;
  }
  // Both size hints depend on the number of strips, so the layout has to ask for them again.
  updateGeometry();
  update();
}

void SignalPlot::SetView(std::size_t first, std::size_t last) {
  last = std::min(last, length_);
  // Refusing an empty range leaves the old view standing and keeps first_ below last_, which
  // wheelEvent needs when it divides by their difference.
  if (first >= last) return;
  first_ = first;
  last_ = last;
  update();
}

QSize SignalPlot::sizeHint() const {
  return {kLabelWidth + 400, static_cast<int>(signals_.size()) * 90 + kAxisHeight};
}

QSize SignalPlot::minimumSizeHint() const {
  return {kLabelWidth + 100, static_cast<int>(signals_.size()) * kMinStripHeight + kAxisHeight};
}

QRect SignalPlot::PlotArea() const {
  // Width and height are at least 1 even in a tiny widget, because SampleAt and mouseMoveEvent
  // divide by the width.
  return QRect(kLabelWidth, 0, std::max(1, width() - kLabelWidth - 8), std::max(1, height() - kAxisHeight));
}

double SignalPlot::SampleAt(int x) const {
  const QRect area = PlotArea();
  // Positions outside the plot are clamped: a pointer over the labels counts as the first visible
  // sample.
  const double t = std::clamp(static_cast<double>(x - area.left()) / area.width(), 0.0, 1.0);
  return static_cast<double>(first_) + t * static_cast<double>(last_ - first_);
}

void SignalPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // DrawStrip adds to this count strip by strip, so it must start from 0 in each paint.
  lastVisits_ = 0;
  const QRect area = PlotArea();
  if (signals_.empty()) {
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawText(rect(), Qt::AlignCenter, QString::fromUtf8("Нет сигналов"));
    return;
  }
  const int n = static_cast<int>(signals_.size());
  for (int i = 0; i < n; ++i) {
    // Both edges come from the same formula, so neighbouring strips share an edge and the rounding
    // leaves no gap. A height of 100 with 3 strips gives the edges 0, 33, 66 and 100.
    const int top = area.top() + area.height() * i / n;
    const int bottom = area.top() + area.height() * (i + 1) / n;
    const QRect strip(area.left(), top, area.width(), bottom - top);
    const QRect label(0, top, kLabelWidth - 6, bottom - top);
    DrawStrip(painter, signals_[static_cast<std::size_t>(i)], label, strip);
    painter.setPen(QColor(220, 220, 220));
    painter.drawLine(0, bottom - 1, width(), bottom - 1);
  }
  DrawAxis(painter, area);
}

void SignalPlot::DrawStrip(QPainter& painter, const PlotSignal& signal, const QRect& label,
                           const QRect& area) {
  // Names and unit.
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  // A very light colour would be hard to read on white, so the name is drawn in a darker shade of
  // it.
  painter.setPen(signal.colour.lightness() > 200 ? signal.colour.darker(180) : signal.colour);
  const QRect text = label.adjusted(6, 4, 0, -2);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, signal.shortName);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics(font());
  const int line = metrics.height();
  painter.drawText(text.adjusted(0, line, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                   metrics.elidedText(signal.longName, Qt::ElideRight, text.width()));
  painter.drawText(text.adjusted(0, 2 * line, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                   signal.unit.isEmpty() ? QString() : QStringLiteral("[") + signal.unit + QChar(']'));

  // A signal without readings still keeps its strip and its names; only the range text and the
  // curve are left out.
  if (!signal.raw || signal.raw->Size() == 0) return;
  // The value range of the whole signal, so that zooming keeps the scale.
  MinMaxPyramid::Range whole = signal.raw->Whole();
  if (whole.empty) return;
  double lo = whole.min * signal.factor, hi = whole.max * signal.factor;
  // A negative factor turns the smallest reading into the largest value.
  if (lo > hi) std::swap(lo, hi);
  // A constant signal has no height to scale by, so the range is widened: a constant 50 is shown
  // in 45 to 55, a constant 0 in -1 to 1.
  if (!(hi > lo)) {
    const double pad = std::max(std::abs(lo) * 0.1, 1.0);
    lo -= pad;
    hi += pad;
  }
  const QRect plot = area.adjusted(0, 6, 0, -6);
  auto yOf = [&](double v) {
    // Screen y grows downwards, so lo lies at the bottom and larger values are subtracted from it.
    return plot.bottom() - (v - lo) / (hi - lo) * plot.height();
  };
  painter.setPen(QColor(235, 235, 235));
  if (lo < 0 && hi > 0) painter.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawText(label.adjusted(6, 0, 0, -2), Qt::AlignLeft | Qt::AlignBottom,
                   ValueText(lo) + QStringLiteral(" … ") + ValueText(hi));

  QPen pen(signal.colour.lightness() > 230 ? QColor(120, 120, 120) : signal.colour);
  pen.setWidthF(1.0);
  painter.setPen(pen);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const std::size_t count = last_ - first_;
  const auto width = static_cast<std::size_t>(plot.width());
  if (count <= width) {
    // Fewer samples than pixels: join the samples.
    QPainterPath path;
    bool started = false;
    for (std::size_t i = first_; i < last_; ++i) {
      const double v = signal.raw->Sample(i) * signal.factor;
      // A NaN breaks the curve: the next valid sample starts a new piece instead of being joined
      // across the gap.
      if (std::isnan(v)) {
        started = false;
        continue;
      }
      // Dividing by count - 1 spreads the samples from the left edge to the right one; the minimum
      // of 1 covers a single visible sample.
      const double x = plot.left() + static_cast<double>(i - first_) * plot.width() /
                                         std::max<double>(1.0, static_cast<double>(count - 1));
      if (started)
        path.lineTo(x, yOf(v));
      else
        path.moveTo(x, yOf(v));
      started = true;
    }
    lastVisits_ += count;
    painter.drawPath(path);
    return;
  }
  lastVisits_ += signal.raw->Columns(first_, last_, width, columns_);
  bool havePrevious = false;
  double prevLo = 0, prevHi = 0;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const MinMaxPyramid::Range& r = columns_[c];
    if (r.empty) {
      // An empty column breaks the curve, so the next stroke must not reach back over it.
      havePrevious = false;
      continue;
    }
    double a = r.min * signal.factor, b = r.max * signal.factor;
    if (a > b) std::swap(a, b);
    // Join to the previous column so that a steep edge shows no gap.
    double from = a, to = b;
    if (havePrevious) {
      // The stroke is stretched only as far as the near end of the previous one. After a column of
      // 0 to 2, a column of 5 to 6 is drawn from 2 to 6; overlapping columns stay as they are.
      from = std::min(from, prevHi);
      to = std::max(to, prevLo);
    }
    const double x = plot.left() + static_cast<double>(c);
    painter.drawLine(QPointF(x, yOf(from)), QPointF(x, yOf(to)));
    // Keeps the column's own range, not the stretched one, or each stretch would carry over into
    // the next column.
    prevLo = a;
    prevHi = b;
    havePrevious = true;
  }
}

void SignalPlot::DrawAxis(QPainter& painter, const QRect& area) {
  const int y = area.bottom() + 1;
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawLine(area.left(), y, area.right(), y);
  const double scale = frequency_ > 0 ? 1.0 / frequency_ : 1.0;
  const double from = static_cast<double>(first_) * scale, to = static_cast<double>(last_) * scale;
  // Aims at one tick per 90 pixels, the width of the label box below, and at no fewer than two.
  const double step = TickStep(to - from, std::max(2, area.width() / 90));
  const QString unit = frequency_ > 0 ? QString::fromUtf8(" с") : QString();
  // Starts at the first multiple of step inside the view: from 3.2 with step 2, the first tick is
  // 4.
  for (double t = std::ceil(from / step) * step; t <= to; t += step) {
    const double x = area.left() + (t - from) / (to - from) * area.width();
    painter.drawLine(QPointF(x, y), QPointF(x, y + 4));
    painter.drawText(QRectF(x - 45, y + 4, 90, kAxisHeight - 4), Qt::AlignHCenter | Qt::AlignTop,
                     ValueText(std::abs(t) < step * 1e-9 ? 0.0 : t) + unit);
  }
}

void SignalPlot::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 for one notch of an ordinary wheel; finer devices give fractions of a step.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0 || length_ < 2) return;
  const double centre = SampleAt(static_cast<int>(event->position().x()));
  // One notch forward shows 0.8 of the span, one notch back 1.25 times as much.
  const double zoom = std::pow(0.8, steps);
  const double span = std::clamp(static_cast<double>(last_ - first_) * zoom, 10.0, static_cast<double>(length_));
  // The sample under the pointer keeps its relative place t. With 0 to 1000 visible and the
  // pointer at 250, t is 0.25; a span of 800 then starts at 50, and 50 + 0.25 * 800 is 250 again.
  const double t = (centre - static_cast<double>(first_)) / static_cast<double>(last_ - first_);
  double first = centre - t * span;
  first = std::clamp(first, 0.0, static_cast<double>(length_) - span);
  SetView(static_cast<std::size_t>(first), static_cast<std::size_t>(first + span));
  event->accept();
}

void SignalPlot::mousePressEvent(QMouseEvent* event) {
  // Each move is measured from this starting point, so the rounding to whole samples does not add
  // up during a drag.
  dragX_ = static_cast<int>(event->position().x());
  dragFirst_ = first_;
}

void SignalPlot::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) == 0) return;
  const std::size_t span = last_ - first_;
  const double perPixel = static_cast<double>(span) / PlotArea().width();
  // Dragging right moves towards earlier samples. With 1000 samples over 500 pixels, 50 pixels to
  // the right lower the first sample by 100.
  const double shift = (dragX_ - event->position().x()) * perPixel;
  const double first = std::clamp(static_cast<double>(dragFirst_) + shift, 0.0,
                                  static_cast<double>(length_ - span));
  // Adding the whole span to the truncated start keeps the zoom exact while panning.
  SetView(static_cast<std::size_t>(first), static_cast<std::size_t>(first) + span);
}

void SignalPlot::mouseDoubleClickEvent(QMouseEvent*) { ShowAll(); }

}  // namespace hostgui
