// The headless back-end: records, the simulated queue, the driver's answers.
#include "platform/headless/HeadlessBackend.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/headless/HeadlessForms.h"
#include "support/Text1251.h"


namespace platform::headless {

// Replaces a real screen with lists in memory. Showing something appends its details to a list for
// its kind and the kind itself to events_, and Transcript later merges those lists by walking
// events_, so the two appends have to stay paired. A message box also goes to driver_, whose
// answer becomes the caller's result. ProcessMessages drains queue_, where an empty function
// stands for a quit request, and hands what a callback throws to ShowException.
Automation::~Automation() = default;

int Automation::AnswerMessageBox(const MessageBoxRequest& box) {
  return DefaultButtonResult(box.flags);
}

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

HeadlessBackend& HeadlessBackend::Install() { return InstallBackendOf<HeadlessBackend>("headless"); }

void HeadlessBackend::Reset() {
  driver_ = &defaultDriver_;
  queue_.clear();
  // pendingQuits_ counts the empty messages in queue_, so it has to drop to zero together with the
  // clear above.
  pendingQuits_ = quitsPosted_ = processCalls_ = sleepCalls_ = 0;
  realSleep_ = true;
  slice_ = SliceYield{};
  nextBoxFromException_ = false;
  cursor_ = Cursor::Default;
  boxes_.clear();
  beeps_.clear();
  cursors_.clear();
  redraws_.clear();
  helpCalls_.clear();
  events_.clear();
  ClearRedrawHandlers();
  if (forms_) forms_->ClearRecords();
}

void HeadlessBackend::SetAutomation(Automation* driver) {
  driver_ = driver != nullptr ? driver : &defaultDriver_;
}

// --- the queue ---------------------------------------------------------------

void HeadlessBackend::PostCallback(std::function<void()> message) {
  // An empty function in the queue means a quit request. Letting one in here would make
  // ProcessMessages report a quit and decrement pendingQuits_ without a matching increment.
  if (!message) throw std::invalid_argument("PostCallback: empty callback");
  queue_.push_back(std::move(message));
}

void HeadlessBackend::PostQuit() {
  queue_.push_back(Message{});
  ++pendingQuits_;
  ++quitsPosted_;
}

bool HeadlessBackend::ProcessMessages() {
  ++processCalls_;
  if (queue_.empty()) return false;  // the common case inside long loops
  // A quit doesn't end the loop: with a quit and then a callback queued, the callback still runs
  // and the call returns true afterwards.
  bool quit = false;
  // Messages that handlers post meanwhile are pending too and run as well.
  while (!queue_.empty()) {
    // Taken out of the queue before it runs, so a callback that calls ProcessMessages itself
    // doesn't run again, and one that posts more messages can't disturb the function being
    // executed.
    Message message = std::move(queue_.front());
    queue_.pop_front();
    if (!message) {
      --pendingQuits_;
      quit = true;
      continue;
    }
    try {
      message();
    } catch (const std::exception& e) {
      ShowException(e.what());
    } catch (...) {
      ShowException("Неизвестная ошибка"_w);
    }
  }
  return quit;
}

// --- what the module shows -----------------------------------------------------

int HeadlessBackend::MessageBox(const std::string& text, const std::string& caption,
                                unsigned flags) {
  MessageBoxRequest request{caption, text, flags, IconOf(flags)};
  MessageBoxRecord record{caption, text, flags, request.icon, 0, nextBoxFromException_};
  // Cleared before the driver is asked, so that a box opened while this one is being answered
  // isn't marked as coming from an exception.
  nextBoxFromException_ = false;
  // Recorded before the driver answers, so a driver that throws leaves the
  // box in the log.
  boxes_.push_back(record);
  events_.push_back(EventKind::MessageBox);
  // An index rather than a reference: further boxes shown during the answer may make the vector
  // reallocate, but this record keeps its position.
  const std::size_t index = boxes_.size() - 1;
  const int result = driver_->AnswerMessageBox(request);
  boxes_[index].result = result;
  return result;
}

void HeadlessBackend::ShowException(const std::string& message) {
  nextBoxFromException_ = true;
  Backend::ShowException(message);
  // MessageBox clears the flag itself; this covers the case that no box was shown, so the next
  // ordinary box isn't mislabelled.
  nextBoxFromException_ = false;
}

void HeadlessBackend::MessageBeep(unsigned type) {
  beeps_.push_back(type);
  events_.push_back(EventKind::Beep);
}

void HeadlessBackend::SetCursor(Cursor cursor) {
  cursor_ = cursor;
  cursors_.push_back(cursor);
  events_.push_back(EventKind::Cursor);
}

void HeadlessBackend::Sleep(unsigned ms) {
  ++sleepCalls_;
  if (!realSleep_) return;
  if (ms == 0)
    slice_.Yield();  // gated by time: a real yield enters the kernel
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool HeadlessBackend::RedrawWindow(std::uint32_t window) {
  redraws_.push_back(window);
  events_.push_back(EventKind::Redraw);
  return RunRedrawHandler(window);
}

bool HeadlessBackend::Help(const std::string& helpFile, std::uint32_t command,
                           std::uintptr_t data) {
  helpCalls_.push_back(HelpRecord{helpFile, command, data});
  events_.push_back(EventKind::Help);
  return true;
}

FormBackend& HeadlessBackend::Forms() {
  // Made on first use: the form layer keeps a reference to this back-end.
  if (!forms_) forms_ = std::make_unique<HeadlessForms>(*this);
  return *forms_;
}

// --- the transcript ------------------------------------------------------------

static const char* CursorName(Cursor cursor) {
  return cursor == Cursor::Busy ? "busy" : "default";
}

std::string HeadlessBackend::Transcript() const {
  std::string out;
  // One read position per list. For the events beep, cursor, beep the lines come from beeps_[0],
  // cursors_[0] and beeps_[1].
  std::size_t box = 0, beep = 0, cursor = 0, redraw = 0, help = 0;
  for (const EventKind kind : events_) {
    switch (kind) {
      case EventKind::MessageBox: {
        const MessageBoxRecord& r = boxes_[box++];
        out += (r.fromException ? "exception [" : "box [") + r.caption + "] " + r.text +
               " (" + IconName(r.icon) + ") -> " + std::to_string(r.result);
        break;
      }
      case EventKind::Beep: out += "beep " + std::to_string(beeps_[beep++]); break;
      case EventKind::Cursor: out += std::string("cursor ") + CursorName(cursors_[cursor++]); break;
      case EventKind::Redraw: out += "redraw " + std::to_string(redraws_[redraw++]); break;
      case EventKind::Help: {
        const HelpRecord& h = helpCalls_[help++];
        out += "help " + h.file + " " + std::to_string(h.command) + " " + std::to_string(h.data);
        break;
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace platform::headless
