// The list of digital channels' changes.
#include "host/gui/EventList.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "host/gui/SignalPlot.h"

namespace hostgui {

namespace {

// FillRows stores the change's sample number under this role in the kTime column, and Chosen reads
// it back from there.
constexpr int kSampleRole = Qt::UserRole;

// Seconds from the trigger to the microsecond, never in exponent form
// ("-0,000003 с"); sample numbers as they are.
QString OffsetText(double offset, bool seconds) {
  if (!seconds) return KeyText(offset, false);
  QString text = QString::number(offset, 'f', 6);
  text.replace(QChar('.'), QChar(','));
  return text + QString::fromUtf8(" с");
}

}  // namespace

// The three child widgets are made without a parent; the layout, which is installed on this
// widget, takes them over as they are added.
EventList::EventList(SignalPlot& plot, QWidget* parent)
    : QWidget(parent), plot_(plot), filter_(new QComboBox), rows_(new QTreeWidget), note_(new QLabel) {
  setObjectName(QStringLiteral("EventList"));
  filter_->setObjectName(QStringLiteral("EventFilter"));
  filter_->setToolTip(QString::fromUtf8("Показать изменения всех дискретных сигналов или одного"));
  rows_->setObjectName(QStringLiteral("EventRows"));
  rows_->setColumnCount(kColumnCount);
  rows_->setHeaderLabels({QString::fromUtf8("Время"), QString::fromUtf8("От пуска"), QString::fromUtf8("Сигнал"),
                          QString::fromUtf8("Изменение")});
  rows_->setRootIsDecorated(false);
  rows_->setUniformRowHeights(true);
  rows_->setAlternatingRowColors(true);
  rows_->setSelectionMode(QAbstractItemView::SingleSelection);
  rows_->header()->setSectionResizeMode(QHeaderView::Interactive);
  rows_->header()->setStretchLastSection(false);
  note_->setObjectName(QStringLiteral("EventNote"));
  note_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(filter_);
  layout->addWidget(rows_, 1);
  layout->addWidget(note_);
  // This connection refills the rows for the user's choice and for SetFilter alike, so neither has
  // to call FillRows.
  connect(filter_, &QComboBox::currentIndexChanged, this, [this](int) { FillRows(); });
  connect(rows_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { Chosen(item); });
  connect(rows_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) { Chosen(item); });
}

void EventList::Rebuild() {
  std::vector<DigitalChannel> channels;
  // Signals without samples are left out here, so the pointers handed on are not null. They are
  // borrowed from the plot's signals for the length of this call; changes_ keeps only ids and
  // sample numbers.
  for (const PlotSignal& s : plot_.Signals())
    if (s.digital && s.raw) channels.push_back({s.id, s.raw.get()});
  changes_ = FindDigitalChanges(channels, kMaxEvents);
  // Read before the box is cleared, because clearing it loses the current choice.
  const std::uint32_t kept = Filter();
  {
    // Clearing and filling the box changes its current index, and each change would run FillRows
    // on a half-built list. The block ends with this scope, and the rows are then filled once
    // below.
    const QSignalBlocker block(filter_);
    filter_->clear();
    filter_->addItem(QString::fromUtf8("Все дискретные сигналы"), 0U);
    for (const DigitalChannel& channel : channels) {
      // Only channels with at least one change among those kept in changes_ get an entry, so
      // steady channels do not crowd the box.
      const bool acts = std::any_of(changes_.changes.begin(), changes_.changes.end(),
                                    [&](const DigitalChange& c) { return c.signal == channel.signal; });
      if (acts) filter_->addItem(plot_.Find(channel.signal)->shortName, channel.signal);
    }
    // findData gives −1 when the kept channel has no entry any more; max turns that into entry 0,
    // every channel.
    filter_->setCurrentIndex(std::max(0, filter_->findData(kept)));
  }
  FillRows();
}

void EventList::SetFilter(std::uint32_t signal) { filter_->setCurrentIndex(std::max(0, filter_->findData(signal))); }

std::uint32_t EventList::Filter() const { return filter_->count() > 0 ? filter_->currentData().toUInt() : 0; }

void EventList::FillRows() {
  rows_->clear();
  const TimeBase& time = plot_.Time();
  const bool seconds = time.frequency > 0;
  const std::uint32_t only = Filter();
  QList<QTreeWidgetItem*> items;
  for (const DigitalChange& change : changes_.changes) {
    if (only != 0 && change.signal != only) continue;
    const PlotSignal* s = plot_.Find(change.signal);
    if (s == nullptr) continue;
    const double key = plot_.KeyOfSample(change.sample);
    auto* item = new QTreeWidgetItem;
    // A calendar time needs both a start time and a sampling frequency. Without a frequency the
    // key is shown as a sample number, even if the start is known.
    item->setText(kTime, time.start && seconds ? WallClockText(*time.start, key) : KeyText(key, seconds));
    if (time.trigger) item->setText(kFromTrigger, OffsetText(key - *time.trigger, seconds));
    item->setText(kSignal, s->shortName);
    item->setToolTip(kSignal, s->longName);
    item->setText(kChange, change.rising ? QString::fromUtf8("0 → 1") : QString::fromUtf8("1 → 0"));
    // The sample number is stored, not the key, so a click asks the plot for the key of that
    // sample at that moment.
    item->setData(kTime, kSampleRole, QVariant::fromValue<qulonglong>(change.sample));
    item->setTextAlignment(kFromTrigger, Qt::AlignRight | Qt::AlignVCenter);
    items.append(item);
  }
  // The rows go in together, and the columns are fitted to their contents once, after the last
  // row.
  rows_->addTopLevelItems(items);
  for (int c = 0; c < kColumnCount; ++c) rows_->resizeColumnToContents(c);
  if (changes_.truncated)
    note_->setText(QString::fromUtf8("Показаны первые %1 изменений").arg(kMaxEvents));
  else if (changes_.changes.empty())
    note_->setText(QString::fromUtf8("Дискретные сигналы не меняются"));
  else
    note_->setText(QString::fromUtf8("Щелчок по строке ставит туда курсор 1"));
}

void EventList::Chosen(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const double key = plot_.KeyOfSample(static_cast<std::size_t>(item->data(kTime, kSampleRole).toULongLong()));
  const KeyRange view = plot_.TimeView();
  // A change already in view leaves the view alone. Otherwise the view is centred on it at the
  // same width: with 0 to 2 shown, a change at 5 gives 4 to 6.
  if (key < view.from || key > view.to) {
    const double half = (view.to - view.from) / 2;
    plot_.SetTimeView(key - half, key + half);
  }
  plot_.SetCursor(0, key);
}

}  // namespace hostgui
