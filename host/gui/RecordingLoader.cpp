// Reading a recording off the GUI thread, with progress.
#include "host/gui/RecordingLoader.h"

#include <atomic>
#include <exception>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include "host/recordings/RecordingFiles.h"

namespace hostgui {

namespace {

// What the worker and the GUI thread share; the worker writes the result
// before it sets finished.
struct Job {
  // Set by the GUI thread and polled by the worker between signals.
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  std::atomic<std::size_t> prepared{0};  // signals with their pyramid made
  std::atomic<std::size_t> total{0};     // 0 while the file is read
  LoadedRecording result;
  // Holds what the worker caught, for Load to throw again on the GUI thread.
  std::exception_ptr error;
};

// Runs on the worker. An exception leaving a thread's function would end the program, so whatever
// is thrown is stored in the job instead.
void Work(Job& job, const RecordingReader& reader, const std::filesystem::path& path) {
  try {
    job.result.recording = reader(path);
    const auto& signals = job.result.recording.signals;
    job.total = signals.size();
    // A cancel is noticed here, before the next signal; the read above and a pyramid already begun
    // run to their end.
    for (std::size_t i = 0; i < signals.size() && !job.cancel; ++i) {
      // A signal without samples gets no entry in pyramids, but still counts as prepared.
      if (!signals[i].raw.empty())
        job.result.pyramids[i] = std::make_shared<const hostsession::MinMaxPyramid>(signals[i].raw);
      job.prepared = i + 1;
    }
  } catch (...) {
    job.error = std::current_exception();
  }
  // Must stay the last write, after an error too: the release pairs with the acquire in Load's
  // timer, which makes result and error visible there.
  job.finished.store(true, std::memory_order_release);
}

}  // namespace

RecordingLoader::RecordingLoader(QWidget* parent)
    : parent_(parent), reader_([](const std::filesystem::path& path) { return recordings::ReadRecording(path); }) {}

RecordingLoader::~RecordingLoader() {
  // Destroying a thread that is still joinable would terminate the program, so this blocks until
  // the cancelled reads have ended.
  for (std::thread& worker : abandoned_) worker.join();
}

std::optional<LoadedRecording> RecordingLoader::Load(const std::filesystem::path& path) {
  auto job = std::make_shared<Job>();
  // The worker holds its own share of the job and copies of the reader and the path, because after
  // a cancel it runs on when Load has returned.
  std::thread worker([job, reader = reader_, path] { Work(*job, reader, path); });

  QProgressDialog progress(parent_);
  progress.setObjectName(QStringLiteral("OpenProgress"));
  progress.setWindowTitle(QString::fromUtf8("Открытие записи"));
  progress.setCancelButtonText(QString::fromUtf8("Отмена"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  // Otherwise the dialog would reset and hide itself once the value reached the maximum.
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setMinimumWidth(420);
  progress.hide();
  const QString name = QString::fromStdString(path.filename().string());

  QEventLoop loop;
  QTimer tick;
  QElapsedTimer clock;
  clock.start();
  bool cancelled = false;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    // Looked at before the cancel button, so a result that is ready in the same tick is kept.
    if (job->finished.load(std::memory_order_acquire)) {
      loop.quit();
      return;
    }
    if (progress.wasCanceled()) {
      cancelled = true;
      job->cancel = true;
      loop.quit();
      return;
    }
    if (clock.elapsed() < kProgressDelay.count()) return;
    const std::size_t total = job->total;
    if (total == 0) {
      // An empty range shows a busy bar, since the number of signals is not known until the file
      // is read.
      progress.setRange(0, 0);
      progress.setLabelText(QString::fromUtf8("Чтение записи %1…").arg(name));
    } else {
      progress.setRange(0, static_cast<int>(total));
      progress.setValue(static_cast<int>(job->prepared.load()));
      progress.setLabelText(QString::fromUtf8("Подготовка графиков записи %1: сигнал %2 из %3")
                                .arg(name)
                                .arg(job->prepared.load() + 1)
                                .arg(total));
    }
    if (!progress.isVisible()) progress.show();
  });
  tick.start(20);
  loop.exec();
  tick.stop();
  progress.hide();

  if (cancelled) {
    abandoned_.push_back(std::move(worker));
    return std::nullopt;
  }
  // Finished was set at the very end of Work, so this wait is brief. It comes before the rethrow,
  // which would otherwise destroy a joinable thread.
  worker.join();
  if (job->error) std::rethrow_exception(job->error);
  return std::move(job->result);
}

}  // namespace hostgui
