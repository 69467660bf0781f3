// The strips of a process's signals.
#include "host/gui/SignalPlot.h"

#include <algorithm>
#include <cmath>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QToolTip>
#include <QWheelEvent>

#include "host/gui/CustomPlot.h"
#include "host/gui/PyramidGraph.h"
#include "host/gui/UnitText.h"

namespace hostgui {

namespace {

// Used twice per strip, in HeightOf's estimate and in the margins BuildStrip sets. Both must take
// the same number, or Rebuild miscounts how many strips fit.
constexpr int kStripMargin = 3;       // above and below a strip's axes
constexpr int kCursorGrip = 4;        // pixels either side of a cursor line
constexpr int kClickSlop = 3;         // a press that moves less is a click
constexpr int kBandMinHeight = 8;     // a band this high zooms values too
// SetTimeView does not zoom in past this many sample steps, unless the whole recording is shorter
// than that.
constexpr double kMinSamplesInView = 4;
// Raised to the number of notches: two notches forward leave 0.8 * 0.8 = 0.64 of the span, one
// notch back gives 1 / 0.8 = 1.25 of it. Ctrl+Up and Ctrl+Down zoom values by the same step.
constexpr double kWheelZoom = 0.8;    // per wheel notch
constexpr double kKeyPan = 0.1;       // of the span, per key press
const char* const kCursorLayer = "cursors";

const QColor kCursorColours[SignalPlot::kCursors] = {QColor(0, 90, 200), QColor(230, 120, 0)};
const QColor kTriggerColour(220, 0, 0);
const QColor kGridColour(225, 225, 225);

// What a curve is drawn in: white or near-white would vanish on the white
// ground.
QColor Ink(const QColor& colour) { return colour.lightness() > 230 ? QColor(120, 120, 120) : colour; }

// Each distinct unit once, in member order and without surrounding spaces; signals without a unit
// add nothing. Units "A", " A" and "V" give "A, V".
QString JoinedUnits(const std::vector<const PlotSignal*>& members) {
  QStringList units;
  for (const PlotSignal* s : members)
    if (!s->unit.trimmed().isEmpty() && !units.contains(s->unit.trimmed())) units.append(s->unit.trimmed());
  return units.join(QStringLiteral(", "));
}

// Tick labels of values counted in a prefixed unit: the ticks stay where
// they are, their numbers are divided.
class ScaledTicker final : public QCPAxisTicker {
 public:
  void SetDivisor(double divisor) { divisor_ = divisor; }

 protected:
  // Only the text changes, the tick keeps its place on the axis: with a divisor of 0.001 the tick
  // at 0.02 reads 20. The divisor must not be zero.
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override {
    return QCPAxisTicker::getTickLabel(tick / divisor_, locale, formatChar, precision);
  }

 private:
  double divisor_ = 1;
};

// An axis starts with a plain ticker, which is swapped for a ScaledTicker on first use and reused
// afterwards. The axis shares ownership, so the reference lives until the axis gets another
// ticker. Not for the value axis of a digital strip: its text ticker holds the lane names and
// would be replaced, which is why FitValues leaves those strips before it reaches PrefixAxis.
ScaledTicker& TickerOf(QCPAxis& axis) {
  auto ticker = qSharedPointerDynamicCast<ScaledTicker>(axis.ticker());
  if (!ticker) {
    ticker = QSharedPointer<ScaledTicker>::create();
    axis.setTicker(ticker);
  }
  return *ticker;
}

// The axis's unit with the prefix its range needs, and its title: the
// signal's name and unit, or the unit alone where the strip is too low for
// both (the legend names the signal too).
void PrefixAxis(QCPAxis& axis, const QString& name, const QString& unit) {
  const PrefixedUnit split = SplitUnit(unit);
  int exponent = 0;
  if (split.prefixable) {
    const QCPRange r = axis.range();
    // The larger bound by magnitude picks the prefix, so a range of -300 to 5 is judged by 300. It
    // is multiplied by the scale first because the signal's unit may itself carry a prefix.
    exponent = PrefixExponent(std::max(std::abs(r.lower), std::abs(r.upper)) * split.scale);
  }
  // Divides out the chosen prefix and puts back the scale the unit came with. For a scale of 1000
  // and exponent 0 the divisor is 0.001, so a tick at 0.5 in the signal's unit reads 500.
  TickerOf(axis).SetDivisor(std::pow(10.0, exponent) / split.scale);
  const QString shown = split.prefixable ? UnitWithPrefix(split, exponent) : unit.trimmed();
  const QString full = name.isEmpty() ? shown : shown.isEmpty() ? name : name + QStringLiteral(", ") + shown;
  const int room = axis.axisRect()->height();
  // The title of a value axis runs along its height, so that is the room it has. A height of 0 or
  // 1 means the rect has not been laid out yet; the full title is taken then, and the next
  // ApplyView after the layout decides again.
  const bool fits = room <= 1 || QFontMetrics(axis.labelFont()).horizontalAdvance(full) <= room;
  axis.setLabel(fits || shown.isEmpty() ? full : shown);
}

QLocale PlotLocale() {
  QLocale locale(QLocale::Russian, QLocale::Russia);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

}  // namespace

// Builds the canvas, the strip scroll bar and the rubber band, all owned through Qt parents. The
// cursor layer has to exist before the Rebuild at the end, since strips put their trigger lines on
// it by name.
SignalPlot::SignalPlot(QWidget* parent)
    : QWidget(parent),
      canvas_(new QCustomPlot(this)),
      scroll_(new QScrollBar(Qt::Vertical, this)),
      band_(new QRubberBand(QRubberBand::Rectangle, canvas_)) {
  setObjectName(QStringLiteral("SignalPlot"));
  canvas_->setObjectName(QStringLiteral("PlotCanvas"));
  scroll_->setObjectName(QStringLiteral("StripScroll"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(canvas_, 1);
  row->addWidget(scroll_);
  scroll_->hide();
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
    // The scroll bar counts shown strips, not all strips of the layout. An unchanged value is
    // dropped so that it does not cost a full Rebuild.
    if (static_cast<std::size_t>(value) == firstShown_) return;
    firstShown_ = static_cast<std::size_t>(value);
    Rebuild();
  });
  canvas_->setLocale(PlotLocale());
  canvas_->setFocusPolicy(Qt::StrongFocus);
  canvas_->setAcceptDrops(true);
  // Without tracking, Qt sends moves only while a button is held, and the hover text and the
  // cursor-grip pointer would not appear.
  canvas_->setMouseTracking(true);
  canvas_->setNoAntialiasingOnDrag(true);
  // Each strip has a legend of its own (the plot would take the first one
  // made for all of its curves).
  canvas_->setAutoAddPlottableToLegend(false);
  canvas_->plotLayout()->setRowSpacing(0);
  // Above the legend layer, so the cursor and trigger lines are not covered by a strip's
  // half-opaque legend.
  canvas_->addLayer(QString::fromLatin1(kCursorLayer), canvas_->layer(QStringLiteral("legend")),
                    QCustomPlot::limAbove);
  // Mouse, wheel, key and drop events of the canvas come to eventFilter first; most are used up
  // there and do not reach the canvas's own handlers.
  canvas_->installEventFilter(this);
  setMinimumSize(300, kMinStripHeight + TimeAxisHeight() + 2 * kStripMargin);
  Rebuild();
}

SignalPlot::~SignalPlot() = default;

// The pointer goes into signals_, so it must not be kept across SetSignals or AddForeign, which
// replace or grow that vector. Null for an unknown id.
const PlotSignal* SignalPlot::Find(std::uint32_t id) const {
  for (const PlotSignal& s : signals_)
    if (s.id == id) return &s;
  return nullptr;
}

// Takes a new set of signals and its time base. The time view and the cursors survive when length,
// frequency and sample times are the same as before; otherwise the view returns to the whole
// recording and the cursors are cleared. The layout is updated, not replaced, so it can keep what
// it knows of signals that are still there.
void SignalPlot::SetSignals(std::vector<PlotSignal> signals, TimeBase time) {
  const bool sameLength =
      time.length == time_.length && time.frequency == time_.frequency && time.times == time_.times;
  // Ranges set by hand are in the old values when a scale changed.
  for (const PlotSignal& s : signals)
    if (const PlotSignal* old = Find(s.id); old != nullptr && (old->factor != s.factor || old->unit != s.unit))
      manualValues_.clear();
  // Only after the scale check above, which needs Find to return the old signals.
  signals_ = std::move(signals);
  time_ = std::move(time);
  // Comes after time_ is set, because SecondsPerSample reads its frequency. With explicit sample
  // times the clock follows them, else it runs evenly over the length.
  clock_ = time_.times ? SampleClock(SecondsPerSample(), time_.times) : SampleClock(SecondsPerSample(), time_.length);
  // The caller's list has only the window's own signals, so those brought in from other windows
  // are added again. They are placed anew too, as the trigger or start they are aligned to may
  // have changed.
  for (const ForeignSignal& foreign : foreign_) {
    signals_.push_back(foreign.signal);
    PlaceForeign(signals_.back(), foreign);
  }
  std::vector<StripLayout::Entry> entries;
  for (const PlotSignal& s : signals_) entries.push_back({s.id, s.digital, s.position});
  layout_.Update(entries);
  if (!sameLength) {
    view_ = WholeTime();
    cursors_ = {};
  }
  Rebuild();
}

// The common path for layout edits: the callback changes layout_ in place and says whether
// anything changed. On false nothing is redrawn and nobody is told; on true the strips are rebuilt
// before onLayoutChanged, so a listener already finds the new ones.
bool SignalPlot::EditLayout(const std::function<bool(StripLayout&)>& edit) {
  if (!edit(layout_)) return false;
  Rebuild();
  if (onLayoutChanged) onLayoutChanged();
  return true;
}

// Ids are replaced by names that can be matched again in RestoreView. Equal short names are told
// apart by their order in signals_: three signals called "IA" become "IA", "IA#1" and "IA#2".
// Changing this scheme would break the match with views saved earlier.
std::map<std::uint32_t, QString> SignalPlot::SavedNames() const {
  std::map<std::uint32_t, QString> names;
  std::map<QString, int> seen;
  for (const PlotSignal& s : signals_) {
    const int n = seen[s.shortName]++;
    names[s.id] = n == 0 ? s.shortName : s.shortName + QStringLiteral("#%1").arg(n);
  }
  return names;
}

// Shifts the foreign clock onto this window's time. By trigger: own trigger at 0.10 s, foreign one
// at 0.25 s, the offset is -0.15 s and the two triggers coincide. If that is not asked for or one
// trigger is missing, the start times decide; without both of those the offset stays 0. It starts
// from the unshifted clock in `foreign`, so repeated calls do not add up.
void SignalPlot::PlaceForeign(PlotSignal& signal, const ForeignSignal& foreign) const {
  double offset = 0;
  if (foreign.byTrigger && foreign.trigger && time_.trigger)
    offset = *time_.trigger - *foreign.trigger;
  else if (time_.start && foreign.start)
    offset = SecondsBetween(*time_.start, *foreign.start);
  signal.clock = foreign.clock.Shifted(offset);
}

// Refuses an id already present, a strip that does not exist and a digital strip. The signal is
// kept twice: in foreign_ with its original clock, for later SetSignals and realignment, and in
// signals_ with the shifted clock, for drawing and reading values.
bool SignalPlot::AddForeign(const ForeignSignal& foreign, std::size_t strip) {
  if (Find(foreign.signal.id) != nullptr || strip >= layout_.Strips().size() || IsDigitalStrip(strip)) return false;
  // The strip is remembered by its first signal, because the layout update below may change strip
  // indices.
  const std::uint32_t target = StripKey(strip);
  foreign_.push_back(foreign);
  foreign_.back().signal.position = -1;
  signals_.push_back(foreign_.back().signal);
  PlaceForeign(signals_.back(), foreign_.back());
  std::vector<StripLayout::Entry> entries;
  for (const PlotSignal& s : signals_) entries.push_back({s.id, s.digital, s.position});
  layout_.Update(entries);
  // Into the strip it was dropped on, wherever the new signal came in.
  EditLayout([&](StripLayout& layout) {
    return layout.Overlay(foreign.signal.id, static_cast<std::size_t>(layout.StripOf(target)));
  });
  return true;
}

bool SignalPlot::IsForeign(std::uint32_t id) const {
  return std::any_of(foreign_.begin(), foreign_.end(), [id](const ForeignSignal& f) { return f.signal.id == id; });
}

// Tells the chosen way of alignment, not whether both triggers are there: PlaceForeign may still
// have fallen back to the start times. False for the window's own signals.
bool SignalPlot::AlignedByTrigger(std::uint32_t id) const {
  for (const ForeignSignal& f : foreign_)
    if (f.signal.id == id) return f.byTrigger;
  return false;
}

void SignalPlot::SetAlignByTrigger(std::uint32_t id, bool byTrigger) {
  for (ForeignSignal& f : foreign_)
    if (f.signal.id == id) {
      // The choice is stored in foreign_, so it outlives the next SetSignals, while the copy in
      // signals_ gets its clock shifted at once.
      f.byTrigger = byTrigger;
      for (PlotSignal& s : signals_)
        if (s.id == id) PlaceForeign(s, f);
    }
  // The curves were made with the old clock, so new axis ranges alone would not move them.
  Rebuild();
  // The cursors stay where they are, but the shifted signal has other values under them.
  if (onCursorsChanged) onCursorsChanged();
}

// Stores signals by their SavedNames, since ids need not match in another recording. Hidden
// signals keep their place in the strips and are listed apart, as are the members of common axes.
// Value ranges set by hand are not saved.
SavedView SignalPlot::SaveView() const {
  const std::map<std::uint32_t, QString> named = SavedNames();
  SavedView saved;
  for (const StripLayout::Strip& strip : layout_.Strips()) {
    std::vector<QString> names;
    for (std::uint32_t id : strip) {
      const auto it = named.find(id);
      names.push_back(it != named.end() ? it->second : QString());
      if (!layout_.Visible(id)) saved.hidden.push_back(names.back());
      if (commonAxis_.contains(id)) saved.common.push_back(names.back());
    }
    saved.strips.push_back(std::move(names));
  }
  saved.time = view_;
  return saved;
}

// Rebuilds the layout on a copy and assigns it once it is complete. Names that are not found here
// are skipped, so a view saved from a different set of signals restores as far as it matches.
void SignalPlot::RestoreView(const SavedView& saved) {
  std::map<QString, std::uint32_t> ids;
  for (const auto& [id, name] : SavedNames()) ids[name] = id;
  auto SignalNamed = [&](const QString& name) -> std::uint32_t {
    const auto it = ids.find(name);
    // 0 stands for "no such signal", and the callers below skip it.
    return it != ids.end() ? it->second : 0;
  };
  StripLayout layout = layout_;
  std::size_t at = 0;
  for (const std::vector<QString>& names : saved.strips) {
    std::vector<std::uint32_t> members;
    for (const QString& name : names)
      if (const std::uint32_t id = SignalNamed(name); id != 0 && layout.Contains(id)) members.push_back(id);
    // A strip with none of its signals left takes no place: `at` does not advance, and the next
    // saved strip moves up.
    if (members.empty()) continue;
    // The strips before `at` are done: the first signal starts strip `at`,
    // the others join it.
    layout.MoveToNewStrip(members.front(), at);
    // The target is looked up for each member, so the loop does not depend on how Overlay
    // renumbers the strips.
    for (std::size_t k = 1; k < members.size(); ++k)
      layout.Overlay(members[k], static_cast<std::size_t>(layout.StripOf(members.front())));
    ++at;
  }
  // Everything is shown first, so a signal hidden now but not hidden in the saved view comes back,
  // and one the view does not know stays visible.
  for (const PlotSignal& s : signals_) layout.SetVisible(s.id, true);
  for (const QString& name : saved.hidden)
    if (const std::uint32_t id = SignalNamed(name)) layout.SetVisible(id, false);
  commonAxis_.clear();
  for (const QString& name : saved.common)
    if (const std::uint32_t id = SignalNamed(name)) commonAxis_.insert(id);
  layout_ = layout;
  manualValues_.clear();
  // SetTimeView limits the saved span to this recording: a view of 0 to 10 s on a recording of 0
  // to 4 s becomes 0 to 4 s.
  if (saved.time)
    SetTimeView(saved.time->from, saved.time->to);
  Rebuild();
  if (onLayoutChanged) onLayoutChanged();
}

// Without a frequency the step is 1, so the time keys are sample numbers; the titles and hover
// text choose their wording by the same test.
double SignalPlot::SecondsPerSample() const { return time_.frequency > 0 ? 1.0 / time_.frequency : 1.0; }

KeyRange SignalPlot::WholeTime() const {
  // With fewer than two samples, or all at one instant, the range is made one step wide, so that
  // the axis and the divisions by its span never get a zero width here.
  if (clock_.Count() < 2 || !(clock_.Last() > clock_.First())) return {clock_.First(), clock_.First() + clock_.Step()};
  return {clock_.First(), clock_.Last()};
}

// --- the strips ------------------------------------------------------------

bool SignalPlot::IsDigitalStrip(std::size_t strip) const {
  const auto& members = layout_.Strips()[strip];
  // Hidden members count as well, so hiding the last analogue signal does not turn a mixed strip
  // into a digital one. An id without a signal makes the strip analogue. The strip index must be
  // valid.
  return std::all_of(members.begin(), members.end(), [&](std::uint32_t id) {
    const PlotSignal* s = Find(id);
    return s != nullptr && s->digital;
  });
}

// Names a strip by the id of its first signal, hidden or not. Strip indices shift when the layout
// changes, so ranges set by hand are kept under this id instead.
std::uint32_t SignalPlot::StripKey(std::size_t strip) const { return layout_.Strips()[strip].front(); }

int SignalPlot::TimeAxisHeight() const {
  // Ticks, a line of tick labels and a line of title, with the paddings
  // between them.
  return 2 * QFontMetrics(canvas_->font()).height() + 24;
}

// For an analogue strip this is the least height, which Rebuild later stretches; for a digital one
// it is exact. Three visible signals take three lanes plus 6 pixels of margins.
int SignalPlot::HeightOf(std::size_t strip) const {
  if (!IsDigitalStrip(strip)) return kMinStripHeight + 2 * kStripMargin;
  int lanes = 0;
  for (std::uint32_t id : layout_.Strips()[strip]) lanes += layout_.Visible(id) ? 1 : 0;
  return lanes * kLaneHeight + 2 * kStripMargin;
}

// Throws away all plot objects and makes them again from signals_, layout_, view_ and cursors_,
// which persist. It picks the strips that fit, builds them and the time axis, lays them out, and
// then sets ranges and cursors. Needed whenever the strips, their signals or the widget's size
// change; for new ranges ApplyView is enough.
void SignalPlot::Rebuild() {
  // Items and curves go before the axis rects they are drawn on. The members cleared next hold
  // plain pointers to these objects, so any left over would point to deleted ones.
  canvas_->clearItems();
  canvas_->clearPlottables();
  canvas_->plotLayout()->clear();
  views_.clear();
  timeRect_ = nullptr;
  triggerLines_.clear();
  cursorFlags_ = {};
  onScreen_.clear();

  // Which strips fit, from the first one scrolled to; scrolled past the
  // point where the last ones fill the screen, earlier ones come back.
  const std::vector<std::size_t> shown = layout_.ShownStrips();
  const int available = std::max(1, canvas_->height() - TimeAxisHeight());
  firstShown_ = shown.empty() ? 0 : std::min(firstShown_, shown.size() - 1);
  int used = 0;
  // fitLimit_ is set only around the nested call at the end of this method; 0 means no limit.
  const std::size_t limit = fitLimit_ > 0 ? fitLimit_ : shown.size();
  for (std::size_t i = firstShown_; i < shown.size() && onScreen_.size() < limit; ++i) {
    const int h = HeightOf(shown[i]);
    // The first strip is taken even when it is too tall, so something is shown in a very low
    // window.
    if (!onScreen_.empty() && used + h > available) break;
    onScreen_.push_back(shown[i]);
    used += h;
  }
  // Example with ten shown strips of equal height, four of which fit: scrolled to index 8, the
  // loop above takes 8 and 9, and this one adds 7 and 6, leaving firstShown_ at 6.
  while (firstShown_ > 0 && onScreen_.size() < limit && used + HeightOf(shown[firstShown_ - 1]) <= available) {
    --firstShown_;
    onScreen_.insert(onScreen_.begin(), shown[firstShown_]);
    used += HeightOf(shown[firstShown_]);
  }
  {
    // setRange and setValue would otherwise emit valueChanged and start another Rebuild in the
    // middle of this one.
    const QSignalBlocker block(scroll_);
    const auto hidden = static_cast<int>(shown.size() - onScreen_.size());
    // The largest value is the number of strips that do not fit: with ten strips and four on
    // screen it is 6, the position from which the last four are seen.
    scroll_->setRange(0, hidden);
    scroll_->setPageStep(std::max<int>(1, static_cast<int>(onScreen_.size())));
    scroll_->setValue(static_cast<int>(firstShown_));
    scroll_->setVisible(hidden > 0);
  }

  // With nothing to show, views_ stays empty and timeRect_ null; the methods that use the time
  // axis test for that.
  if (onScreen_.empty()) {
    canvas_->plotLayout()->addElement(0, 0, new QCPTextElement(canvas_, QString::fromUtf8("Нет сигналов")));
    canvas_->replot(QCustomPlot::rpQueuedReplot);
    return;
  }
  // One margin group gives the strips and the time axis the same left and right margins. A time
  // therefore has the same x in each of them, which lets KeyAt and XOf ask the time axis alone.
  auto* margins = new QCPMarginGroup(canvas_);
  int row = 0;
  for (std::size_t strip : onScreen_) {
    StripView view;
    view.strip = strip;
    view.rect = new QCPAxisRect(canvas_, true);
    canvas_->plotLayout()->addElement(row++, 0, view.rect);
    view.rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    BuildStrip(view);
    views_.push_back(std::move(view));
  }
  BuildTimeAxis();
  timeRect_->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  canvas_->plotLayout()->addElement(row, 0, timeRect_);
  // The old group goes with the elements that used it.
  for (QCPMarginGroup* group : canvas_->findChildren<QCPMarginGroup*>(QString(), Qt::FindDirectChildrenOnly))
    if (group != margins) delete group;
  // The analogue strips share what the digital ones and the time axis
  // leave, in whole pixels (the layout would round each share on its own
  // and could push the time axis out of view).
  auto layout = [this] {
    // Runs the layout phases now and not at the next replot, because the code below needs real
    // heights.
    canvas_->plotLayout()->setOuterRect(canvas_->rect());
    for (const auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
      canvas_->plotLayout()->update(phase);
  };
  // The first pass gives the time axis its true height, which TimeAxisHeight only estimates.
  layout();
  int rest = canvas_->height() - timeRect_->outerRect().height();
  int analogue = 0;
  for (const StripView& view : views_)
    if (view.digital)
      rest -= HeightOf(view.strip);
    else
      ++analogue;
  if (analogue > 0) {
    // The share is the height inside the margins. With 520 pixels left and two analogue strips
    // each gets 520 / 2 - 6 = 254, but no less than kMinStripHeight; that lower bound can make the
    // whole too tall, which is caught below.
    const int share = std::max(kMinStripHeight, rest / analogue - 2 * kStripMargin);
    for (StripView& view : views_)
      if (!view.digital) {
        // Equal minimum and maximum fix the height, so the layout has nothing left to round.
        view.rect->setMinimumSize(0, share);
        view.rect->setMaximumSize(QWIDGETSIZE_MAX, share);
      }
    layout();
  }
  // Still too tall (the estimate of what fits was off): one strip fewer,
  // from the top when the view reaches the last strip, else from the bottom.
  if (timeRect_->outerRect().bottom() >= canvas_->height() && onScreen_.size() > 1 && fitLimit_ == 0) {
    const bool atEnd = !shown.empty() && onScreen_.back() == shown.back();
    // Moves the start on by one, so that the strip dropped is the top one and the last strip stays
    // in view.
    if (atEnd) ++firstShown_;
    // Caps the nested Rebuild at one strip fewer. Being non-zero it also fails the test above, so
    // the nesting goes no deeper than one call; it is reset right after.
    fitLimit_ = onScreen_.size() - 1;
    Rebuild();
    fitLimit_ = 0;
    return;
  }
  // The ranges and titles come last because the titles are fitted to the heights and widths just
  // laid out.
  ApplyView();
  PlaceCursors();
}

// Fills one StripView for the visible signals of its strip. graphs, axes, ids, names and units are
// parallel, one entry per curve, and curves on a shared axis stand next to each other. FitValues,
// ChangeValueAxes and ValueAxes find repeated axes by comparing neighbours, so that order must be
// kept.
void SignalPlot::BuildStrip(StripView& view) {
  QCPAxisRect* rect = view.rect;
  std::vector<const PlotSignal*> members;
  for (std::uint32_t id : layout_.Strips()[view.strip])
    if (layout_.Visible(id))
      if (const PlotSignal* s = Find(id)) members.push_back(s);
  view.digital = IsDigitalStrip(view.strip);
  // Only the side margins follow the labels; top and bottom stay at kStripMargin, as HeightOf
  // counts them.
  rect->setAutoMargins(QCP::msLeft | QCP::msRight);
  rect->setMargins(QMargins(0, kStripMargin, 0, kStripMargin));
  rect->setMinimumMargins(QMargins(0, 0, 30, 0));
  const int lanes = static_cast<int>(members.size());
  if (view.digital) {
    rect->setMinimumSize(0, lanes * kLaneHeight);
    rect->setMaximumSize(QWIDGETSIZE_MAX, lanes * kLaneHeight);
  } else {
    rect->setMinimumSize(0, kMinStripHeight);
  }

  QCPAxis* time = rect->axis(QCPAxis::atBottom);
  QCPAxis* values = rect->axis(QCPAxis::atLeft);
  // The numbers stand once, under the separate time axis; the strips keep just ticks and grid.
  time->setTickLabels(false);
  time->setTickLength(0, 3);
  time->setSubTicks(false);
  time->grid()->setPen(QPen(kGridColour, 0));
  // Right and top axes without ticks close the frame. The right one gets its ticks back below when
  // the second signal has an axis of its own.
  rect->axis(QCPAxis::atRight)->setVisible(true);
  rect->axis(QCPAxis::atRight)->setTicks(false);
  rect->axis(QCPAxis::atTop)->setVisible(true);
  rect->axis(QCPAxis::atTop)->setTicks(false);
  values->grid()->setPen(QPen(kGridColour, 0));
  values->grid()->setZeroLinePen(QPen(QColor(190, 190, 190), 0));

  QCPLegend* legend = nullptr;
  if (view.digital) {
    // Lanes count from the bottom, so the first signal gets the highest one: of three signals they
    // are named at 2.5, 1.5 and 0.5. SetLane below uses the same reckoning, and the two must agree
    // or names would stand beside the wrong curves.
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (int k = 0; k < lanes; ++k)
      ticker->addTick(lanes - 1 - k + 0.5, members[static_cast<std::size_t>(k)]->shortName);
    values->setTicker(ticker);
    values->setSubTicks(false);
    values->setTickLength(0, 0);
    values->grid()->setVisible(false);
    values->setTickLabelFont(canvas_->font());
    values->setRange(0, lanes);
  } else {
    values->setLabel(JoinedUnits(members));
    legend = new QCPLegend;
    rect->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
    // The layer is looked up by name in the legend's plot, which the legend knows only after it
    // was added to the rect.
    legend->setLayer(QStringLiteral("legend"));
    legend->setBrush(QBrush(QColor(255, 255, 255, 210)));
    legend->setBorderPen(QPen(QColor(200, 200, 200)));
    legend->setRowSpacing(0);
    legend->setMargins(QMargins(4, 1, 4, 1));
    legend->setIconSize(16, 8);
  }
  // Separate axes are for an analogue strip with at least two visible signals that was not given a
  // common axis.
  const bool own = !view.digital && members.size() > 1 && !CommonAxis(view.strip);
  for (std::size_t k = 0; k < members.size(); ++k) {
    const PlotSignal& s = *members[k];
    QCPAxis* axis = values;
    if (own) {
      // Left, right, then outwards on either side.
      if (k == 1) axis = rect->axis(QCPAxis::atRight);
      // Index 2 goes to the left again, 3 to the right, 4 to the left; the first two use the axes
      // the rect already has.
      if (k >= 2) axis = rect->addAxis(k % 2 == 0 ? QCPAxis::atLeft : QCPAxis::atRight);
      axis->setVisible(true);
      axis->setTicks(true);
      axis->setTickLabels(true);
      const QColor ink = Ink(s.colour);
      for (auto setPen : {&QCPAxis::setBasePen, &QCPAxis::setTickPen, &QCPAxis::setSubTickPen}) (axis->*setPen)(QPen(ink, 0));
      axis->setTickLabelColor(ink);
      axis->setLabelColor(ink);
      axis->setLabel(s.unit.trimmed().isEmpty() ? s.shortName : s.shortName + QStringLiteral(", ") + s.unit.trimmed());
      // Grids of several scales would cross each other, so only the first axis draws one.
      if (k > 0) axis->grid()->setVisible(false);
    }
    // The curve registers with the plot of its axes, and clearPlottables deletes it in the next
    // Rebuild. A signal with a clock of its own, as foreign ones have after PlaceForeign, is drawn
    // by that; the others follow the window's clock.
    auto* graph = new PyramidGraph(time, axis, s.raw, s.clock ? *s.clock : clock_, s.factor);
    graph->setPen(QPen(Ink(s.colour), view.digital ? 1.4 : 1.0));
    graph->setName((s.unit.trimmed().isEmpty() ? s.shortName : s.shortName + QStringLiteral(", ") + s.unit.trimmed()) +
                   (s.source.isEmpty() ? QString() : QStringLiteral(" (") + s.source + QChar(')')));
    if (view.digital) graph->SetLane(lanes - 1 - static_cast<int>(k));
    if (legend != nullptr) graph->addToLegend(legend);
    view.graphs.push_back(graph);
    view.axes.push_back(axis);
    view.ids.push_back(s.id);
    // An empty name makes PrefixAxis title the axis with the unit alone, as a single or shared
    // axis belongs to no one signal more than another.
    view.names.push_back(own ? s.shortName : QString());
    view.units.push_back(own ? s.unit : JoinedUnits(members));
  }
  if (time_.trigger) {
    auto* mark = new QCPItemStraightLine(canvas_);
    mark->setClipAxisRect(rect);
    for (QCPItemPosition* p : {mark->point1, mark->point2}) p->setAxes(time, values);
    // The two points differ only in value, which makes the line vertical. It runs on past both and
    // is clipped to the rect, so it crosses the strip whatever the value range.
    mark->point1->setCoords(*time_.trigger, 0);
    mark->point2->setCoords(*time_.trigger, 1);
    mark->setPen(QPen(kTriggerColour, 1, Qt::DashLine));
    mark->setLayer(QString::fromLatin1(kCursorLayer));
    triggerLines_.push_back(mark);
  }
}

// The time axis has a rect of its own, one pixel high: what is seen is the axis in its automatic
// bottom margin. The least side margins are those of the strips, and Rebuild adds it to their
// margin group so that they line up.
void SignalPlot::BuildTimeAxis() {
  timeRect_ = new QCPAxisRect(canvas_, true);
  timeRect_->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
  timeRect_->setMargins(QMargins(0, 0, 0, 0));
  timeRect_->setMinimumMargins(QMargins(0, 0, 30, 0));
  timeRect_->setMinimumSize(0, 1);
  timeRect_->setMaximumSize(QWIDGETSIZE_MAX, 1);
  timeRect_->axis(QCPAxis::atLeft)->setVisible(false);
  QCPAxis* axis = timeRect_->axis(QCPAxis::atBottom);
  axis->grid()->setVisible(false);
  axis->setSubTicks(true);
  axis->setLabelPadding(2);
  // The width is not known yet, so this takes the longest title; ApplyView chooses again after the
  // layout.
  TitleTimeAxis();
}

void SignalPlot::TitleTimeAxis() {
  if (timeRect_ == nullptr) return;
  QCPAxis* axis = timeRect_->axis(QCPAxis::atBottom);
  QString title = QString::fromUtf8("номер отсчёта");
  double divisor = 1;
  if (time_.frequency > 0) {
    // Seconds, milliseconds or microseconds: what keeps the span's numbers short.
    const double span = view_.to - view_.from;
    const char* unit = span >= 1 ? "t, с" : span >= 1e-3 ? "t, мс" : "t, мкс";
    divisor = span >= 1 ? 1 : span >= 1e-3 ? 1e-3 : 1e-6;
    title = QString::fromUtf8(unit);
  }
  TickerOf(*axis).SetDivisor(divisor);
  // The longest title that fits the axis whole: the trigger's colour, then
  // the start go first when the window is narrow.
  const QString start = time_.start ? QString::fromUtf8("; 0 = ") + WallClockText(*time_.start) : QString();
  const QString trigger = time_.trigger ? KeyText(*time_.trigger, time_.frequency > 0) : QString();
  // From longest to shortest, as the loop below takes the first that fits. The bare title is the
  // fallback even where it does not fit either.
  const QStringList candidates = {
      title + start + (time_.trigger ? QString::fromUtf8("; пуск (красная линия) ") + trigger : QString()),
      title + start + (time_.trigger ? QString::fromUtf8("; пуск ") + trigger : QString()),
      title + (time_.trigger ? QString::fromUtf8("; пуск ") + trigger : QString()), title};
  const QFontMetrics fm(axis->labelFont());
  const int room = timeRect_->width();
  QString chosen = candidates.back();
  for (const QString& candidate : candidates)
    if (room <= 1 || fm.horizontalAdvance(candidate) <= room) {
      chosen = candidate;
      break;
    }
  axis->setLabel(chosen);
}

// The light path for zooming and panning: it sets ranges on existing axes and makes no new
// objects. Changes of view_ or manualValues_ show only after it, or after a Rebuild, which ends
// with it.
void SignalPlot::ApplyView() {
  for (StripView& view : views_) {
    view.rect->axis(QCPAxis::atBottom)->setRange(view_.from, view_.to);
    FitValues(view);
  }
  if (timeRect_ != nullptr) timeRect_->axis(QCPAxis::atBottom)->setRange(view_.from, view_.to);
  TitleTimeAxis();
  Replot();
}

void SignalPlot::FitValues(StripView& view) {
  QCPAxis* values = view.rect->axis(QCPAxis::atLeft);
  if (view.digital) {
    values->setRange(0, static_cast<double>(view.graphs.size()));
    return;
  }
  // With autoscale the values fit the visible stretch of time and change as it moves; without it
  // they fit the whole recording and stay put.
  const KeyRange keys = autoscale_ ? view_ : WholeTime();
  // Each axis to its own graphs (all of them for a common axis).
  for (std::size_t k = 0; k < view.axes.size(); ++k) {
    QCPAxis* axis = view.axes[k];
    // An axis shared by the strip is fitted once, at its first curve.
    if (k > 0 && axis == view.axes[k - 1]) continue;
    // The first axis is kept under the strip's first signal even when that one is hidden, the
    // others under the id of their own curve. ChangeValueAxes writes by the same rule, and
    // ValueView and SetValueView use the first key.
    const std::uint32_t key = k == 0 ? StripKey(view.strip) : view.ids[k];
    const auto manual = manualValues_.find(key);
    if (manual != manualValues_.end()) {
      axis->setRange(manual->second.from, manual->second.to);
      PrefixAxis(*axis, view.names[k], view.units[k]);
      continue;
    }
    hostsession::MinMaxPyramid::Range range;
    for (std::size_t g = 0; g < view.graphs.size(); ++g)
      if (view.axes[g] == axis) range.Add(view.graphs[g]->ValueRange(keys.from, keys.to));
    // No values in the span, for example in a gap, give an axis from -1 to 1.
    double lo = range.empty ? -1 : range.min, hi = range.empty ? 1 : range.max;
    // A constant curve needs some height: at 5 the pad is max(0.5, 1) = 1, giving 4 to 6; at 100
    // it is 10, giving 90 to 110. The 5 % below come on top, so the first becomes 3.9 to 6.1.
    if (!(hi > lo)) {
      const double pad = std::max(std::abs(lo) * 0.1, 1.0);
      lo -= pad;
      hi += pad;
    }
    const double pad = (hi - lo) * 0.05;
    axis->setRange(lo - pad, hi + pad);
    // After setRange, since the prefix is chosen from the range.
    PrefixAxis(*axis, view.names[k], view.units[k]);
  }
}

// Null when the strip is hidden or scrolled out of view. The pointer goes into views_ and is lost
// at the next Rebuild.
const SignalPlot::StripView* SignalPlot::ViewOf(std::size_t strip) const {
  for (const StripView& view : views_)
    if (view.strip == strip) return &view;
  return nullptr;
}

// Calls `change` once for each distinct value axis of a strip on screen, in curve order, and
// stores the results as ranges set by hand; ApplyView then puts them on the axes. Does nothing for
// digital strips. The stored ranges hold against autoscale until Fit or another reset clears them.
void SignalPlot::ChangeValueAxes(std::size_t strip,
                                 const std::function<KeyRange(KeyRange, const QCPAxis&)>& change) {
  const StripView* view = ViewOf(strip);
  if (view == nullptr || view->digital) return;
  for (std::size_t k = 0; k < view->axes.size(); ++k) {
    if (k > 0 && view->axes[k] == view->axes[k - 1]) continue;
    const QCPRange r = view->axes[k]->range();
    KeyRange next = change({r.lower, r.upper}, *view->axes[k]);
    // A range of no height is dropped and the axis keeps its old one; a reversed range is turned
    // round.
    if (!(next.to != next.from)) continue;
    if (next.from > next.to) std::swap(next.from, next.to);
    manualValues_[k == 0 ? StripKey(strip) : view->ids[k]] = next;
  }
  ApplyView();
  ChangedView();
}

bool SignalPlot::CommonAxis(std::size_t strip) const {
  // Every visible signal of the strip was put on it: one that joins later
  // (of another unit, or not) gives each its own axis again.
  if (strip >= layout_.Strips().size() || !CanShareAxis(strip)) return false;
  const auto& members = layout_.Strips()[strip];
  return std::all_of(members.begin(), members.end(),
                     [&](std::uint32_t id) { return !layout_.Visible(id) || commonAxis_.contains(id); });
}

// Units are compared as text, and having none counts as one: "A" with no unit makes two and fails,
// while two signals without units pass. A strip with nothing visible has no unit and fails too.
bool SignalPlot::CanShareAxis(std::size_t strip) const {
  if (strip >= layout_.Strips().size() || IsDigitalStrip(strip)) return false;
  QStringList units;
  for (std::uint32_t id : layout_.Strips()[strip])
    if (const PlotSignal* s = Find(id); s != nullptr && layout_.Visible(id) && !units.contains(s->unit.trimmed()))
      units.append(s->unit.trimmed());
  return units.size() == 1;
}

bool SignalPlot::SetCommonAxis(std::size_t strip, bool common) {
  if (strip >= layout_.Strips().size() || (common && !CanShareAxis(strip))) return false;
  if (common == CommonAxis(strip)) return true;
  // Hidden members are marked as well, so showing one later does not split the axis if its unit
  // agrees.
  for (std::uint32_t id : layout_.Strips()[strip]) {
    if (common)
      commonAxis_.insert(id);
    else
      commonAxis_.erase(id);
    // A range set for one signal's own axis would be wrong for a shared one, and the other way
    // round.
    manualValues_.erase(id);
  }
  Rebuild();
  ChangedView();
  if (onLayoutChanged) onLayoutChanged();
  return true;
}

// Describes the value axes as last laid out. The index counts the strips on screen from the top,
// not the strips of the layout.
std::vector<SignalPlot::ValueAxis> SignalPlot::ValueAxes(std::size_t onScreenIndex) const {
  std::vector<ValueAxis> out;
  if (onScreenIndex >= views_.size()) return out;
  const StripView& view = views_[onScreenIndex];
  for (std::size_t k = 0; k < view.axes.size(); ++k) {
    const QCPAxis* axis = view.axes[k];
    if (k > 0 && axis == view.axes[k - 1]) continue;
    ValueAxis info;
    info.label = axis->label();
    info.font = axis->labelFont();
    for (const QString& tick : axis->tickVectorLabels()) info.ticks.append(tick);
    info.colour = axis->tickLabelColor();
    info.range = {axis->range().lower, axis->range().upper};
    info.left = axis->axisType() == QCPAxis::atLeft;
    // The axis's band beside the rect: the axes of a side stand one after
    // the other, each at its offset and as wide as its margin.
    const QRect r = view.rect->rect();
    const QList<QCPAxis*> side = view.rect->axes(axis->axisType());
    const auto at = side.indexOf(const_cast<QCPAxis*>(axis));
    const QMargins margins = view.rect->margins();
    const int from = axis->offset();
    // An axis ends where the next one outwards begins, and the outermost ends at the margin. Left
    // axes at offsets 0 and 45 in a margin of 90 get the bands 0 to 45 and 45 to 90, counted
    // outwards from the rect.
    const int to = at + 1 < side.size() ? side[at + 1]->offset()
                                        : (info.left ? margins.left() : margins.right());
    const int width = std::max(0, to - from);
    const QRect band = info.left ? QRect(r.left() - from - width, r.top(), width, r.height())
                                 : QRect(r.right() + 1 + from, r.top(), width, r.height());
    info.rect = QRect(canvas_->mapTo(this, band.topLeft()), band.size());
    out.push_back(info);
  }
  return out;
}

// Brings the lines and numbered flags into agreement with cursors_. They are made on first use and
// later only moved or hidden, so dragging a cursor creates nothing new; after a Rebuild the
// pointers are null and they are made again.
void SignalPlot::PlaceCursors() {
  for (StripView& view : views_)
    for (int k = 0; k < kCursors; ++k) {
      QCPItemStraightLine*& line = view.cursors[static_cast<std::size_t>(k)];
      const std::optional<double>& key = cursors_[static_cast<std::size_t>(k)];
      if (!key) {
        if (line != nullptr) line->setVisible(false);
        continue;
      }
      if (line == nullptr) {
        line = new QCPItemStraightLine(canvas_);
        line->setClipAxisRect(view.rect);
        for (QCPItemPosition* p : {line->point1, line->point2})
          p->setAxes(view.rect->axis(QCPAxis::atBottom), view.rect->axis(QCPAxis::atLeft));
        line->setPen(QPen(kCursorColours[k], 1));
        line->setLayer(QString::fromLatin1(kCursorLayer));
      }
      line->setVisible(true);
      line->point1->setCoords(*key, 0);
      line->point2->setCoords(*key, 1);
    }
  if (!views_.empty())
    for (int k = 0; k < kCursors; ++k) {
      QCPItemText*& flag = cursorFlags_[static_cast<std::size_t>(k)];
      const std::optional<double>& key = cursors_[static_cast<std::size_t>(k)];
      if (!key) {
        if (flag != nullptr) flag->setVisible(false);
        continue;
      }
      if (flag == nullptr) {
        // Only the topmost strip on screen carries the flags. Rebuild forgets them because another
        // strip may be on top afterwards.
        QCPAxisRect* top = views_.front().rect;
        flag = new QCPItemText(canvas_);
        flag->setClipAxisRect(top);
        flag->position->setAxes(top->axis(QCPAxis::atBottom), top->axis(QCPAxis::atLeft));
        // The height is a fraction of the rect, 0 being its top edge, so the flag stays there
        // while the values zoom; across it still follows time.
        flag->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        flag->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
        flag->setText(QString::number(k + 1));
        flag->setColor(Qt::white);
        flag->setBrush(QBrush(kCursorColours[k]));
        flag->setPadding(QMargins(3, 0, 3, 0));
        flag->setLayer(QString::fromLatin1(kCursorLayer));
      }
      flag->setVisible(true);
      flag->position->setCoords(*key, 0);
    }
  Replot();
}

// Queued, so several changes within one event are painted once; RedrawNow is for callers that need
// the picture at once.
void SignalPlot::Replot() { canvas_->replot(QCustomPlot::rpQueuedReplot); }

void SignalPlot::RedrawNow() { canvas_->replot(QCustomPlot::rpImmediateRefresh); }

std::size_t SignalPlot::LastPaintVisits() const {
  std::size_t visits = 0;
  for (const StripView& view : views_)
    for (const PyramidGraph* graph : view.graphs) visits += graph->LastVisits();
  return visits;
}

void SignalPlot::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The height decides how many strips fit and how tall they are, so new ranges would not be
  // enough.
  Rebuild();
}

// --- the view --------------------------------------------------------------

void SignalPlot::SetTimeView(double from, double to) {
  // Changes of the time view by zoom, pan, keys and band end here, so its limits need keeping only
  // once: the range is put in order, kept to a least span and held within the recording.
  const KeyRange whole = WholeTime();
  if (from > to) std::swap(from, to);
  // A recording shorter than four steps sets its own length as the least span: three samples 1 ms
  // apart allow 2 ms, not 4.
  const double minSpan = std::min(kMinSamplesInView * clock_.Step(), whole.to - whole.from);
  if (to - from < minSpan) {
    const double centre = (from + to) / 2;
    from = centre - minSpan / 2;
    to = centre + minSpan / 2;
  }
  const double span = std::min(to - from, whole.to - whole.from);
  // Slides the range back inside without narrowing it: 8 to 12 on a recording of 0 to 10 becomes 6
  // to 10.
  from = std::clamp(from, whole.from, whole.to - span);
  view_ = {from, from + span};
  ApplyView();
  ChangedView();
}

// A factor below 1 zooms in. The centre keeps its place on screen: view 0 to 10, centre 2 and
// factor 0.5 give 1 to 6, with 2 still a fifth of the way along.
void SignalPlot::ZoomTime(double factor, std::optional<double> centre) {
  const double c = centre.value_or((view_.from + view_.to) / 2);
  SetTimeView(c - (c - view_.from) * factor, c + (view_.to - c) * factor);
}

void SignalPlot::PanTime(double fraction) {
  const double shift = (view_.to - view_.from) * fraction;
  SetTimeView(view_.from + shift, view_.to + shift);
}

void SignalPlot::GoToStart() { SetTimeView(WholeTime().from, WholeTime().from + (view_.to - view_.from)); }

void SignalPlot::GoToEnd() { SetTimeView(WholeTime().to - (view_.to - view_.from), WholeTime().to); }

// Puts the trigger in the middle at the current span, except near an end, where SetTimeView slides
// the view back. False without a trigger, and Key then leaves the T key unhandled.
bool SignalPlot::GoToTrigger() {
  if (!time_.trigger) return false;
  const double half = (view_.to - view_.from) / 2;
  SetTimeView(*time_.trigger - half, *time_.trigger + half);
  return true;
}

void SignalPlot::Fit() {
  // Before SetTimeView, which refits the values and would still find the old ranges.
  manualValues_.clear();
  SetTimeView(WholeTime().from, WholeTime().to);
}

void SignalPlot::HideSteadyDigital() {
  EditLayout([this](StripLayout& layout) {
    bool changed = false;
    for (const PlotSignal& s : signals_) {
      if (!s.digital || !s.raw || !layout.Visible(s.id)) continue;
      // Judged over the whole recording and not the visible part; a signal without any values
      // counts as steady.
      const hostsession::MinMaxPyramid::Range whole = s.raw->Whole();
      // SetVisible stands first on purpose: with `changed` first, the || would skip the call for
      // each signal after the first one hidden.
      if (whole.empty || whole.min == whole.max) changed = layout.SetVisible(s.id, false) || changed;
    }
    return changed;
  });
}

void SignalPlot::ShowEverySignal() {
  EditLayout([this](StripLayout& layout) {
    bool changed = false;
    for (const PlotSignal& s : signals_)
      if (!layout.Visible(s.id)) changed = layout.SetVisible(s.id, true) || changed;
    return changed;
  });
}

void SignalPlot::SetAutoscale(bool on) {
  autoscale_ = on;
  ApplyView();
  ChangedView();
}

void SignalPlot::ChangedView() {
  if (onViewChanged) onViewChanged();
}

// The range of the strip's first axis. For a strip off screen it is the range set by hand, or a
// default KeyRange if there is none.
KeyRange SignalPlot::ValueView(std::size_t strip) const {
  for (const StripView& view : views_)
    if (view.strip == strip) {
      const QCPRange r = view.rect->axis(QCPAxis::atLeft)->range();
      return {r.lower, r.upper};
    }
  const auto manual = strip < layout_.Strips().size() ? manualValues_.find(StripKey(strip)) : manualValues_.end();
  return manual != manualValues_.end() ? manual->second : KeyRange{};
}

void SignalPlot::SetValueView(std::size_t strip, double from, double to) {
  if (strip >= layout_.Strips().size() || IsDigitalStrip(strip) || !(to != from)) return;
  if (from > to) std::swap(from, to);
  manualValues_[StripKey(strip)] = {from, to};
  ApplyView();
  ChangedView();
}

void SignalPlot::ZoomValue(std::size_t strip, double factor, std::optional<int> aroundY) {
  // A strip off screen has no axes to ask, so the stored range of its first axis is zoomed about
  // its middle.
  if (ViewOf(strip) == nullptr) {
    const KeyRange r = ValueView(strip);
    const double c = (r.from + r.to) / 2, half = (r.to - r.from) / 2 * factor;
    SetValueView(strip, c - half, c + half);
    return;
  }
  const std::optional<int> y = aroundY ? std::optional<int>(canvas_->mapFrom(this, QPoint(0, *aroundY)).y()) : std::nullopt;
  ChangeValueAxes(strip, [factor, y](KeyRange r, const QCPAxis& axis) {
    // Each axis turns the same pixel into a value of its own scale, so all curves of the strip
    // stay fixed at the pointer's height.
    const double c = y ? axis.pixelToCoord(*y) : (r.from + r.to) / 2;
    return KeyRange{c - (c - r.from) * factor, c + (r.to - c) * factor};
  });
}

void SignalPlot::PanValue(std::size_t strip, double fraction) {
  if (ViewOf(strip) == nullptr) {
    const KeyRange r = ValueView(strip);
    const double shift = (r.to - r.from) * fraction;
    SetValueView(strip, r.from + shift, r.to + shift);
    return;
  }
  ChangeValueAxes(strip, [fraction](KeyRange r, const QCPAxis&) {
    // The shift is a fraction of each axis's own span, so curves on different scales move by the
    // same distance on screen.
    const double shift = (r.to - r.from) * fraction;
    return KeyRange{r.from + shift, r.to + shift};
  });
}

void SignalPlot::ScrollStrips(int delta) {
  const auto shown = static_cast<int>(layout_.ShownStrips().size());
  const int first = std::clamp(static_cast<int>(firstShown_) + delta, 0, std::max(0, shown - 1));
  if (static_cast<std::size_t>(first) == firstShown_) return;
  firstShown_ = static_cast<std::size_t>(first);
  Rebuild();
}

// --- cursors ---------------------------------------------------------------

void SignalPlot::SetCursor(int which, double key) {
  if (which < 0 || which >= kCursors) return;
  if (clock_.Count() == 0) return;
  // Cursors stand on samples of the window's own clock, so the values read there are recorded
  // ones.
  cursors_[static_cast<std::size_t>(which)] = clock_.KeyOf(clock_.Nearest(key));
  PlaceCursors();
  if (onCursorsChanged) onCursorsChanged();
}

void SignalPlot::ClearCursors() {
  cursors_ = {};
  PlaceCursors();
  if (onCursorsChanged) onCursorsChanged();
}

std::optional<double> SignalPlot::CursorKey(int which) const {
  if (which < 0 || which >= kCursors) return std::nullopt;
  return cursors_[static_cast<std::size_t>(which)];
}

std::optional<std::size_t> SignalPlot::SampleAt(double key) const {
  if (clock_.Count() == 0) return std::nullopt;
  // Half a sample beyond the first and the last still reads them.
  if (key < clock_.First() - clock_.Step() / 2 || key > clock_.Last() + clock_.Step() / 2) return std::nullopt;
  return clock_.Nearest(key);
}

// A signal with its own clock is looked up by that, so one key may mean different sample numbers
// for a foreign signal and an own one. The half step at the ends is that of the same clock: with 1
// ms steps and the last sample at 100 ms, 100.4 ms reads it and 100.6 ms reads nothing.
std::optional<std::size_t> SignalPlot::SampleAt(std::uint32_t id, double key) const {
  const PlotSignal* s = Find(id);
  if (s == nullptr || !s->clock) return SampleAt(key);
  const SampleClock& clock = *s->clock;
  if (clock.Count() == 0 || key < clock.First() - clock.Step() / 2 || key > clock.Last() + clock.Step() / 2)
    return std::nullopt;
  return clock.Nearest(key);
}

double SignalPlot::KeyOfSample(std::size_t sample) const { return clock_.KeyOf(sample); }

std::optional<double> SignalPlot::ValueAt(std::uint32_t id, double key) const {
  const PlotSignal* s = Find(id);
  if (s == nullptr || !s->raw || s->raw->Size() == 0) return std::nullopt;
  const std::optional<std::size_t> at = SampleAt(id, key);
  // The clock may count more samples than this signal has.
  if (!at || *at >= s->raw->Size()) return std::nullopt;
  const std::size_t i = *at;
  const double raw = s->raw->Sample(i);
  // Any non-zero sample of a digital signal reads as 1 and its factor is not applied; a missing
  // one stays NaN and does not turn into 1.
  if (s->digital) return std::isnan(raw) ? raw : (raw != 0 ? 1.0 : 0.0);
  return raw * s->factor;
}

// --- geometry --------------------------------------------------------------

int SignalPlot::StripAt(QPoint point) const {
  const QPoint at = canvas_->mapFrom(this, point);
  for (const StripView& view : views_)
    if (at.y() >= view.rect->outerRect().top() && at.y() <= view.rect->outerRect().bottom() &&
        at.x() >= view.rect->outerRect().left() && at.x() <= view.rect->outerRect().right())
      return static_cast<int>(view.strip);
  return -1;
}

// Also works above and beside the axis, as only x matters. XOf is the reverse, rounded to whole
// pixels.
double SignalPlot::KeyAt(int x) const {
  if (timeRect_ == nullptr) return 0;
  return timeRect_->axis(QCPAxis::atBottom)->pixelToCoord(canvas_->mapFrom(this, QPoint(x, 0)).x());
}

int SignalPlot::XOf(double key) const {
  if (timeRect_ == nullptr) return 0;
  const double x = timeRect_->axis(QCPAxis::atBottom)->coordToPixel(key);
  return canvas_->mapTo(this, QPoint(static_cast<int>(std::lround(x)), 0)).x();
}

QString SignalPlot::HoverText(QPoint point) const {
  const int strip = StripAt(point);
  if (strip < 0) return {};
  const double key = KeyAt(point.x());
  const KeyRange whole = WholeTime();
  if (key < whole.from || key > whole.to || clock_.Count() == 0) return {};
  // The text shows the nearest sample's time and the values there, not the exact time under the
  // pointer.
  const double snapped = clock_.KeyOf(clock_.Nearest(key));
  QStringList lines{KeyText(snapped, time_.frequency > 0)};
  for (std::uint32_t id : layout_.Strips()[static_cast<std::size_t>(strip)]) {
    const PlotSignal* s = Find(id);
    const std::optional<double> value = ValueAt(id, snapped);
    if (s == nullptr || !value || !layout_.Visible(id)) continue;
    lines.append(s->shortName + QStringLiteral(" = ") + NumberText(*value) +
                 (s->unit.trimmed().isEmpty() ? QString() : QChar(' ') + s->unit.trimmed()));
  }
  return lines.join(QChar('\n'));
}

// When both cursors are within reach the first one is taken.
int SignalPlot::CursorNear(int x) const {
  for (int k = 0; k < kCursors; ++k)
    if (cursors_[static_cast<std::size_t>(k)] && std::abs(XOf(*cursors_[static_cast<std::size_t>(k)]) - x) <= kCursorGrip)
      return k;
  return -1;
}

QWidget& SignalPlot::Canvas() const { return *canvas_; }

std::vector<QRect> SignalPlot::StripRects() const {
  std::vector<QRect> rects;
  for (const StripView& view : views_)
    rects.emplace_back(canvas_->mapTo(this, view.rect->rect().topLeft()), view.rect->rect().size());
  return rects;
}

QRect SignalPlot::TimeAxisRect() const {
  if (timeRect_ == nullptr) return {};
  return {canvas_->mapTo(this, timeRect_->outerRect().topLeft()), timeRect_->outerRect().size()};
}

std::size_t SignalPlot::CurvesIn(std::size_t onScreenIndex) const {
  return onScreenIndex < views_.size() ? views_[onScreenIndex].graphs.size() : 0;
}

QString SignalPlot::TimeAxisTitle() const {
  return timeRect_ != nullptr ? timeRect_->axis(QCPAxis::atBottom)->label() : QString();
}

std::vector<std::pair<QString, QRect>> SignalPlot::TimeTickLabels() const {
  std::vector<std::pair<QString, QRect>> labels;
  if (timeRect_ == nullptr) return labels;
  const QCPAxis* axis = timeRect_->axis(QCPAxis::atBottom);
  const QFontMetrics fm(axis->tickLabelFont());
  const QVector<double> ticks = axis->tickVector();
  const QVector<QString> texts = axis->tickVectorLabels();
  const int top = timeRect_->rect().bottom() + axis->tickLengthOut() + axis->tickLabelPadding();
  // The places are worked out from the font and the axis's paddings, as the plot gives out only
  // tick positions and texts.
  for (int i = 0; i < ticks.size() && i < texts.size(); ++i) {
    const double x = axis->coordToPixel(ticks[i]);
    // Ticks just outside the axis are not drawn.
    if (x < timeRect_->left() - 1 || x > timeRect_->right() + 1) continue;
    const int w = fm.horizontalAdvance(texts[i]);
    const QRect r(static_cast<int>(std::lround(x - w / 2.0)), top, w, fm.height());
    labels.emplace_back(texts[i], QRect(canvas_->mapTo(this, r.topLeft()), r.size()));
  }
  return labels;
}

std::vector<std::pair<QString, QRect>> SignalPlot::LaneLabels(std::size_t onScreenIndex) const {
  std::vector<std::pair<QString, QRect>> labels;
  if (onScreenIndex >= views_.size() || !views_[onScreenIndex].digital) return labels;
  const QCPAxisRect* rect = views_[onScreenIndex].rect;
  const QCPAxis* axis = rect->axis(QCPAxis::atLeft);
  const QFontMetrics fm(axis->tickLabelFont());
  const QVector<double> ticks = axis->tickVector();
  const QVector<QString> texts = axis->tickVectorLabels();
  const int right = rect->left() - axis->tickLengthOut() - axis->tickLabelPadding();
  // Backwards, because the ticks rise from the bottom lane: the list then starts with the top one,
  // in the order of the signals.
  for (int i = static_cast<int>(ticks.size()) - 1; i >= 0; --i) {
    if (i >= texts.size()) continue;
    const double y = axis->coordToPixel(ticks[i]);
    const int w = fm.horizontalAdvance(texts[i]);
    const QRect r(right - w, static_cast<int>(std::lround(y - fm.height() / 2.0)), w, fm.height());
    labels.emplace_back(texts[i], QRect(canvas_->mapTo(this, r.topLeft()), r.size()));
  }
  return labels;
}

// The y of the low and the high level of a lane, in canvas pixels. Lanes count from 0 at the
// bottom, the reverse of the signals' order.
std::pair<int, int> SignalPlot::LaneLevels(std::size_t onScreenIndex, int lane) const {
  if (onScreenIndex >= views_.size()) return {0, 0};
  const QCPAxis* axis = views_[onScreenIndex].rect->axis(QCPAxis::atLeft);
  return {static_cast<int>(std::lround(axis->coordToPixel(lane + PyramidGraph::kLaneLow))),
          static_cast<int>(std::lround(axis->coordToPixel(lane + PyramidGraph::kLaneHigh)))};
}

// --- export ----------------------------------------------------------------

bool SignalPlot::PaintPage(QPaintDevice& device, const QRect& page, const QStringList& header,
                           const QStringList& readout) {
  QCPPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  const int line = QFontMetrics(painter.font(), &device).lineSpacing();
  int y = page.top();
  for (const QString& text : header) {
    painter.drawText(QRect(page.left(), y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, text);
    y += line;
  }
  y += line / 2;
  // The readout in as many columns as keep it to about eight lines.
  const int count = static_cast<int>(readout.size());
  // 20 lines give (20 + 7) / 8 = 3 columns and then (20 + 2) / 3 = 7 rows. Above 32 lines the
  // columns stop at four and the rows grow: 40 lines make 10 rows.
  const int columns = std::clamp((count + 7) / 8, 1, 4);
  const int rows = (count + columns - 1) / columns;
  // The picture gets what the readout rows and one spare line leave, and at least one line's
  // height on a very small page.
  const QRect area(page.left(), y, page.width(), std::max(line, page.bottom() - y - rows * line - line));
  const QSize size = canvas_->size();
  if (size.width() > 0 && size.height() > 0) {
    // The smaller ratio keeps the proportions and fits both ways. The canvas is painted at its
    // screen size under this scale, so strips and labels are arranged as on screen.
    const double scale = std::min(static_cast<double>(area.width()) / size.width(),
                                  static_cast<double>(area.height()) / size.height());
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    canvas_->toPainter(&painter, size.width(), size.height());
    painter.restore();
    y += static_cast<int>(size.height() * scale) + line / 2;
  }
  const int column = page.width() / columns;
  // Fills column by column: with 7 rows, item 9 stands in the second column, third row. An empty
  // readout makes rows 0, but then the loop body with its division does not run.
  for (int i = 0; i < count; ++i)
    painter.drawText(QRect(page.left() + i / rows * column, y + i % rows * line, column, line),
                     Qt::AlignLeft | Qt::AlignVCenter, readout[i]);
  return painter.end();
}

// The suffix, in any case, chooses the format; another one is refused before anything is written.
// `error` may be null.
bool SignalPlot::SavePicture(const QString& path, QString* error) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  bool ok = false;
  if (suffix == QStringLiteral("svg")) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(canvas_->size());
    svg.setViewBox(QRect(QPoint(0, 0), canvas_->size()));
    svg.setTitle(QString::fromUtf8("Сигналы"));
    QCPPainter painter;
    ok = painter.begin(&svg);
    if (ok) {
      canvas_->toPainter(&painter, canvas_->width(), canvas_->height());
      ok = painter.end();
    }
    // A missing or empty file counts as a failure even when the painter reported none.
    ok = ok && QFileInfo(path).size() > 0;
  } else if (suffix == QStringLiteral("png")) {
    ok = canvas_->savePng(path, canvas_->width(), canvas_->height());
  } else {
    if (error != nullptr) *error = QString::fromUtf8("рисунок сохраняется в формате PNG или SVG");
    return false;
  }
  if (!ok && error != nullptr) *error = QString::fromUtf8("файл не записан");
  return ok;
}

// --- the user's part -------------------------------------------------------

bool SignalPlot::eventFilter(QObject* watched, QEvent* event) {
  if (watched != canvas_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: return MousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: return MouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: return MouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
      // The release that follows a double click finds no drag under way and does nothing. The
      // first click of the pair has already set a cursor.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Fit();
      return true;
    case QEvent::Wheel: return Wheel(static_cast<QWheelEvent*>(event));
    case QEvent::KeyPress: return Key(static_cast<QKeyEvent*>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (drag->mimeData()->hasFormat(QString::fromLatin1(kSignalMime)) &&
          StripAt(canvas_->mapTo(this, drag->position().toPoint())) >= 0) {
        drag->acceptProposedAction();
        return true;
      }
      drag->ignore();
      return event->type() == QEvent::DragMove;
    }
    case QEvent::Drop: return Drop(static_cast<QDropEvent*>(event));
    default: return QWidget::eventFilter(watched, event);
  }
}

bool SignalPlot::MousePress(QMouseEvent* event) {
  canvas_->setFocus(Qt::MouseFocusReason);
  const QPoint at = canvas_->mapTo(this, event->position().toPoint());
  // The state at the press is kept, and MouseMove reckons from it. Nothing moves yet: the gesture
  // stays Pending until the pointer travels further than kClickSlop or the button is released.
  pressAt_ = at;
  pressView_ = view_;
  pressStrip_ = StripAt(at);
  pressValues_ = pressStrip_ >= 0 ? ValueView(static_cast<std::size_t>(pressStrip_)) : KeyRange{};
  pressAxes_.clear();
  if (const StripView* view = pressStrip_ >= 0 ? ViewOf(static_cast<std::size_t>(pressStrip_)) : nullptr)
    for (std::size_t k = 0; k < view->axes.size(); ++k)
      if (k == 0 || view->axes[k] != view->axes[k - 1])
        pressAxes_.push_back({view->axes[k]->range().lower, view->axes[k]->range().upper});
  dragButton_ = event->button();
  // Only the left button can grab a cursor line.
  dragCursor_ = event->button() == Qt::LeftButton ? CursorNear(at.x()) : -1;
  drag_ = dragCursor_ >= 0 ? Drag::Cursor : Drag::Pending;
  if (event->button() == Qt::MiddleButton) drag_ = Drag::Pan;
  return true;
}

bool SignalPlot::MouseMove(QMouseEvent* event) {
  const QPoint at = canvas_->mapTo(this, event->position().toPoint());
  if (drag_ == Drag::None) {
    canvas_->setCursor(CursorNear(at.x()) >= 0 ? Qt::SizeHorCursor : Qt::CrossCursor);
    const QString text = HoverText(at);
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(event->globalPosition().toPoint() + QPoint(14, 10), text, canvas_);
    return true;
  }
  // A right-button or Ctrl drag draws a zoom band, any other pans. The choice is made once, so
  // pressing or releasing Ctrl later in the drag does not change it.
  if (drag_ == Drag::Pending && (at - pressAt_).manhattanLength() > kClickSlop) {
    const bool band = dragButton_ == Qt::RightButton || (event->modifiers() & Qt::ControlModifier) != 0;
    drag_ = band ? Drag::Band : Drag::Pan;
  }
  switch (drag_) {
    case Drag::Cursor: SetCursor(dragCursor_, KeyAt(at.x())); break;
    case Drag::Pan: {
      // Measured from the press and not from the last move, so rounding does not build up and
      // moving back restores the view. With 2 s over 1000 pixels, dragging 100 pixels to the left
      // shows a time 0.2 s later.
      const double perPixel = (pressView_.to - pressView_.from) / std::max(1, timeRect_ ? timeRect_->width() : 1);
      const double shift = (pressAt_.x() - at.x()) * perPixel;
      SetTimeView(pressView_.from + shift, pressView_.to + shift);
      // Values follow the pointer only in a strip whose range was set by hand; otherwise a
      // slightly slanting drag would end its automatic fit.
      if (pressStrip_ >= 0 && manualValues_.contains(StripKey(static_cast<std::size_t>(pressStrip_))))
        if (const StripView* view = ViewOf(static_cast<std::size_t>(pressStrip_))) {
          // Every axis of the strip by the same number of pixels, from where it was pressed.
          const int rows = std::max(1, view->rect->height());
          const double pixels = at.y() - pressAt_.y();
          std::size_t k = 0;
          ChangeValueAxes(view->strip, [&](KeyRange r, const QCPAxis&) {
            // pressAxes_ was filled in the order in which ChangeValueAxes visits the axes, so a
            // plain counter pairs them.
            const KeyRange from = k < pressAxes_.size() ? pressAxes_[k] : r;
            ++k;
            // y grows downwards, so dragging down raises the range and the curve goes down with
            // the pointer.
            const double lift = pixels * (from.to - from.from) / rows;
            return KeyRange{from.from + lift, from.to + lift};
          });
        }
      break;
    }
    case Drag::Band:
      band_->setGeometry(QRect(canvas_->mapFrom(this, pressAt_), canvas_->mapFrom(this, at)).normalized());
      band_->show();
      break;
    default: break;
  }
  return true;
}

bool SignalPlot::MouseRelease(QMouseEvent* event) {
  const QPoint at = canvas_->mapTo(this, event->position().toPoint());
  // Still Pending means a click: the left button sets the first cursor, the right one the second.
  if (drag_ == Drag::Pending) {
    if (dragButton_ == Qt::LeftButton) SetCursor(0, KeyAt(at.x()));
    if (dragButton_ == Qt::RightButton) SetCursor(1, KeyAt(at.x()));
  } else if (drag_ == Drag::Band) {
    band_->hide();
    ZoomToBand(QRect(pressAt_, at).normalized());
  }
  drag_ = Drag::None;
  dragCursor_ = -1;
  return true;
}

void SignalPlot::ZoomToBand(const QRect& band) {
  // Each direction has its own threshold, so a flat band zooms only time and a tall, narrow one
  // only values.
  if (band.width() >= kClickSlop) SetTimeView(KeyAt(band.left()), KeyAt(band.right()));
  if (band.height() < kBandMinHeight || pressStrip_ < 0) return;
  const QRect inCanvas(canvas_->mapFrom(this, band.topLeft()), canvas_->mapFrom(this, band.bottomRight()));
  ChangeValueAxes(static_cast<std::size_t>(pressStrip_), [&](KeyRange, const QCPAxis& axis) {
    return KeyRange{axis.pixelToCoord(inCanvas.bottom()), axis.pixelToCoord(inCanvas.top())};
  });
}

bool SignalPlot::Wheel(QWheelEvent* event) {
  // Some platforms turn Alt+wheel into a horizontal wheel.
  const QPoint delta = event->angleDelta();
  // One notch is 120 units; finer wheels and touchpads give fractions, which the power below
  // accepts.
  const double steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
  if (steps == 0) return true;
  const QPoint at = canvas_->mapTo(this, event->position().toPoint());
  const Qt::KeyboardModifiers mods = event->modifiers();
  const double zoom = std::pow(kWheelZoom, steps);
  const bool ctrl = (mods & Qt::ControlModifier) != 0, shift = (mods & Qt::ShiftModifier) != 0;
  // Tested before Shift and Ctrl alone, which would otherwise catch it. This combination zooms
  // time even while the plain wheel is scrolling strips.
  if (ctrl && shift) {
    ZoomTime(zoom, KeyAt(at.x()));
  } else if (shift) {
    PanTime(-steps * kKeyPan);
  } else if (ctrl || (mods & Qt::AltModifier) != 0) {
    if (const int strip = StripAt(at); strip >= 0) ZoomValue(static_cast<std::size_t>(strip), zoom, at.y());
  } else if (onScreen_.size() < layout_.ShownStrips().size()) {
    ScrollStrips(steps > 0 ? -1 : 1);
  } else {
    ZoomTime(zoom, KeyAt(at.x()));
  }
  return true;
}

bool SignalPlot::Key(QKeyEvent* event) {
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  // The layout may have fewer strips than when the current one was chosen, so the index is limited
  // to the last.
  const std::size_t strip = std::min(currentStrip_, layout_.Strips().empty() ? 0 : layout_.Strips().size() - 1);
  auto stepCursor = [&](int direction) {
    const int which = shift ? 1 : 0;
    // Shift chooses the second cursor. One that is not set yet starts from the middle of the view
    // and appears a sample beside it.
    const std::size_t at = clock_.Nearest(cursors_[static_cast<std::size_t>(which)].value_or((view_.from + view_.to) / 2));
    // At the first or last sample the step does nothing, and `at - 1` cannot wrap below zero.
    if ((direction < 0 && at == 0) || (direction > 0 && at + 1 >= clock_.Count())) return;
    SetCursor(which, clock_.KeyOf(direction < 0 ? at - 1 : at + 1));
  };
  switch (event->key()) {
    case Qt::Key_Left:
      if (ctrl) stepCursor(-1); else PanTime(-kKeyPan);
      return true;
    case Qt::Key_Right:
      if (ctrl) stepCursor(1); else PanTime(kKeyPan);
      return true;
    case Qt::Key_Home: GoToStart(); return true;
    case Qt::Key_End: GoToEnd(); return true;
    case Qt::Key_T: return GoToTrigger();
    case Qt::Key_Plus:
    case Qt::Key_Equal: ZoomTime(0.5); return true;
    case Qt::Key_Minus: ZoomTime(2.0); return true;
    case Qt::Key_Up:
      if (ctrl) ZoomValue(strip, kWheelZoom); else PanValue(strip, kKeyPan);
      return true;
    case Qt::Key_Down:
      if (ctrl) ZoomValue(strip, 1 / kWheelZoom); else PanValue(strip, -kKeyPan);
      return true;
    case Qt::Key_PageUp: ScrollStrips(-std::max<int>(1, static_cast<int>(onScreen_.size()))); return true;
    case Qt::Key_PageDown: ScrollStrips(std::max<int>(1, static_cast<int>(onScreen_.size()))); return true;
    // Keys not used here go on to the canvas.
    default: return false;
  }
}

// The dragged data is a signal id as decimal text. An id known to the layout is overlaid on the
// strip under the pointer; another is asked for through findSignal and added as a foreign signal.
// Text that is no number, a drop outside the strips or a refusal by AddForeign leaves the event
// ignored.
bool SignalPlot::Drop(QDropEvent* event) {
  const int strip = StripAt(canvas_->mapTo(this, event->position().toPoint()));
  bool ok = false;
  const std::uint32_t id = QString::fromLatin1(event->mimeData()->data(QString::fromLatin1(kSignalMime))).toUInt(&ok);
  if (!ok || strip < 0) {
    event->ignore();
    return false;
  }
  // A signal of another window: drawn here, aligned in time.
  if (!layout_.Contains(id)) {
    const std::optional<ForeignSignal> foreign = findSignal ? findSignal(id) : std::nullopt;
    if (!foreign || !AddForeign(*foreign, static_cast<std::size_t>(strip))) {
      event->ignore();
      return false;
    }
    event->acceptProposedAction();
    return true;
  }
  EditLayout([&](StripLayout& layout) { return layout.Overlay(id, static_cast<std::size_t>(strip)); });
  event->acceptProposedAction();
  return true;
}

}  // namespace hostgui
