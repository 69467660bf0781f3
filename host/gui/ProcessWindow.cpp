// A process window.
#include "host/gui/ProcessWindow.h"

#include <algorithm>
#include <array>

#include <QScrollArea>
#include <QVBoxLayout>

#include "host/app/RecordingProcess.h"
#include "host/gui/SignalPlot.h"
#include "host/recordings/RecordingFiles.h"
#include "platform/Backend.h"
#include "platform/qt/QtText.h"
#include "support/Text1251.h"

namespace hostgui {

using text::operator""_w;

namespace {

// Colours of recorded signals, in channel order.
constexpr std::array<QRgb, 8> kPalette = {0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd,
                                          0xff7f0e, 0x8c564b, 0xe377c2, 0x17becf};

// Time and annotation channels get no strip of their own.
bool Drawn(const quandle::Signal& signal) {
  return signal.type != quandle::kTime && signal.type != quandle::kAnnotations;
}

QString ScaleName(int scale) {
  switch (scale) {
    case quandle::kQuanta: return QString::fromUtf8("кванты");
    case quandle::kSecondary: return QString::fromUtf8("вторичные");
    default: return QString::fromUtf8("первичные");
  }
}

}  // namespace

// Takes over the process, which the destructor destroys. The plot is created without a parent
// because setWidget hands it to the scroll area. The title can be set only after path_ and
// process_ are initialised, as it is built from both.
ProcessWindow::ProcessWindow(std::uint32_t handle, QProcess process, recordings::Recording recording,
                             std::filesystem::path path, QWidget* parent)
    : QWidget(parent),
      handle_(handle),
      process_(process),
      recording_(std::move(recording)),
      path_(std::move(path)),
      scroll_(new QScrollArea(this)),
      plot_(new SignalPlot()) {
  setObjectName(QStringLiteral("ProcessWindow%1").arg(handle_));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(plot_);
  scroll_->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scroll_);
  setWindowTitle(Title());
  // Redraw requests for this window handle lead to Refresh, so signals added to the process show
  // up as new strips.
  platform::CurrentBackend().SetRedrawHandler(handle_, [this] { Refresh(); });
  Refresh();
}

ProcessWindow::~ProcessWindow() {
  // The handler captures this and reads the process, so it is cleared before either goes away.
  platform::CurrentBackend().SetRedrawHandler(handle_, {});
  quandle::DestroyProcess(process_);
}

int ProcessWindow::ValueScale() const {
  const quandle::Process* process = quandle::FindProcess(process_);
  return process != nullptr ? process->valueScale : quandle::kPrimary;
}

void ProcessWindow::SetValueScale(int scale) {
  quandle::SetValueScale(process_, scale);
  // The title contains the scale name; changing it also updates the sub-window through
  // windowTitleChanged.
  setWindowTitle(Title());
  Refresh();
}

QString ProcessWindow::Title() const {
  return QString::fromStdString(path_.filename().string()) + QStringLiteral(" — ") + ScaleName(ValueScale());
}

// Pyramids are cached by signal handle and hold unscaled samples. A scale change therefore only
// needs a new factor in Refresh, not a new pass over the samples.
std::shared_ptr<const MinMaxPyramid> ProcessWindow::PyramidOf(const quandle::Signal& signal) {
  auto& pyramid = pyramids_[signal.handle];
  // A created signal keeps its samples as floats only.
  if (!pyramid && signal.created)
    pyramid = std::make_shared<const MinMaxPyramid>(std::span<const float>(signal.samples));
  if (!pyramid) pyramid = std::make_shared<const MinMaxPyramid>(std::span<const double>(signal.raw));
  return pyramid;
}

// Rebuilds the whole strip list from the process each time. Recorded and created signals are
// collected separately, because a created signal's position can be applied only once the recorded
// strips are in place.
void ProcessWindow::Refresh() {
  const quandle::Process* process = quandle::FindProcess(process_);
  if (process == nullptr) return;
  const int scale = process->valueScale;
  std::vector<PlotSignal> strips;
  std::vector<std::pair<std::int32_t, PlotSignal>> created;
  std::size_t recorded = 0;
  for (const quandle::Signal* signal : quandle::Signals(process_)) {
    if (!Drawn(*signal)) continue;
    PlotSignal strip;
    strip.shortName = platform::qt::ToQString(signal->shortName);
    strip.longName = platform::qt::ToQString(signal->longName);
    // Index 1 holds the secondary unit and index 0 the primary one. In quanta a recorded signal
    // shows "Ед." instead, while a created signal keeps its unit from index 0.
    std::string unit = signal->units[scale == quandle::kSecondary ? 1 : 0];
    if (scale == quandle::kQuanta && !signal->created) unit = "Ед."_w;
    strip.unit = platform::qt::ToQString(unit);
    strip.raw = PyramidOf(*signal);
    strip.factor = signal->factors[static_cast<std::size_t>(scale)];
    if (signal->created) {
      strip.colour = platform::qt::ToQColor(signal->colour);
      created.emplace_back(signal->position, std::move(strip));
    } else {
      // Only recorded signals advance the counter, so adding created ones does not recolour them.
      // The ninth recorded signal gets the first colour again.
      strip.colour = QColor::fromRgb(kPalette[recorded++ % kPalette.size()]);
      strips.push_back(std::move(strip));
    }
  }
  // Created signals stand at their positions, in the order they came.
  for (auto& [position, strip] : created) {
    // With 4 recorded strips, positions 1 and 99 insert at 1 and then at 5, the end of the grown
    // list; a negative position goes to the front. Of two signals with the same position, the
    // later one stands above.
    const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(strips.size())));
    strips.insert(strips.begin() + static_cast<std::ptrdiff_t>(at), std::move(strip));
  }
  plot_->SetSignals(std::move(strips), process->frequency, static_cast<std::size_t>(process->recordCount));
  // The scroll area resizes the plot to fit but not below this minimum, so many strips scroll
  // instead of shrinking.
  plot_->setMinimumHeight(plot_->minimumSizeHint().height());
}

void ProcessWindow::SaveAs(const std::filesystem::path& path) {
  // Works on a copy, so that created signals do not pile up in recording_ over repeated saves.
  // Exceptions go to the caller, and path_ and the title stay those of the opened file.
  recordings::Recording out = recording_;
  out.scale = ValueScale();
  hostapp::AddCreatedSignals(process_, out);
  recordings::WriteRecording(out, path);
}

}  // namespace hostgui
