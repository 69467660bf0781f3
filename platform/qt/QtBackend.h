// The Qt back-end of the platform: real windows over Qt 6 Widgets. The host
// makes the QApplication first, then installs this back-end (Install), then
// loads its modules.
//
// Messages: ProcessMessages lets Qt handle what is pending. The module calls
// it every 256 samples of a long computation, far more often than a person
// can notice, so it is gated by time: it reads the clock only every
// kCallsPerClockCheck calls, and runs a round of Qt's event processing only
// when kPumpInterval has passed since the last one. A call that does not run
// one costs a counter increment. A quit request (PostQuit) is a posted event:
// met inside ProcessMessages it is taken out and reported (the caller posts
// it again, see app/AppUtils.h); met by any other event loop, the modal
// one of a form or the host's own, it quits the application
// (QCoreApplication::exit), which ends every running loop.
// Sleep(0), which the module calls after each pump, yields the thread at most
// once a millisecond (platform/SliceYield.h).
//
// Message boxes are QMessageBoxes with the icon, caption, buttons (Russian
// captions) and default button of the flags; MB_TOPMOST keeps the box on top.
// The exclamation sound is QApplication::beep, the busy cursor Qt's
// override cursor, and the help system our HelpWindow. Texts are 1251.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/SliceYield.h"
#include "platform/qt/Export.h"

class QObject;

namespace platform::qt {

class QtForms;

class EVALON_PLATFORM_QT_API QtBackend final : public Backend {
 public:
  static constexpr unsigned kCallsPerClockCheck = 16;
  static constexpr std::chrono::milliseconds kPumpInterval{10};

  QtBackend();
  ~QtBackend() override;

  // Installs a Qt back-end unless one is installed, and returns it; the
  // application then speaks Russian (Qt's translations of its standard
  // dialogs, the Russian locale). Throws std::logic_error without a
  // QApplication, or when another kind of back-end is installed.
  static QtBackend& Install();

  bool ProcessMessages() override;
  void PostQuit() override;
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void MessageBeep(unsigned type) override;
  void SetCursor(Cursor cursor) override;
  Cursor CurrentCursor() const override { return cursor_; }
  void Sleep(unsigned ms) override;
  bool Help(const std::string& helpFile, std::uint32_t command, std::uintptr_t data) override;
  FormBackend& Forms() override;

  // How many rounds of Qt's event processing ProcessMessages ran (for tests
  // of the gate; no timing is read from it).
  std::uint64_t PumpRounds() const { return pumpRounds_; }
  // The quit request was met by a loop outside ProcessMessages.
  void QuitRequestArrived();

 private:
  std::unique_ptr<QtForms> forms_;
  std::unique_ptr<QObject> quitReceiver_;
  Cursor cursor_ = Cursor::Default;
  unsigned callsSinceCheck_ = 0;
  std::chrono::steady_clock::time_point lastPump_{};
  std::uint64_t pumpRounds_ = 0;
  bool inPump_ = false;
  SliceYield slice_;  // Sleep(0)
  bool quitSeen_ = false;

  friend class QuitReceiver;
};

}  // namespace platform::qt
