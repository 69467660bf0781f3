// Test scaffolding for tests that run the real module the way the host does:
// the headless platform back-end installed first, the module loaded by path
// from beside the test program (the build's bin folder) through the host's
// own session (host/session/ModuleSession.h), and processes filled into the
// Quandle store.
//
//   auto& boxes = testhost::Headless();          // installed once, reset here
//   testhost::ModuleHost module;                 // dlopen, not yet initialised
//   ASSERT_TRUE(module.Initialize());
//   QProcess p = testhost::ProcessBuilder(1000.0, 3)
//                    .Signal("U1", "кВ"_w, {0, 1, 2}).Build();
//   module.OpenWindow(7, p);
//   module.RunCommand();                         // the command's click procedure
//
// ModuleHost shuts the module down (if it is initialised) and unloads it when
// destroyed. Processes live in the Quandle store until quandle::Reset() or
// quandle::DestroyProcess. Failures throw (ModuleLoadError, std::logic_error).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/quandle/Store.h"
#include "host/session/ModuleSession.h"
#include "platform/headless/HeadlessBackend.h"

namespace testhost {

// The headless back-end of this process, installed on first use and reset
// (records, queue, driver) on every call.
platform::headless::HeadlessBackend& Headless();

// The module as built, beside the test program.
std::string ModulePath();

// The host's module session over the headless back-end.
class ModuleHost : public hostsession::ModuleSession {
 public:
  // Installs the headless back-end (without resetting it) and loads the module.
  explicit ModuleHost(const std::string& path = ModulePath());

  // Opens the process as the host opens a recording: a new window number
  // (1, 2, ...), then the start and the change event. Returns the window.
  std::uint32_t Open(QProcess process);

  // The eight exports, for calls the host never makes.
  const host::ModuleExports& Exports() const { return Module().Exports(); }

 private:
  std::uint32_t lastWindow_ = 0;
};

// Builds a process in the Quandle store.
class ProcessBuilder {
 public:
  explicit ProcessBuilder(double frequency, std::int32_t recordCount,
                          std::int32_t valueScale = quandle::kPrimary);
  // An analogue signal with the same text as short and long name.
  ProcessBuilder& Signal(const std::string& shortName, const std::string& unit,
                         std::vector<double> raw);
  // Any signal.
  ProcessBuilder& Signal(const quandle::SignalSpec& desc);
  // A signal of the given type and draw mode, zero readings (for naming and
  // draw-mode tests).
  ProcessBuilder& Named(const std::string& shortName, std::uint8_t type = quandle::kAnalogue,
                        std::int32_t drawMode = 0);
  // Makes the process and its signals; the builder can be used once.
  QProcess Build();

 private:
  double frequency_;
  std::int32_t recordCount_;
  std::int32_t valueScale_;
  std::vector<quandle::SignalSpec> signals_;
};

}  // namespace testhost
