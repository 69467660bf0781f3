// Loading the module, the headless back-end and process building for tests.
#include "tests/support_host/TestHost.h"

#include <utility>

#include "host/session/HostOptions.h"

namespace testhost {

platform::headless::HeadlessBackend& Headless() {
  // InstalledFirst installs again later without a Reset, so whatever a test sets up through this
  // reference is still there after it constructs a ModuleHost.
  auto& backend = platform::headless::HeadlessBackend::Install();
  backend.Reset();
  return backend;
}

std::string ModulePath() { return hostsession::ModuleBesideProgram(); }

namespace {

// The back-end must be in place before the module is loaded.
const std::string& InstalledFirst(const std::string& path) {
  platform::headless::HeadlessBackend::Install();
  return path;
}

}  // namespace

// The base class constructor does the loading and runs before the body of this one. Evaluating its
// argument is the last point at which the back-end can still be put in place.
ModuleHost::ModuleHost(const std::string& path) : ModuleSession(InstalledFirst(path)) {}

std::uint32_t ModuleHost::Open(QProcess process) {
  // Counted per ModuleHost, so a second host starts again at 1. A test that also calls OpenWindow
  // with its own numbers has to keep clear of these.
  const std::uint32_t window = ++lastWindow_;
  OpenWindow(window, process);
  ActivateWindow(window, process);
  return window;
}

ProcessBuilder::ProcessBuilder(double frequency, std::int32_t recordCount,
                               std::int32_t valueScale)
    : frequency_(frequency), recordCount_(recordCount), valueScale_(valueScale) {}

ProcessBuilder& ProcessBuilder::Signal(const std::string& shortName, const std::string& unit,
                                       std::vector<double> raw) {
  quandle::SignalSpec desc;
  desc.shortName = shortName;
  desc.longName = shortName;
  desc.unit = unit;
  desc.raw = std::move(raw);
  signals_.push_back(std::move(desc));
  return *this;
}

ProcessBuilder& ProcessBuilder::Signal(const quandle::SignalSpec& desc) {
  signals_.push_back(desc);
  return *this;
}

ProcessBuilder& ProcessBuilder::Named(const std::string& shortName, std::uint8_t type,
                                      std::int32_t drawMode) {
  quandle::SignalSpec desc;
  desc.shortName = shortName;
  desc.longName = shortName;
  desc.type = type;
  desc.drawMode = drawMode;
  signals_.push_back(std::move(desc));
  return *this;
}

QProcess ProcessBuilder::Build() {
  const QProcess p = quandle::CreateProcess(frequency_, recordCount_, valueScale_);
  // Signals enter the process in the order in which the builder calls were made.
  for (const auto& desc : signals_) quandle::AddSignal(p, desc);
  // A second Build would still create a process, with the same frequency and record count but
  // without signals.
  signals_.clear();
  return p;
}

}  // namespace testhost
