// A host for the benchmarks that run the real module: the module loaded from
// beside the benchmark program through the host's own session
// (host/session/ModuleSession.h), the headless back-end's automation playing
// the user, and the host "installed" in a temporary directory of its own
// (where Evalon.ini lands).
//
//   bench::ModuleBench host;                      // loaded and initialised
//   const std::uint32_t window = host.Open(p);     // start and change events
//   host.Run([&](platform::headless::FormDriver& user) { ... });  // the command
//
// Run shows the dialog modally through the module's command and calls the
// script while it is open; what is still open afterwards is cancelled.
// Failures throw (host::ModuleLoadError, std::runtime_error).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "host/session/ModuleSession.h"
#include "platform/headless/Automation.h"
#include "platform/headless/FormDriver.h"
#include "plugin/Quandle.h"

namespace bench {

class ModuleBench : private platform::headless::Automation {
 public:
  using Script = std::function<void(platform::headless::FormDriver&)>;

  ModuleBench();
  ~ModuleBench() override;
  ModuleBench(const ModuleBench&) = delete;
  ModuleBench& operator=(const ModuleBench&) = delete;

  // Opens the process as the host opens a recording; returns its window.
  std::uint32_t Open(QProcess process);
  // Closes the window (the stop event).
  void Close(std::uint32_t window);
  // Runs the module's command with script playing the user.
  void Run(Script script);

 private:
  void OnModalForm(platform::Form& form) override;

  std::filesystem::path home_;
  std::unique_ptr<hostsession::ModuleSession> session_;
  Script script_;
  std::uint32_t lastWindow_ = 0;
};

}  // namespace bench
