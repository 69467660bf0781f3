// The window mode of evalon-host.exe (Windows): a plain window per recording
// with the host's menu, whose "Сервис" menu holds the commands the module
// placed through the host shell object, and the recording's signal list,
// which shows the signals the module creates as it creates them. So a
// person can use the module by hand, under Wine as on Windows.
//
// Each window is a process of the module: its handle is the window the
// module's events name (start when it opens, change when it is activated,
// stop when it closes); the module redraws it by that handle. The program
// ends when the last window closes, or on a quit request.
//
// Texts are 1251 (the ANSI API); nothing throws out of a window procedure.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/session/ModuleSession.h"
#include "platform/win32/WindowsApi.h"

namespace hostapp {

class RecordingWindows {
 public:
  // The module's session (initialised by the caller) and where the
  // windows' errors are told (UTF-8).
  RecordingWindows(hostsession::ModuleSession& session, std::ostream& err);
  ~RecordingWindows();
  RecordingWindows(const RecordingWindows&) = delete;
  RecordingWindows& operator=(const RecordingWindows&) = delete;

  // Opens a window for the recording at path (UTF-8); null, with the reason
  // on err, when it cannot be read or opened.
  HWND Open(const std::string& path);
  // The windows open now, in the order they opened.
  std::vector<HWND> Windows() const;
  // The message loop, until the last window closes or a quit request
  // arrives; its exit code.
  int Run();

  // The id of the "Сервис" menu's item of a command the module placed (0:
  // none), and the rows of a window's signal list.
  static UINT CommandId(HWND window, const std::string& caption1251);
  static int SignalRows(HWND window);

  struct Window;

 private:
  hostsession::ModuleSession& session_;
  std::ostream& err_;
  std::vector<std::unique_ptr<Window>> windows_;
};

// evalon-host.exe RECORDING...: the session, a window per recording, the
// loop. Returns the exit status (2 when no recording could be opened).
int RunWindowMode(const std::vector<std::string>& recordings, std::ostream& err);

}  // namespace hostapp
