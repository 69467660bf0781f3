// The batch mode's run.
#include "host/batch/Batch.h"

#include <exception>
#include <optional>

#include "host/batch/BatchOutput.h"
#include "host/batch/BatchScript.h"
#include "host/recordings/RecordingError.h"
#include "host/recordings/RecordingFiles.h"
#include "host/session/HostOptions.h"
#include "host/session/ModuleSession.h"
#include "host/session/RecordingProcess.h"
#if defined(_WIN32)
#include "host/batch/Win32BatchDriver.h"
#else
#include "host/batch/BatchDriver.h"
#include "platform/headless/HeadlessBackend.h"
#endif

namespace hostbatch {
namespace {

constexpr int kFailed = 2;
// The one process window of the batch.
constexpr std::uint32_t kWindow = 1;

std::optional<recordings::Recording> Read(const std::string& path, std::ostream& err) {
  try {
    return recordings::ReadRecording(path);
  } catch (const std::exception& e) {
    err << "evalon-host: cannot read the recording " << path << ": " << e.what() << '\n';
    return std::nullopt;
  }
}

// Keeps the process's window registered with the platform (redraws; on
// Windows the module redraws host windows by their handles, of which the
// batch has none) and the module's new signals printed while the session
// runs.
class BatchWindow {
 public:
  BatchWindow(QProcess process, BatchPrinter& printer) : process_(process) {
#if !defined(_WIN32)
    platform::CurrentBackend().SetRedrawHandler(kWindow, [] {});
#endif
    quandle::SetEventHook(process_, [&printer](const quandle::Event& event) {
      if (event.kind != quandle::Event::Kind::SignalCreated) return;
      if (const quandle::Signal* signal = quandle::FindSignal(event.signal))
        printer.Signal(*signal);
    });
  }
  ~BatchWindow() {
    quandle::SetEventHook(process_, {});
#if !defined(_WIN32)
    platform::CurrentBackend().SetRedrawHandler(kWindow, {});
#endif
  }
  BatchWindow(const BatchWindow&) = delete;
  BatchWindow& operator=(const BatchWindow&) = delete;

 private:
  QProcess process_;
};

// Runs the command until every action is played. False when the run could
// not be carried out (the reason on err).
bool PlayActions(hostsession::ModuleSession& session, BatchScript& script, std::ostream& err) {
  while (!script.Done() && !script.Failed()) {
    const std::size_t before = script.FormsOpened();
    const std::size_t remaining = script.Remaining();
    const host::InvokeResult result = session.RunCommand();
    if (result != host::InvokeResult::Invoked) {
      err << "evalon-host: cannot run the module's command: " << hostsession::InvokeResultName(result) << '\n';
      return false;
    }
    if (script.FormsOpened() == before) {
      // The module answered with a box instead of its dialog (its reason is
      // printed); without any answer the run is at an end it cannot explain.
      if (script.ErrorShown()) return true;
      err << "evalon-host: the module's command opened no dialog; " << script.Remaining()
          << " action(s) not played\n";
      return false;
    }
    if (script.Remaining() == remaining && !script.Failed()) {
      // A dialog that takes no action would be opened for ever.
      err << "evalon-host: the dialog closed before it took an action\n";
      return false;
    }
  }
  if (script.Failed()) {
    err << "evalon-host: " << script.Failure() << '\n';
    return false;
  }
  return true;
}

}  // namespace

int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err) {
  std::optional<recordings::Recording> recording = Read(options.recording, err);
  if (!recording) return kFailed;
  const int scale = options.scale.value_or(recording->scale);
  recording->scale = scale;
  if (const std::string note = hostsession::SamplingNote(*recording); !note.empty())
    err << "evalon-host: " << options.recording << ": " << note << '\n';

  QProcess process = 0;
  try {
    process = hostsession::OpenProcess(*recording, scale);
  } catch (const std::exception& e) {
    err << "evalon-host: cannot open the recording " << options.recording << ": " << e.what()
        << '\n';
    return kFailed;
  }

  BatchPrinter printer(out, options.json, options.values);
  BatchScript script(options.actions, printer, err);
#if defined(_WIN32)
  // The module shows the system's own windows, which the script plays with
  // window messages.
  Win32BatchDriver driver(script);
#else
  // The platform first: the module talks to it from its first export on.
  auto& backend = platform::headless::HeadlessBackend::Install();
  BatchDriver driver(script);
  backend.SetAutomation(&driver);
#endif
  if (options.home) hostsession::SetHostHome(*options.home);

  bool played = false;
  try {
    hostsession::ModuleSession session(options.module.empty() ? hostsession::ModuleBesideProgram() : options.module);
    BatchWindow window(process, printer);
    if (!session.Initialize())
      err << "evalon-host: the module did not place its command in the menu\n";
    session.OpenWindow(kWindow, process);
    session.ActivateWindow(kWindow, process);
    played = PlayActions(session, script, err);
    session.CloseWindow(kWindow);
    session.Shutdown();
  } catch (const std::exception& e) {
    err << "evalon-host: " << e.what() << '\n';
  }
#if !defined(_WIN32)
  backend.SetAutomation(nullptr);
#endif

  int status = kFailed;
  if (played) {
    status = script.ErrorShown() ? 1 : 0;
    if (!options.output.empty()) {
      hostsession::AddCreatedSignals(process, *recording);
      try {
        recordings::WriteRecording(*recording, options.output);
      } catch (const std::exception& e) {
        err << "evalon-host: cannot write " << options.output << ": " << e.what() << '\n';
        status = kFailed;
      }
    }
  }
  quandle::DestroyProcess(process);
  return status;
}

}  // namespace hostbatch
