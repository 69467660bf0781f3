// The platform back-end: the one seam between the module (and the host
// program) and whatever shows windows. libplatform.so is shared by the host and
// every module of the process; the host installs exactly one back-end into it,
// once, before it loads a module (headless for tests and the batch mode, qt
// for real windows). Everything else calls the interface through
// CurrentBackend(). On Windows the module carries its own copy of the
// platform (Evalon.dll stands alone, as a real host shares no platform
// library with its plug-ins): there the first use without an installed
// back-end installs the Win32 one (platform/NativeBackend.h).
//
// Every text is Windows-1251. The back-end runs on the user-interface thread
// only. InstallBackend refuses a second back-end and CurrentBackend() without
// one with std::logic_error; the calls themselves report failure by their
// results, never by exceptions, except where said.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/Dialogs.h"
#include "platform/Export.h"

namespace platform {

class FormBackend;

enum class Cursor { Default, Busy };

class EVALON_PLATFORM_API Backend {
 public:
  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  virtual ~Backend();

  // Handles every message waiting in the thread's queue. Returns whether a
  // quit request was among them (it is taken out of the queue). With nothing
  // pending this must cost next to nothing: it runs inside long computations.
  virtual bool ProcessMessages() = 0;
  // Posts a quit request to the thread's queue, behind what is pending. The
  // host's own loop ends on it; a ProcessMessages that meets it takes it out
  // and reports it, so whoever called that must post one again (PumpMessages).
  virtual void PostQuit() = 0;

  // A modal message box with no owner window; flags are MB_* values, the
  // result an ID* value.
  virtual int MessageBox(const std::string& text, const std::string& caption,
                         unsigned flags) = 0;
  // The system sound of a box type (MB_ICONEXCLAMATION, ...; kSimpleBeep).
  virtual void MessageBeep(unsigned type) = 0;
  // The screen cursor.
  virtual void SetCursor(Cursor cursor) = 0;
  virtual Cursor CurrentCursor() const = 0;
  // Gives up the thread for ms milliseconds (0 gives up the time slice).
  virtual void Sleep(unsigned ms) = 0;

  // Redraws the host window with that 32-bit handle: runs the handler the
  // host registered for it. False when no handler is registered.
  virtual bool RedrawWindow(std::uint32_t window);
  // The host registers how each of its windows is redrawn; an empty handler
  // removes the registration.
  void SetRedrawHandler(std::uint32_t window, std::function<void()> handler);

  // The help system: runs command (HELP_CONTEXT, HELP_FINDER, ...) with data
  // on the help file. False when the help file cannot be shown.
  virtual bool Help(const std::string& helpFile, std::uint32_t command,
                    std::uintptr_t data) = 0;

  // The platform's report of an exception that escaped an event handler: a
  // stop box under the application's title with the message, ended with a
  // full stop unless it ends in one already (or in a lesser character), as a
  // desktop framework does.
  virtual void ShowException(const std::string& message);

  // The form layer: modal forms, their controls, the colour and file dialogs.
  virtual FormBackend& Forms() = 0;

 protected:
  // Runs the redraw handler registered for window; false without one.
  bool RunRedrawHandler(std::uint32_t window);
  void ClearRedrawHandlers() { redrawHandlers_.clear(); }

 private:
  std::unordered_map<std::uint32_t, std::function<void()>> redrawHandlers_;
};

// The text and the caption ShowException puts in its box.
EVALON_PLATFORM_API std::string ExceptionBoxText(const std::string& message);
// The application's title: the host executable's file name without its
// extension.
EVALON_PLATFORM_API std::string ApplicationTitle();

// Installs the process's back-end. Throws std::logic_error for a null one and
// when a back-end is installed already (the first one stays).
EVALON_PLATFORM_API void InstallBackend(std::unique_ptr<Backend> backend);
// The installed back-end (on Windows the Win32 one when none was installed);
// std::logic_error when there is none.
EVALON_PLATFORM_API Backend& CurrentBackend();
// Whether a back-end is installed.
EVALON_PLATFORM_API bool HasBackend();

// Installs the back-end make() builds unless one is installed, and returns
// the installed one (make is not called then).
EVALON_PLATFORM_API Backend& InstallUnlessInstalled(const std::function<std::unique_ptr<Backend>()>& make);

// The Install() of a back-end kind: installs a T unless a back-end is
// installed, and returns it; std::logic_error naming kind when the
// installed back-end is of another kind.
template <class T>
T& InstallBackendOf(const char* kind) {
  auto* installed = dynamic_cast<T*>(&InstallUnlessInstalled([] { return std::make_unique<T>(); }));
  if (installed == nullptr)
    throw std::logic_error(std::string("a platform back-end other than the ") + kind + " one is installed");
  return *installed;
}

// Shows the busy cursor for its lifetime and restores the previous one.
class EVALON_PLATFORM_API BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  Cursor previous_;
};

}  // namespace platform
