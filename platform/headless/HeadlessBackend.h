// The headless back-end: no windows. It records everything the module shows
// or asks for (message boxes, beeps, cursor changes, redraws, help calls), in
// order, and lets an automation driver (Automation.h) answer boxes and dialogs
// and act on modal forms. It keeps a simulated message queue into which tests
// post quit requests and callback "messages" that run when pending messages
// are processed.
//
// Typical test set-up (one back-end per process, reset between tests):
//
//   auto& backend = platform::headless::HeadlessBackend::Install();
//   backend.Reset();
//   ... run the code ...
//   ASSERT_EQ(backend.MessageBoxes().size(), 1u);
//   EXPECT_EQ(backend.MessageBoxes()[0].caption, "Ошибка!"_w);
//
// The driver is not owned: it must outlive its use (SetAutomation(nullptr)
// restores the default driver, which presses Enter and cancels dialogs).
// Runs on one thread; no call locks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Export.h"
#include "platform/SliceYield.h"
#include "platform/headless/Automation.h"

namespace platform::headless {

class HeadlessForms;

// A box as it was shown, and what the driver answered.
struct MessageBoxRecord {
  std::string caption;
  std::string text;
  unsigned flags = 0;
  MessageIcon icon = MessageIcon::None;
  int result = 0;
  bool fromException = false;  // shown by ShowException
};

struct HelpRecord {
  std::string file;
  std::uint32_t command = 0;
  std::uintptr_t data = 0;
};

// The kinds of recorded events; Events() lists them in the order they
// happened, and the n-th event of a kind is the n-th entry of its own list.
enum class EventKind { MessageBox, Beep, Cursor, Redraw, Help };

class EVALON_PLATFORM_API HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // Installs a headless back-end into the process unless one is installed
  // already, and returns the installed one. Throws std::logic_error when a
  // back-end of another kind is installed.
  static HeadlessBackend& Install();

  // Forgets every record (the form layer's dialog records too), empties the
  // queue, restores the default driver, real sleeping and the cursor, and
  // removes redraw handlers. The form layer itself is kept.
  void Reset();

  // The driver; never null.
  void SetAutomation(Automation* driver);
  Automation& Driver() { return *driver_; }

  // The simulated queue. Quit requests and callbacks are handled in the
  // order they were posted; a callback that throws is reported through
  // ShowException, as an event handler's exception is.
  void PostCallback(std::function<void()> message);
  std::size_t PendingMessages() const { return queue_.size(); }
  std::size_t PendingQuitRequests() const { return pendingQuits_; }
  std::size_t QuitRequestsPosted() const { return quitsPosted_; }
  // How often ProcessMessages and Sleep were called (every call counts).
  std::size_t ProcessMessagesCalls() const { return processCalls_; }
  std::size_t SleepCalls() const { return sleepCalls_; }
  // Whether Sleep really sleeps (default) or only counts. Sleep(0) really
  // yields the thread at most once a millisecond (platform/SliceYield.h).
  void SetRealSleep(bool real) { realSleep_ = real; }
  // How often Sleep(0) really yielded the thread.
  unsigned long long SliceYields() const { return slice_.Yields(); }

  // The records.
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
  const std::vector<unsigned>& Beeps() const { return beeps_; }
  const std::vector<Cursor>& CursorChanges() const { return cursors_; }
  const std::vector<std::uint32_t>& Redraws() const { return redraws_; }
  const std::vector<HelpRecord>& HelpCalls() const { return helpCalls_; }
  const std::vector<EventKind>& Events() const { return events_; }
  // Every event as one line ("box [caption] text (stop) -> 1", "beep 48",
  // "cursor busy", "redraw 7", "help file 1 22000"), 1251.
  std::string Transcript() const;

  // Backend.
  bool ProcessMessages() override;
  void PostQuit() override;
  int MessageBox(const std::string& text, const std::string& caption,
                 unsigned flags) override;
  void MessageBeep(unsigned type) override;
  void SetCursor(Cursor cursor) override;
  Cursor CurrentCursor() const override { return cursor_; }
  void Sleep(unsigned ms) override;
  bool RedrawWindow(std::uint32_t window) override;
  bool Help(const std::string& helpFile, std::uint32_t command,
            std::uintptr_t data) override;
  void ShowException(const std::string& message) override;
  FormBackend& Forms() override;

 private:
  // A queued message: a callback, or a quit request when empty.
  using Message = std::function<void()>;

  void ProcessQueue();

  Automation defaultDriver_;
  Automation* driver_ = &defaultDriver_;
  std::unique_ptr<HeadlessForms> forms_;

  std::deque<Message> queue_;
  std::size_t pendingQuits_ = 0;
  std::size_t quitsPosted_ = 0;
  std::size_t processCalls_ = 0;
  std::size_t sleepCalls_ = 0;
  bool realSleep_ = true;
  SliceYield slice_;
  bool nextBoxFromException_ = false;
  Cursor cursor_ = Cursor::Default;

  std::vector<MessageBoxRecord> boxes_;
  std::vector<unsigned> beeps_;
  std::vector<Cursor> cursors_;
  std::vector<std::uint32_t> redraws_;
  std::vector<HelpRecord> helpCalls_;
  std::vector<EventKind> events_;
};

}  // namespace platform::headless
