// The signal list of a process window.
#include "host/gui/SignalList.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include "host/gui/CycleMeasure.h"
#include "host/gui/SignalPlot.h"
#include "host/gui/UnitText.h"

namespace hostgui {

namespace {

// The signal's id is kept under this role in the name column; it ties a row to the plot.
constexpr int kIdRole = Qt::UserRole;

QIcon Swatch(const QColor& colour) {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(90, 90, 90));
  painter.setBrush(colour);
  painter.drawRect(0, 0, 11, 11);
  return QIcon(pixmap);
}

// Gives 0 for no item, and the methods below take 0 to mean "no signal".
std::uint32_t IdOf(const QTreeWidgetItem* item) {
  return item != nullptr ? item->data(SignalList::kName, kIdRole).toUInt() : 0;
}

}  // namespace

SignalList::SignalList(SignalPlot& plot, QWidget* parent) : QTreeWidget(parent), plot_(plot) {
  setObjectName(QStringLiteral("SignalList"));
  setColumnCount(kColumnCount);
  setHeaderLabels({QString::fromUtf8("Сигнал"), QString::fromUtf8("Наименование"), QString::fromUtf8("Ед."),
                   QString::fromUtf8("Курсор 1"), QString::fromUtf8("Курсор 2"), QString::fromUtf8("2 − 1"),
                   QString::fromUtf8("Действ. 1"), QString::fromUtf8("Основная 1"), QString::fromUtf8("Действ. 2"),
                   QString::fromUtf8("Основная 2")});
  // The measured columns come in pairs, one pair for each cursor, hence the step of 2: for k = 1
  // the offsets lead to the RMS and phasor columns of cursor 2.
  for (int k = 0; k < SignalPlot::kCursors; ++k) {
    headerItem()->setToolTip(kRms1 + 2 * k,
                             QString::fromUtf8("Действующее значение за период сети, кончающийся у курсора %1").arg(k + 1));
    headerItem()->setToolTip(kPhasor1 + 2 * k,
                             QString::fromUtf8("Основная гармоника (действующее значение и угол от опорного сигнала) "
                                               "за период сети, кончающийся у курсора %1").arg(k + 1));
  }
  setRootIsDecorated(false);
  setIndentation(10);
  setUniformRowHeights(true);
  setAlternatingRowColors(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  setColumnWidth(kName, 104);
  setColumnWidth(kLongName, 108);
  setColumnWidth(kUnit, 34);
  for (int c = kCursor1; c <= kDifference; ++c) setColumnWidth(c, 64);
  // An even distance from kRms1 is an RMS column, an odd one a phasor column, which needs room for
  // the angle as well.
  for (int c = kRms1; c < kColumnCount; ++c) setColumnWidth(c, (c - kRms1) % 2 == 0 ? 76 : 136);
  // Qt sends itemChanged for changes made by code as well as by the user; Checked tells them apart
  // by rebuilding_.
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) { Checked(item, column); });
  // Selecting a row makes its strip the plot's current one. While the rows are being rebuilt the
  // current item changes on its own, and that must not reach the plot.
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (rebuilding_ || item == nullptr) return;
    const int strip = plot_.Layout().StripOf(IdOf(item));
    if (strip >= 0) plot_.SetCurrentStrip(static_cast<std::size_t>(strip));
  });
}

// The row belongs to no tree yet; the caller has to insert it, which passes the ownership on. The
// id is stored first because FillRow finds the signal by it.
QTreeWidgetItem* SignalList::MakeRow(std::uint32_t id) {
  auto* item = new QTreeWidgetItem;
  item->setData(kName, kIdRole, id);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled |
                 Qt::ItemIsDropEnabled);
  for (int c = kCursor1; c < kColumnCount; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  FillRow(*item);
  return item;
}

// Serves both new rows and rows refreshed in place. If the plot does not know the id, the row
// keeps what it shows.
void SignalList::FillRow(QTreeWidgetItem& item) {
  const std::uint32_t id = IdOf(&item);
  const PlotSignal* s = plot_.Find(id);
  if (s == nullptr) return;
  item.setText(kName, s->shortName);
  item.setIcon(kName, Swatch(s->colour));
  const QString longName = s->source.isEmpty() ? s->longName : s->longName + QString::fromUtf8(" — ") + s->source;
  item.setText(kLongName, longName);
  item.setToolTip(kLongName, longName);
  item.setText(kUnit, s->unit);
  const Qt::CheckState check = plot_.Layout().Visible(id) ? Qt::Checked : Qt::Unchecked;
  // A new item has no check state at all, yet checkState() reports it as unchecked. Without the
  // isNull test a hidden signal's new row would compare equal and never get its check box.
  // Otherwise the state is written only when it differs.
  if (item.data(kName, Qt::CheckStateRole).isNull() || item.checkState(kName) != check)
    item.setCheckState(kName, check);
  QString tip = s->shortName + QStringLiteral(" — ") + s->longName;
  if (s->created) tip += QString::fromUtf8("\nвычисленный сигнал (Delete — удалить)");
  if (s->digital) tip += QString::fromUtf8("\nдискретный сигнал");
  item.setToolTip(kName, tip);
}

// Tells whether the rows still mirror the strips: the first signal of a strip is a top-level row,
// and the others are its children in order. Strips {3, 5} and {4} need row 3 with child 5, then
// row 4. Any other count, order or nesting gives false, and Rebuild then makes the rows anew.
bool SignalList::RowsFollowLayout() const {
  const auto& strips = plot_.Layout().Strips();
  if (topLevelItemCount() != static_cast<int>(strips.size())) return false;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const QTreeWidgetItem* head = topLevelItem(i);
    const StripLayout::Strip& strip = strips[static_cast<std::size_t>(i)];
    // The child count is checked before the loop below, so the index k + 1 stays within the strip.
    if (IdOf(head) != strip.front() || head->childCount() != static_cast<int>(strip.size()) - 1) return false;
    for (int k = 0; k < head->childCount(); ++k)
      if (IdOf(head->child(k)) != strip[static_cast<std::size_t>(k) + 1]) return false;
  }
  return true;
}

void SignalList::Rebuild() {
  // Held while rows are written, so that the handlers connected in the constructor do not take the
  // changes for the user's and edit the layout in turn.
  rebuilding_ = true;
  // Where the strips kept their signals (a signal shown or hidden), the rows
  // are refreshed where they stand: the change may come from a row's own
  // check box, whose item Qt still uses after telling us.
  if (RowsFollowLayout()) {
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) FillRow(**it);
    rebuilding_ = false;
    UpdateReadout();
    return;
  }
  // Remembered as an id, not as an item, because clear() deletes the items.
  const std::uint32_t current = CurrentSignal();
  clear();
  for (const StripLayout::Strip& strip : plot_.Layout().Strips()) {
    QTreeWidgetItem* head = MakeRow(strip.front());
    addTopLevelItem(head);
    for (std::size_t k = 1; k < strip.size(); ++k) head->addChild(MakeRow(strip[k]));
    head->setExpanded(true);
  }
  // Cleared before the selection is restored, so that the restored row also sets the plot's
  // current strip.
  rebuilding_ = false;
  if (current != 0) SetCurrentSignal(current);
  UpdateReadout();
}

void SignalList::UpdateReadout() {
  const std::optional<double> a = plot_.CursorKey(0), b = plot_.CursorKey(1);
  // The former value is put back at the end rather than false, so a caller that already had the
  // flag set keeps it.
  const bool was = rebuilding_;
  rebuilding_ = true;
  for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
    QTreeWidgetItem* item = *it;
    const std::uint32_t id = IdOf(item);
    const bool shown = plot_.Layout().Visible(id);
    // A value at each cursor, when there is one to read.
    double value[SignalPlot::kCursors] = {0, 0};
    bool have[SignalPlot::kCursors] = {false, false};
    for (int k = 0; k < SignalPlot::kCursors; ++k) {
      const std::optional<double> key = k == 0 ? a : b;
      // A hidden signal or a cursor that is not placed leaves the cell blank.
      if (!shown || !key) continue;
      if (const std::optional<double> v = plot_.ValueAt(id, *key)) {
        value[k] = *v;
        have[k] = true;
      }
    }
    item->setText(kCursor1, have[0] ? NumberText(value[0]) : QString());
    item->setText(kCursor2, have[1] ? NumberText(value[1]) : QString());
    item->setText(kDifference, have[0] && have[1] ? NumberText(value[1] - value[0]) : QString());
    // Passing no key for a hidden signal also wipes measurements left from when it was shown.
    for (int k = 0; k < SignalPlot::kCursors; ++k) FillMeasurements(*item, k, shown ? (k == 0 ? a : b) : std::nullopt);
  }
  rebuilding_ = was;
}

namespace {

// Takes a cycle measurement at the cursor's sample, or returns a default CycleValues when the
// signal is unknown, digital or without samples, the cursor hits no sample, or a frequency is
// missing. The negated comparisons turn away NaN along with zero and negative values.
CycleValues Measure(const SignalPlot& plot, std::uint32_t id, double key, double lineFrequency) {
  const PlotSignal* s = plot.Find(id);
  const std::optional<std::size_t> at = plot.SampleAt(id, key);
  if (s == nullptr || s->digital || !s->raw || !at || !(lineFrequency > 0) || !(plot.Time().frequency > 0))
    return {};
  // The third argument is the length of a line period in samples, which need not be whole: 1000 Hz
  // sampling at 50 Hz gives 20, at 60 Hz about 16.67.
  return MeasureCycle(s->raw->Samples(), *at, plot.Time().frequency / lineFrequency, s->factor);
}

}  // namespace

// Fills one cursor's pair of columns, cursor being 0 or 1. The texts start empty and are written
// at the end in every case, so a value or tooltip from an earlier cursor position does not linger.
void SignalList::FillMeasurements(QTreeWidgetItem& item, int cursor, std::optional<double> key) {
  const int rmsColumn = kRms1 + 2 * cursor, phasorColumn = kPhasor1 + 2 * cursor;
  const PlotSignal* s = plot_.Find(IdOf(&item));
  CycleValues m;
  if (key && s != nullptr) m = Measure(plot_, s->id, *key, lineFrequency_);
  QString rms, phasor, tip;
  switch (m.status) {
    case CycleValues::Status::Ok: {
      rms = QuantityText(m.rms, s->unit);
      phasor = QuantityText(m.magnitude, s->unit);
      // The reference is measured at the same cursor, so both angles belong to the same period.
      // When it has no valid measurement there or its magnitude is zero, the phasor is shown
      // without an angle.
      const CycleValues ref = reference_ != 0 ? Measure(plot_, reference_, *key, lineFrequency_) : CycleValues{};
      if (ref.status == CycleValues::Status::Ok && ref.magnitude > 0)
        phasor += QString::fromUtf8(" ∠ ") + NumberText(RelativeAngle(m.angle, ref.angle), 4) + QString::fromUtf8("°");
      break;
    }
    case CycleValues::Status::TooEarly:
      // The reason stands in both columns in place of a number, and the tooltip explains it.
      rms = phasor = QString::fromUtf8("меньше периода");
      tip = QString::fromUtf8("От начала записи до курсора меньше одного периода сети: значения нет");
      break;
    case CycleValues::Status::Gap:
      rms = phasor = QString::fromUtf8("пропуск");
      tip = QString::fromUtf8("В периоде до курсора нет части отсчётов: значения нет");
      break;
    case CycleValues::Status::NoPeriod: break;
  }
  item.setText(rmsColumn, rms);
  item.setText(phasorColumn, phasor);
  item.setToolTip(rmsColumn, tip);
  item.setToolTip(phasorColumn, tip);
}

void SignalList::SetLineFrequency(double hz) {
  // Refuses zero, negative and NaN, keeping the frequency set before; an unchanged one costs no
  // new measuring.
  if (!(hz > 0) || hz == lineFrequency_) return;
  lineFrequency_ = hz;
  UpdateReadout();
}

// An id of 0 means no reference: the phasors then show their magnitude only.
void SignalList::SetReference(std::uint32_t id) {
  if (id == reference_) return;
  reference_ = id;
  UpdateReadout();
}

// Picks the first analogue signal whose base unit is the volt, else the first analogue signal,
// else 0. With signal 2 in amperes, 3 digital and 4 in volts the answer is 4; without signal 4 it
// is 2.
std::uint32_t SignalList::DefaultReference() const {
  std::uint32_t first = 0;
  for (const PlotSignal& s : plot_.Signals()) {
    if (s.digital) continue;
    if (first == 0) first = s.id;
    const QString base = SplitUnit(s.unit).base;
    // The volt is looked for in both spellings, the Cyrillic letter and the Latin one.
    if (base == QString::fromUtf8("В") || base == QStringLiteral("V")) return s.id;
  }
  return first;
}

QTreeWidgetItem* SignalList::RowOf(std::uint32_t id) const {
  // The iterator takes only a non-const tree; the cast is for its sake, and the search changes
  // nothing.
  QTreeWidgetItemIterator it(const_cast<SignalList*>(this));
  for (; *it != nullptr; ++it)
    if (IdOf(*it) == id) return *it;
  return nullptr;
}

std::uint32_t SignalList::CurrentSignal() const { return IdOf(currentItem()); }

void SignalList::SetCurrentSignal(std::uint32_t id) {
  // An id without a row leaves the selection as it was. A change of row also moves the plot's
  // current strip, through the handler set in the constructor.
  if (QTreeWidgetItem* item = RowOf(id)) setCurrentItem(item);
}

void SignalList::Checked(QTreeWidgetItem* item, int column) {
  if (rebuilding_ || column != kName) return;
  const std::uint32_t id = IdOf(item);
  const bool visible = item->checkState(kName) == Qt::Checked;
  // Nothing to do when the layout already agrees, so a change that merely echoes the layout does
  // not start another edit.
  if (plot_.Layout().Visible(id) == visible) return;
  plot_.EditLayout([&](StripLayout& layout) { return layout.SetVisible(id, visible); });
}

// Moves the whole strip, with the signals overlaid on it, by direction: -1 is up, 1 is down. A
// signal in no strip, or a move past either end, does nothing.
void SignalList::MoveStripOf(std::uint32_t id, int direction) {
  const int strip = plot_.Layout().StripOf(id);
  if (strip < 0) return;
  // Kept signed, so that one above the first strip is -1 and is caught below rather than wrapping
  // round in size_t.
  const int to = strip + direction;
  if (to < 0 || to >= static_cast<int>(plot_.Layout().Strips().size())) return;
  plot_.EditLayout([&](StripLayout& layout) {
    return layout.MoveStrip(static_cast<std::size_t>(strip), static_cast<std::size_t>(to));
  });
  // The edit may have replaced the rows, so the selection is found again by id.
  SetCurrentSignal(id);
}

void SignalList::RequestDelete(std::uint32_t id) {
  const PlotSignal* s = plot_.Find(id);
  // Recorded signals are not deleted, only created ones. The handler is tested because calling an
  // empty std::function throws.
  if (s != nullptr && s->created && onDeleteRequested) onDeleteRequested(id);
}

QStringList SignalList::mimeTypes() const { return {QString::fromLatin1(kSignalMime)}; }

void SignalList::startDrag(Qt::DropActions) {
  // Our own drag: whatever accepts it, the list removes no row itself; the
  // layout changes and the list is rebuilt from it.
  const std::uint32_t id = CurrentSignal();
  if (id == 0) return;
  auto* mime = new QMimeData;
  // The id travels as decimal text, which dropEvent parses back.
  mime->setData(QString::fromLatin1(kSignalMime), QByteArray::number(id));
  mime->setText(currentItem()->text(kName));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void SignalList::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasFormat(QString::fromLatin1(kSignalMime))) {
    event->ignore();
    return;
  }
  // The base class works out the drop indicator, which dropEvent reads. It may also refuse the
  // position, so the acceptance has to come after it.
  QTreeWidget::dragMoveEvent(event);
  event->acceptProposedAction();
}

void SignalList::dropEvent(QDropEvent* event) {
  bool ok = false;
  const std::uint32_t id =
      QString::fromLatin1(event->mimeData()->data(QString::fromLatin1(kSignalMime))).toUInt(&ok);
  // Text that is no number, or an id this plot's layout does not hold, is turned away before
  // anything is edited.
  if (!ok || !plot_.Layout().Contains(id)) {
    event->ignore();
    return;
  }
  QTreeWidgetItem* target = itemAt(event->position().toPoint());
  const StripLayout& layout = plot_.Layout();
  // Stays -1 when the drop is on the empty area, which below means a new strip at the end.
  const int strip = target != nullptr ? layout.StripOf(IdOf(target)) : -1;
  const DropIndicatorPosition where = dropIndicatorPosition();
  // Onto a row, or beside a row that is overlaid itself: into that strip.
  const bool onto = target != nullptr && (where == OnItem || target->parent() != nullptr);
  // Reported as a copy, so that the source of the drag has no reason to remove anything on its
  // side.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (strip >= 0 && onto) {
    plot_.EditLayout([&](StripLayout& l) { return l.Overlay(id, static_cast<std::size_t>(strip)); });
  } else {
    // MoveToNewStrip gets an insertion position: beside the row of strip 2 it is 3 when dropped
    // below and 2 when dropped above. With 5 strips, a drop on the empty area gives 5.
    const std::size_t at = strip < 0 ? layout.Strips().size()
                                     : static_cast<std::size_t>(strip) + (where == BelowItem ? 1 : 0);
    plot_.EditLayout([&](StripLayout& l) { return l.MoveToNewStrip(id, at); });
  }
  SetCurrentSignal(id);
}

void SignalList::keyPressEvent(QKeyEvent* event) {
  const std::uint32_t id = CurrentSignal();
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  // Delete is consumed here even for a recorded signal, for which RequestDelete does nothing.
  if (id != 0 && event->key() == Qt::Key_Delete) {
    RequestDelete(id);
    return;
  }
  // Taken before the base class, which would use the arrow keys to move the current row instead of
  // the strip.
  if (id != 0 && ctrl && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    MoveStripOf(id, event->key() == Qt::Key_Up ? -1 : 1);
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void SignalList::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* item = itemAt(event->pos());
  if (item == nullptr) return;
  const std::uint32_t id = IdOf(item);
  const PlotSignal* s = plot_.Find(id);
  const StripLayout& layout = plot_.Layout();
  const int strip = layout.StripOf(id);
  if (s == nullptr || strip < 0) return;
  // Lives on the stack while exec() runs. The actions capture ids and indices by value, not
  // pointers to rows, since an edit may replace the rows.
  QMenu menu(this);
  const bool visible = layout.Visible(id);
  menu.addAction(visible ? QString::fromUtf8("Скрыть") : QString::fromUtf8("Показать"), this, [this, id, visible] {
    plot_.EditLayout([&](StripLayout& l) { return l.SetVisible(id, !visible); });
  });
  QAction* up = menu.addAction(QString::fromUtf8("Выше"), this, [this, id] { MoveStripOf(id, -1); });
  up->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
  up->setEnabled(strip > 0);
  QAction* down = menu.addAction(QString::fromUtf8("Ниже"), this, [this, id] { MoveStripOf(id, 1); });
  down->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
  down->setEnabled(strip + 1 < static_cast<int>(layout.Strips().size()));
  QAction* overlay = menu.addAction(QString::fromUtf8("Наложить на полосу выше"), this, [this, id, strip] {
    // strip - 1 cannot wrap round, because the action is enabled only below the first strip.
    plot_.EditLayout([&](StripLayout& l) { return l.Overlay(id, static_cast<std::size_t>(strip - 1)); });
  });
  overlay->setEnabled(strip > 0);
  QAction* separate = menu.addAction(QString::fromUtf8("Отделить на свою полосу"), this, [this, id] {
    plot_.EditLayout([&](StripLayout& l) { return l.Separate(id); });
  });
  // A signal alone in its strip has nothing to be separated from.
  separate->setEnabled(layout.Strips()[static_cast<std::size_t>(strip)].size() > 1);
  const auto at = static_cast<std::size_t>(strip);
  QAction* common = menu.addAction(QString::fromUtf8("Общая ось значений полосы"), this,
                                   [this, at](bool on) { plot_.SetCommonAxis(at, on); });
  common->setObjectName(QStringLiteral("CommonAxis"));
  common->setCheckable(true);
  common->setChecked(plot_.CommonAxis(at));
  // Also enabled when the common axis is already on, so that it can be switched off even if the
  // strip's signals could no longer share one.
  common->setEnabled(plot_.CommonAxis(at) || plot_.CanShareAxis(at));
  common->setToolTip(QString::fromUtf8("Одна ось для всех сигналов полосы (когда их единицы совпадают)"));
  // Offered only for a signal from another recording, whose place on this time axis can be chosen.
  if (plot_.IsForeign(id)) {
    QAction* trigger = menu.addAction(QString::fromUtf8("Совместить по пуску"), this,
                                      [this, id](bool on) { plot_.SetAlignByTrigger(id, on); });
    trigger->setObjectName(QStringLiteral("AlignByTrigger"));
    trigger->setCheckable(true);
    trigger->setChecked(plot_.AlignedByTrigger(id));
    trigger->setToolTip(QString::fromUtf8("Сигнал другой записи: по пуску, иначе по абсолютному времени"));
  }
  menu.addSeparator();
  QAction* remove = menu.addAction(QString::fromUtf8("Удалить сигнал"), this, [this, id] { RequestDelete(id); });
  remove->setShortcut(QKeySequence::Delete);
  // Mirrors the test in RequestDelete, which also guards the Delete key.
  remove->setEnabled(s->created);
  menu.exec(event->globalPos());
}

}  // namespace hostgui
