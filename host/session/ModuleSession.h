// One plug-in module in the host, driven as the host drives it: loaded by
// path, initialised with the host shell object, told of process windows as
// they open, activate and close, its command invoked through the shell's menu
// model, and shut down.
//
//   platform::headless::HeadlessBackend::Install();  // back-end first
//   hostsession::ModuleSession session(path);            // dlopen + the 8 exports
//   session.Initialize();                            // places its command
//   session.OpenWindow(1, process);                  // start event
//   session.ActivateWindow(1, process);              // change event
//   session.RunCommand();                            // a click in the menu
//   session.CloseWindow(1);                          // stop event
//   session.Shutdown();                              // removes the command
//
// The platform back-end must be installed before the module is loaded (the
// module's libplatform.so calls go to it from its first export on). The
// session owns the host shell object, which outlives the module: the
// destructor shuts the module down if it is still initialised, then unloads
// it. Loading throws host::ModuleLoadError with the path and the reason; the
// exports themselves never throw. Not thread-safe: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/loader/ModuleLoader.h"
#include "host/quandle/Store.h"
#include "host/shell/Shell.h"

namespace hostsession {

class ModuleSession {
 public:
  explicit ModuleSession(const std::string& modulePath);
  ~ModuleSession();
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

  // WPluginInitialize(0, shell, 0, 0): whether the module placed its command.
  bool Initialize();
  bool Initialized() const { return initialized_; }
  // A process window opened: the start event (its result: whether the
  // module accepted it), then the module may load the process's parameters.
  bool OpenWindow(std::uint32_t window, QProcess process);
  // A window became the active one (process 0: none is current).
  void ActivateWindow(std::uint32_t window, QProcess process);
  // A process window closes: the module may save the process's parameters,
  // then the stop event.
  void CloseWindow(std::uint32_t window);
  // WPluginShutdown; the module removes its command.
  void Shutdown();

  // The commands the module placed in the host's menu, in order.
  std::vector<const host::MenuItem*> Commands() const;
  // The first of them, or null.
  const host::MenuItem* Command() const;
  // Clicks the module's first command, as the menu does (a disabled one only
  // if asked): NoSuchItem when the module placed none.
  host::InvokeResult RunCommand(bool evenIfDisabled = false);

  host::Shell& Shell() { return shell_; }
  const host::LoadedModule& Module() const { return module_; }

 private:
  host::Shell shell_;  // declared first: outlives the module
  host::LoadedModule module_;
  bool initialized_ = false;
};

// A clear name of an InvokeResult for messages.
const char* InvokeResultName(host::InvokeResult result);

}  // namespace hostsession
