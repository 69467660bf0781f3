// A process window.
#include "host/gui/ProcessWindow.h"

#include <algorithm>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "host/gui/EventList.h"
#include "host/gui/Palette.h"
#include "host/gui/SignalList.h"
#include "host/gui/SignalPlot.h"
#include "host/recordings/RecordingFiles.h"
#include "host/session/RecordingProcess.h"
#include "platform/Backend.h"
#include "platform/qt/QtText.h"
#include "support/Text1251.h"

namespace hostgui {

using support::operator""_w;

namespace {

// The time signal and annotations stay in the process but get no strip. Refresh and Summary both
// ask here, so the count in the status line agrees with the strips on the plot.
bool Drawn(const quandle::Signal& signal) {
  return signal.type != quandle::kTime && signal.type != quandle::kAnnotations;
}

// Primary is also the answer for a number that is none of the known scales, the same fallback
// ValueScale uses.
QString ScaleName(int scale) {
  switch (scale) {
    case quandle::kQuanta: return QString::fromUtf8("кванты");
    case quandle::kSecondary: return QString::fromUtf8("вторичные");
    default: return QString::fromUtf8("первичные");
  }
}

// "1 сигнал", "3 сигнала", "11 сигналов".
QString Counted(std::size_t n, const char* one, const char* few, const char* many) {
  // The teens are tested before the last digit, because 11 to 14 take the third form whatever they
  // end in: 21 has tens 21 and units 1 and takes the first form, 112 has tens 12 and takes the
  // third, and so does 0.
  const std::size_t tens = n % 100, units = n % 10;
  const char* word = (tens >= 11 && tens <= 14) ? many : units == 1 ? one : (units >= 2 && units <= 4) ? few : many;
  return QString::number(n) + QChar(' ') + QString::fromUtf8(word);
}

// Yields nothing both for a missing time and for a date the calendar does not have, such as 30
// February, so callers need only one test before they show or subtract times.
std::optional<WallClock> WallClockOf(const std::optional<recordings::DateTime>& time) {
  if (!time) return std::nullopt;
  WallClock clock;
  clock.date = QDate(time->year, time->month, time->day);
  if (!clock.date.isValid()) return std::nullopt;
  // Nanoseconds since midnight: 01:02:03.5 is 3723 seconds and gives 3,723,500,000,000. The LL
  // factors keep the arithmetic in 64 bits, since a day of nanoseconds does not fit in 32.
  clock.nanosecond = ((time->hour * 60LL + time->minute) * 60LL + time->second) * 1'000'000'000LL + time->nanosecond;
  clock.fractionDigits = time->fractionDigits;
  return clock;
}

}  // namespace

// The list and the event list are built on *plot_, so plot_ must stay declared before them in the
// class: members are initialised in declaration order. The widgets made without a parent get one
// when a layout, the tabs or the splitter takes them in, and Qt then deletes them with the window.
ProcessWindow::ProcessWindow(std::uint32_t handle, QProcess process, recordings::Recording recording,
                             std::filesystem::path path, PreparedPyramids pyramids, QWidget* parent)
    : QWidget(parent),
      handle_(handle),
      process_(process),
      recording_(std::move(recording)),
      path_(std::move(path)),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      readout_(new QLabel),
      lineFrequency_(new QDoubleSpinBox),
      reference_(new QComboBox),
      plot_(new SignalPlot),
      list_(new SignalList(*plot_)),
      tabs_(new QTabWidget),
      events_(new EventList(*plot_)),
      prepared_(std::move(pyramids)) {
  setObjectName(QStringLiteral("ProcessWindow%1").arg(handle_));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* side = new QWidget;
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(2, 2, 2, 2);
  readout_->setObjectName(QStringLiteral("CursorReadout"));
  readout_->setWordWrap(true);
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  sideLayout->addWidget(readout_);
  auto* measures = new QFormLayout;
  measures->setContentsMargins(0, 0, 0, 0);
  lineFrequency_->setObjectName(QStringLiteral("LineFrequency"));
  // The range must be set before the value. A spin box clamps what it is given, and with Qt's
  // default upper limit of 99.99 a recording with a 400 Hz line would show 99.99.
  lineFrequency_->setRange(1, 1000);
  lineFrequency_->setDecimals(2);
  lineFrequency_->setSuffix(QString::fromUtf8(" Гц"));
  lineFrequency_->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  // Only a COMTRADE recording can bring a line frequency; a missing, zero or negative one gives
  // way to the list's default.
  const std::optional<double> lf = recording_.comtrade ? recording_.comtrade->lineFrequency : std::nullopt;
  lineFrequency_->setValue(lf && *lf > 0 ? *lf : SignalList::kDefaultLineFrequency);
  lineFrequency_->setToolTip(QString::fromUtf8("Частота сети: её период берут действующие значения и основная гармоника"));
  reference_->setObjectName(QStringLiteral("ReferenceSignal"));
  reference_->setToolTip(QString::fromUtf8("Сигнал, от которого отсчитываются углы основной гармоники"));
  measures->addRow(QString::fromUtf8("Частота сети:"), lineFrequency_);
  measures->addRow(QString::fromUtf8("Опорный сигнал:"), reference_);
  sideLayout->addLayout(measures);
  tabs_->setObjectName(QStringLiteral("SideTabs"));
  tabs_->addTab(list_, QString::fromUtf8("Сигналы"));
  tabs_->addTab(events_, QString::fromUtf8("События"));
  sideLayout->addWidget(tabs_, 1);
  splitter_->addWidget(side);
  splitter_->addWidget(plot_);
  // Stretch 0 against 1: when the window grows, the extra width goes to the plot.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({460, 700});
  // Qt sends this signal when the handle is dragged, not when setSizes is called, so FitSideWidth
  // does not mark its own changes as the user's.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { sideSetByUser_ = true; });
  layout->addWidget(splitter_);

  // These callbacks are in place before the first Refresh below, so whatever the plot reports
  // while it takes its signals already reaches the list and the readout.
  plot_->onLayoutChanged = [this] { list_->Rebuild(); };
  plot_->onCursorsChanged = [this] {
    list_->UpdateReadout();
    UpdateReadout();
  };
  list_->onDeleteRequested = [this](std::uint32_t id) { DeleteSignal(id); };
  // Passed on by hand because the spin box got its value before the connection below existed.
  list_->SetLineFrequency(lineFrequency_->value());
  connect(lineFrequency_, &QDoubleSpinBox::valueChanged, this, [this](double hz) { list_->SetLineFrequency(hz); });
  connect(reference_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The index is -1 while the box has no current item, and there is no signal to pass on then.
    if (index >= 0) list_->SetReference(reference_->itemData(index).toUInt());
  });
  setWindowTitle(Title());
  // The handler is registered under the window's handle and captures this, so it must not outlive
  // the window; the destructor takes it back.
  platform::CurrentBackend().SetRedrawHandler(handle_, [this] { Refresh(); });
  Refresh();
  // Computed signals the process already holds at opening count as saved. Only those that come or
  // go later make the window modified.
  saved_ = CreatedHandles();
  UpdateReadout();
  // The process holds every recorded sample: no second copy here.
  for (recordings::Signal& signal : recording_.signals) signal.raw = support::Readings();
}

// The redraw handler goes first: it would call Refresh on a window that is being torn down. Only
// then is the process destroyed.
ProcessWindow::~ProcessWindow() {
  platform::CurrentBackend().SetRedrawHandler(handle_, {});
  quandle::DestroyProcess(process_);
}

int ProcessWindow::ValueScale() const {
  const quandle::Process* process = quandle::FindProcess(process_);
  return process != nullptr ? process->valueScale : quandle::kPrimary;
}

// The scale is stored in the process, and Title and Refresh read it back from there, so it has to
// be set first. The pyramids hold unscaled readings and are kept; only factors and units change.
void ProcessWindow::SetValueScale(int scale) {
  quandle::SetValueScale(process_, scale);
  setWindowTitle(Title());
  Refresh();
}

QString ProcessWindow::Title() const {
  const QString uneven = recording_.UnevenSampling()
                             ? QStringLiteral(" — ") + QString::fromUtf8(hostsession::kUnevenSampling)
                             : QString();
  // Qt replaces the [*] with the modified mark when setWindowModified(true) is in force and hides
  // it otherwise, so the title need not be rebuilt when signals are created or saved.
  return QString::fromStdString(path_.filename().string()) + QStringLiteral("[*] — ") +
         ScaleName(ValueScale()) + uneven;
}

QString ProcessWindow::Summary() const {
  const quandle::Process* process = quandle::FindProcess(process_);
  if (process == nullptr) return {};
  std::size_t drawn = 0;
  for (const quandle::Signal* signal : quandle::Signals(process_)) drawn += Drawn(*signal) ? 1 : 0;
  QString text = QString::fromStdString(path_.filename().string()) + QStringLiteral(": ") +
                 Counted(drawn, "сигнал", "сигнала", "сигналов") + QStringLiteral(", ") +
                 Counted(static_cast<std::size_t>(process->recordCount), "отсчёт", "отсчёта", "отсчётов");
  // The length is counted in intervals, one fewer than samples: 1001 samples at 1000 Hz last 1
  // second. The max keeps an empty recording at 0 instead of a negative length.
  if (process->frequency > 0)
    text += QStringLiteral(", ") + NumberText(process->frequency, 7) + QString::fromUtf8(" Гц (") +
            KeyText(static_cast<double>(std::max(process->recordCount, 1) - 1) / process->frequency, true) +
            QChar(')');
  else
    text += QString::fromUtf8(", без частоты дискретизации");
  if (const auto start = WallClockOf(recording_.start))
    text += QString::fromUtf8(", начало ") + WallClockText(*start);
  if (recording_.UnevenSampling()) text += QStringLiteral("; ") + QString::fromUtf8(hostsession::kUnevenSampling);
  return text;
}

// Finds or makes the pyramid of one signal and keeps it under the signal's handle, so that a
// Refresh does not scan all samples again. A pyramid found there is returned without being
// compared with the samples. The channel matters only for the first look at a recorded signal, to
// find its prepared pyramid.
std::shared_ptr<const hostsession::MinMaxPyramid> ProcessWindow::PyramidOf(
    const quandle::Signal& signal, std::size_t channel) {
  // A reference into the map: assigning to it below is what fills the cache.
  auto& pyramid = pyramids_[signal.handle];
  if (pyramid) return pyramid;
  if (!signal.created) {
    const auto prepared = prepared_.find(channel);
    // A prepared pyramid is taken only if it covers exactly as many samples as the signal has;
    // otherwise a new one is built from the readings.
    if (prepared != prepared_.end() && prepared->second && prepared->second->Size() == signal.raw.size())
      pyramid = prepared->second;
  }
  // A created signal keeps its samples as floats only.
  if (!pyramid && signal.created)
    pyramid =
        std::make_shared<const hostsession::MinMaxPyramid>(std::span<const float>(signal.samples));
  if (!pyramid) pyramid = std::make_shared<const hostsession::MinMaxPyramid>(signal.raw);
  return pyramid;
}

// Rebuilds everything shown from the process: first the plot's signals and time base, then the
// list, the reference box and the events, which all work from the plot. The constructor, the
// redraw handler, SetValueScale and DeleteSignal come through here. Without a process nothing is
// touched.
void ProcessWindow::Refresh() {
  const quandle::Process* process = quandle::FindProcess(process_);
  if (process == nullptr) return;
  const int scale = process->valueScale;
  std::vector<PlotSignal> signals;
  std::vector<PlotSignal> created;
  std::size_t colour = 0;
  std::size_t channel = 0;
  for (const quandle::Signal* signal : quandle::Signals(process_)) {
    // Counts every signal, the undrawn ones too, because the prepared pyramids are keyed by
    // channel index. Counting after the test below would shift every channel that follows a time
    // signal or an annotation.
    const std::size_t index = channel++;
    if (!Drawn(*signal)) continue;
    PlotSignal s;
    s.id = signal->handle;
    s.shortName = platform::qt::ToQString(signal->shortName);
    s.longName = platform::qt::ToQString(signal->longName);
    // The signal carries two units, secondary at 1 and the other at 0. Quanta have none of their
    // own, so recorded signals get a general one there, while created signals keep theirs.
    std::string unit = signal->units[scale == quandle::kSecondary ? 1 : 0];
    if (scale == quandle::kQuanta && !signal->created) unit = "Ед."_w;
    s.unit = platform::qt::ToQString(unit);
    s.raw = PyramidOf(*signal, index);
    // The scale number is itself the index: 0 quanta, 1 primary, 2 secondary. The factor is
    // applied when values are drawn or read, so one pyramid serves all three scales.
    s.factor = signal->factors[static_cast<std::size_t>(scale)];
    s.digital = signal->type == quandle::kDigital;
    s.created = signal->created;
    // The palette counter moves only when a palette colour is taken. A computed signal with a
    // colour of its own therefore leaves the colours of the signals after it unchanged.
    if (signal->created && signal->colour != kModuleDefaultColour)
      s.colour = platform::qt::ToQColor(signal->colour);
    else
      s.colour = PaletteColour(colour++);
    // Created signals are set aside until all recorded ones are listed, since their positions
    // refer to the finished list.
    if (signal->created) {
      s.position = signal->position;
      created.push_back(std::move(s));
    } else {
      signals.push_back(std::move(s));
    }
  }
  // Created signals stand at their positions, in the order they came.
  for (PlotSignal& s : created) {
    // Each insertion sees the list with the earlier ones in it. With three recorded signals, a
    // created one at position 10 is clamped to 3 and goes last; of two at position 0, the later
    // stands on top.
    const auto at = static_cast<std::size_t>(
        std::clamp<std::int64_t>(s.position, 0, static_cast<std::int64_t>(signals.size())));
    signals.insert(signals.begin() + static_cast<std::ptrdiff_t>(at), std::move(s));
  }
  // Drops the pyramids of signals the library no longer knows, so their memory is freed and a
  // stale entry is not found under an old handle.
  for (auto it = pyramids_.begin(); it != pyramids_.end();)
    it = quandle::FindSignal(it->first) == nullptr ? pyramids_.erase(it) : std::next(it);

  TimeBase time;
  time.frequency = process->frequency;
  time.length = static_cast<std::size_t>(process->recordCount);
  time.start = WallClockOf(recording_.start);
  if (time.start && recording_.comtrade)
    if (const auto trigger = WallClockOf(recording_.comtrade->trigger)) {
      const double seconds = SecondsBetween(*time.start, *trigger);
      // The trigger's place on the axis is in seconds from the start, which has a meaning only
      // when the axis has a sampling frequency.
      if (process->frequency > 0) time.trigger = seconds;
    }
  // The sample times are copied once and then shared with the plot on each Refresh. Times that are
  // not in ascending order are not used, and time.times stays null.
  if (recording_.UnevenSampling() && !times_ &&
      std::is_sorted(recording_.times.begin(), recording_.times.end()))
    times_ = std::make_shared<const std::vector<double>>(recording_.times);
  time.times = times_;
  plot_->SetSignals(std::move(signals), time);
  list_->Rebuild();
  FillReferenceBox();
  events_->Rebuild();
  setWindowModified(HasUnsavedSignals());
}

std::set<QSignal> ProcessWindow::CreatedHandles() const {
  std::set<QSignal> handles;
  for (const quandle::Signal* signal : quandle::CreatedSignals(process_)) handles.insert(signal->handle);
  return handles;
}

// The sets are compared whole, so deleting a saved signal also counts as a change. With {7} saved,
// creating 9 makes the window modified, and deleting 9 again clears it.
bool ProcessWindow::HasUnsavedSignals() const { return CreatedHandles() != saved_; }

std::size_t ProcessWindow::ComputedCount() const { return CreatedHandles().size(); }

// Works on a copy, because recording_ gave up its samples at the end of the constructor. The order
// is fixed: fill in the recorded samples, add the created signals, write. When writing throws,
// saved_ and the modified mark keep their old state and the signals still count as unsaved.
void ProcessWindow::SaveAs(const std::filesystem::path& path) {
  recordings::Recording out = recording_;
  out.scale = ValueScale();
  // The recorded signals' samples, from the process (its first channels, in
  // the recording's order).
  const std::vector<const quandle::Signal*> channels = quandle::Signals(process_);
  for (std::size_t i = 0; i < out.signals.size() && i < channels.size(); ++i)
    if (!channels[i]->created) out.signals[i].raw = channels[i]->raw;
  hostsession::AddCreatedSignals(process_, out);
  recordings::WriteRecording(out, path);
  saved_ = CreatedHandles();
  setWindowModified(false);
}

bool ProcessWindow::DeleteSignal(std::uint32_t id) {
  const quandle::Signal* signal = quandle::FindSignal(id);
  // Handles are looked up across the whole library, so a signal of another window's process must
  // be turned away here, as must a recorded one.
  if (signal == nullptr || signal->process != process_ || !signal->created) return false;
  if (!quandle::RemoveSignal(process_, id)) return false;
  pyramids_.erase(id);
  Refresh();
  return true;
}

// Empty fields leave no trace: a line is added only if it has at least one part. Without cursors
// the readout label holds a hint on how to set them, so its text goes on the page only when a
// cursor is set.
QStringList ProcessWindow::PageHeader() const {
  QStringList lines{QString::fromUtf8("Запись: ") + QString::fromStdString(path_.filename().string())};
  QStringList where;
  if (!recording_.station.empty())
    where.append(QString::fromUtf8("подстанция: ") + platform::qt::ToQString(recording_.station));
  if (!recording_.device.empty())
    where.append(QString::fromUtf8("устройство: ") + platform::qt::ToQString(recording_.device));
  if (!where.isEmpty()) lines.append(where.join(QStringLiteral("; ")));
  QStringList when;
  if (const auto start = WallClockOf(recording_.start)) when.append(QString::fromUtf8("начало: ") + WallClockText(*start));
  if (recording_.comtrade)
    if (const auto trigger = WallClockOf(recording_.comtrade->trigger))
      when.append(QString::fromUtf8("пуск: ") + WallClockText(*trigger));
  if (!when.isEmpty()) lines.append(when.join(QStringLiteral("; ")));
  // The cursors' times, when there are cursors.
  if (plot_->CursorKey(0) || plot_->CursorKey(1)) lines.append(readout_->text().split(QChar('\n')));
  return lines;
}

// One entry for each visible signal that has a value at one cursor at least, with the unit once at
// the end, as in "Ua (1: 10, 2: 12 kV)". The number before the colon is the cursor's, so a lone
// value can still be told apart.
QStringList ProcessWindow::PageReadout() const {
  QStringList lines;
  for (const PlotSignal& s : plot_->Signals()) {
    if (!plot_->Layout().Visible(s.id)) continue;
    QStringList values;
    for (int k = 0; k < SignalPlot::kCursors; ++k)
      if (const auto key = plot_->CursorKey(k))
        if (const auto v = plot_->ValueAt(s.id, *key))
          values.append(QString::fromUtf8("%1: %2").arg(k + 1).arg(NumberText(*v)));
    if (values.isEmpty()) continue;
    const QString unit = s.unit.trimmed().isEmpty() ? QString() : QStringLiteral(" ") + s.unit.trimmed();
    lines.append(s.shortName + QStringLiteral(" (") + values.join(QStringLiteral(", ")) + unit + QChar(')'));
  }
  return lines;
}

bool ProcessWindow::Print(QPrinter& printer, QString* error) {
  // Only the size of the printable area is used. Qt already puts the painter's origin at its
  // corner, and keeping the offset would count the margins twice.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  if (plot_->PaintPage(printer, QRect(QPoint(0, 0), page.size()), PageHeader(), PageReadout())) return true;
  if (error != nullptr) *error = QString::fromUtf8("принтер не начал печать");
  return false;
}

bool ProcessWindow::SavePdf(const QString& path, QString* error) {
  QPdfWriter pdf(path);
  pdf.setTitle(QString::fromStdString(path_.filename().string()));
  pdf.setCreator(QStringLiteral("evalon-host"));
  // Orientation and resolution must be set before the page rectangle is read, as its pixel size
  // follows from both: at 150 dots an inch becomes 150 pixels.
  pdf.setPageOrientation(QPageLayout::Landscape);
  pdf.setResolution(150);
  const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
  if (plot_->PaintPage(pdf, QRect(QPoint(0, 0), page.size()), PageHeader(), PageReadout())) return true;
  if (error != nullptr) *error = QString::fromUtf8("файл не записан");
  return false;
}

void ProcessWindow::FitSideWidth() {
  if (sideSetByUser_ || width() <= 0) return;
  int columns = 0;
  for (int c = 0; c < list_->columnCount(); ++c) columns += list_->isColumnHidden(c) ? 0 : list_->columnWidth(c);
  // Beside the columns: the list's frame and scroll bar, the tab's and the side's margins.
  const int need = columns + 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width() + 16;
  // In a window 900 pixels wide, a list that needs 340 gets 300, a third, and scrolls; one that
  // needs 250 gets 250.
  const int side = std::min(need, width() / 3);
  splitter_->setSizes({side, std::max(0, width() - side - splitter_->handleWidth())});
}

void ProcessWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitSideWidth();
}

void ProcessWindow::FillReferenceBox() {
  // The user's choice stays while its signal does; else the default.
  std::uint32_t chosen = list_->Reference();
  if (plot_->Find(chosen) == nullptr) chosen = list_->DefaultReference();
  {
    // Clearing and refilling the box changes its current index several times. Unblocked, each
    // change would hand the list a passing reference.
    const QSignalBlocker block(reference_);
    reference_->clear();
    reference_->addItem(QString::fromUtf8("(нет)"), 0U);
    for (const PlotSignal& s : plot_->Signals())
      if (!s.digital) reference_->addItem(s.shortName, s.id);
    // findData gives -1 for a signal that is not in the box, a digital one for instance; the max
    // turns that into entry 0, no reference.
    reference_->setCurrentIndex(std::max(0, reference_->findData(chosen)));
  }
  // Told to the list directly, since the blocked box sent nothing.
  list_->SetReference(reference_->currentData().toUInt());
}

// Shows one line for each cursor that is set, and a third for the difference when both are.
// PageHeader splits the text at the same line breaks.
void ProcessWindow::UpdateReadout() {
  const std::optional<double> a = plot_->CursorKey(0), b = plot_->CursorKey(1);
  const bool seconds = plot_->Time().frequency > 0;
  if (!a && !b) {
    readout_->setText(QString::fromUtf8("Курсоры: щелчок левой кнопкой — курсор 1, правой — курсор 2"));
    return;
  }
  QStringList parts;
  const auto& start = plot_->Time().start;
  for (int k = 0; k < SignalPlot::kCursors; ++k)
    if (const auto key = plot_->CursorKey(k)) {
      QString part = QString::fromUtf8("Курсор %1: %2").arg(k + 1).arg(KeyText(*key, seconds));
      if (start && seconds) part += QStringLiteral(" (") + WallClockText(*start, *key) + QChar(')');
      parts.append(part);
    }
  if (a && b) {
    QString diff = QString::fromUtf8("2 − 1: ") + KeyText(*b - *a, seconds);
    // Cursors 0.02 s apart read 50 Hz. The frequency takes the distance without its sign, while
    // the difference keeps it; cursors at the same time have no frequency, which also avoids
    // dividing by zero.
    if (seconds && *b != *a) diff += QStringLiteral(", ") + NumberText(1.0 / std::abs(*b - *a)) + QString::fromUtf8(" Гц");
    parts.append(diff);
  }
  readout_->setText(parts.join(QChar('\n')));
}

}  // namespace hostgui
