// The window mode of evalon-host.exe (Windows): a window per recording with
// the host's menu ("Файл": open a recording, save it with its computed
// signals, close; "Сервис": the commands the module placed through the host
// shell object), the recording's signal list, which shows the signals the
// module creates as it creates them, and a plot of the signals checked in
// the list (StripPlot.h; a created signal is checked as it appears).
// Recordings dropped on a window open in windows of their own. So a person
// can try the module by hand, under Wine as on Windows; it is a stand-in,
// not a second viewer.
//
// Each window is a process of the module: its handle is the window the
// module's events name (start when it opens, change when it is activated,
// stop when it closes); the module redraws it by that handle. The program
// ends when the last window closes, or on a quit request.
//
// Texts are 1251 (the ANSI API); nothing throws out of a window procedure.
#pragma once

#include <cstddef>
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
  // The strips of a window's plot, and the pyramid entries and samples a
  // drawing of it visits (0 for a window that is not ours).
  static std::size_t PlotStrips(HWND window);
  static std::size_t PlotVisits(HWND window);
  // Writes the window's recording with the signals the module created
  // (the format by the extension of path, UTF-8); false, with the reason in
  // error, when it cannot.
  static bool SaveRecording(HWND window, const std::string& path, std::string* error);

  struct Window;

 private:
  static Window* Find(HWND window);

  hostsession::ModuleSession& session_;
  std::ostream& err_;
  std::vector<std::unique_ptr<Window>> windows_;
};

// evalon-host.exe RECORDING...: the session, a window per recording, the
// loop. Returns the exit status (2 when no recording could be opened).
int RunWindowMode(const std::vector<std::string>& recordings, std::ostream& err);

}  // namespace hostapp
