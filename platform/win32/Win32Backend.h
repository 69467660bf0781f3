// The Win32 back-end of the platform: real windows over the Windows API, in
// its ANSI flavour, whose code page is 1251 on the Russian systems the module
// runs on (so texts cross as they are). A module that carries the platform in
// its own file (Evalon.dll) gets this back-end on first use
// (platform/NativeBackend.h); a Windows program may Install() it itself.
//
// Messages: every message taken from the thread's queue, by a form's modal
// loop or by ProcessMessages, goes through Deliver: a form of ours sees its
// keys first (Win32FormPeer::PreTranslate: short-cuts, Enter, Esc, Tab,
// accelerators), then TranslateMessage and DispatchMessage. ProcessMessages
// runs inside the module's long computations (every 256 samples), where a
// call into the system for an empty queue costs more than the samples do: it
// looks at the queue only when kPumpInterval has passed since it last did
// (platform/ClockGate.h over the performance counter), and at once after a
// PostQuit. A WM_QUIT it meets is taken out and reported (its exit code is
// kept for the next PostQuit); one met by a form's modal loop closes the form
// (cancelled) and is posted again for the host's own loop.
//
// Message boxes are MessageBoxA with no owner window, task-modal (the
// thread's other windows are disabled while the box is up); MessageBeep is
// the system's; the busy cursor is IDC_WAIT over every window of ours;
// Sleep(0) yields at most once a millisecond (platform/SliceYield.h);
// RedrawWindow redraws a host window by its handle. Help opens a WinHelp
// file with WinHelpA, and our HTML help (the help file is HTML whatever its
// name) at the topic's anchor in the program the system opens web pages
// with. A help file that is missing, or a program that cannot be started,
// is told in a Russian box.
//
// Nothing here throws into a window procedure; texts are Windows-1251.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/ClockGate.h"
#include "platform/SliceYield.h"
#include "platform/win32/PerformanceClock.h"
#include "platform/win32/WindowsApi.h"

namespace platform::win32 {

class Win32Forms;

class Win32Backend final : public Backend {
 public:
  static constexpr unsigned kCallsPerClockCheck = ClockGate::kCallsPerClockCheck;
  static constexpr std::chrono::milliseconds kPumpInterval{10};

  Win32Backend();
  ~Win32Backend() override;

  // Installs a Win32 back-end unless one is installed, and returns it.
  // std::logic_error when another kind is installed.
  static Win32Backend& Install();

  bool ProcessMessages() override;
  void PostQuit() override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void MessageBeep(unsigned type) override;
  void SetCursor(Cursor cursor) override;
  Cursor CurrentCursor() const override { return cursor_; }
  void Sleep(unsigned ms) override;
  bool RedrawWindow(std::uint32_t window) override;
  bool Help(const std::string& helpFile, std::uint32_t command, std::uintptr_t data) override;
  FormBackend& Forms() override;

  // Hands one message taken from the queue to its window, as the platform
  // does (see the header comment).
  void Deliver(const MSG& msg);
  // Delivers every message waiting now, whatever the gate; true when a
  // WM_QUIT was among them (taken out).
  bool DeliverPending();
  // A WM_QUIT a modal loop met: kept for the host's loop.
  void QuitMet(WPARAM exitCode) { quitCode_ = exitCode; }

  // How many rounds ProcessMessages really ran (for tests of the gate).
  std::uint64_t PumpRounds() const { return pump_.Passes(); }
  // Sets the busy cursor on a window of ours that asks (WM_SETCURSOR).
  bool SetBusyCursorIfBusy() const;

  // How an HTML help page is shown: the page's file and its URL with the
  // topic's anchor; false when nothing could show it. The default asks the
  // program registered for web pages; tests put their own.
  using HtmlHelpOpener = std::function<bool(const std::string& file, const std::string& url)>;
  void SetHtmlHelpOpener(HtmlHelpOpener opener);

  // The module (DLL or program) this code is in: window classes are its own.
  static HINSTANCE Instance();

 private:
  bool ShowHtmlHelp(const std::string& helpFile, std::uint32_t command, std::uintptr_t data);

  std::unique_ptr<Win32Forms> forms_;
  Cursor cursor_ = Cursor::Default;
  BasicClockGate<win32::PerformanceClock> pump_{kPumpInterval, true};  // the first call pumps
  WPARAM quitCode_ = 0;
  BasicSliceYield<win32::PerformanceClock> slice_;
  HtmlHelpOpener htmlHelpOpener_;
};

}  // namespace platform::win32
