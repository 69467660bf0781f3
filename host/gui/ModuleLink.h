// What the main window needs of the module it hosts: the host shell's menu
// model, and the process events as its windows open, activate and close.
// SessionLink forwards them to a loaded module (hostsession::ModuleSession);
// tests put a recorder in its place.
#pragma once

#include <cstdint>

#include "host/session/ModuleSession.h"
#include "host/shell/Shell.h"

namespace hostgui {

class ModuleLink {
 public:
  virtual ~ModuleLink() = default;
  virtual host::Shell& Shell() = 0;
  // Start event (a window opened with its process).
  virtual void OpenWindow(std::uint32_t window, QProcess process) = 0;
  // Change event (process 0: no window is active).
  virtual void ActivateWindow(std::uint32_t window, QProcess process) = 0;
  // Stop event.
  virtual void CloseWindow(std::uint32_t window) = 0;
};

class SessionLink final : public ModuleLink {
 public:
  explicit SessionLink(hostsession::ModuleSession& session) : session_(session) {}
  host::Shell& Shell() override { return session_.Shell(); }
  void OpenWindow(std::uint32_t window, QProcess process) override { session_.OpenWindow(window, process); }
  void ActivateWindow(std::uint32_t window, QProcess process) override {
    session_.ActivateWindow(window, process);
  }
  void CloseWindow(std::uint32_t window) override { session_.CloseWindow(window); }

 private:
  hostsession::ModuleSession& session_;
};

}  // namespace hostgui
