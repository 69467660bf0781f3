// The headless back-end: what it records, how the driver answers, and the
// simulated message queue as the application object sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/Text1251.h"

namespace {

using platform::headless::EventKind;
using platform::headless::HeadlessBackend;
using platform::headless::MessageBoxRequest;

// Drives the headless back-end directly and through the platform interface, then reads back its
// records of boxes, beeps, cursors, redraws, help calls and sleeps. A box returns at once, with
// the answer of the Automation driver if one is set, else with the default button of its flags.
// Callbacks and quit requests wait in a queue until ProcessMessages is called. The tests share one
// back-end, so the fixture resets it on both sides of each.
class HeadlessBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &HeadlessBackend::Install();
    backend_->Reset();
    backend_->SetRealSleep(false);
  }
  void TearDown() override { backend_->Reset(); }
  HeadlessBackend& backend() { return *backend_; }

 private:
  HeadlessBackend* backend_ = nullptr;
};

// Answers every box with a fixed button and keeps what it was shown.
class FixedAnswer : public platform::headless::Automation {
 public:
  explicit FixedAnswer(int answer) : answer_(answer) {}
  int AnswerMessageBox(const MessageBoxRequest& box) override {
    // The caption is stored first, although MessageBox takes the text first: MessageBox("a", "b")
    // is kept as "b|a".
    seen.push_back(box.caption + "|" + box.text);
    return answer_;
  }
  std::vector<std::string> seen;

 private:
  int answer_;
};

TEST_F(HeadlessBackendTest, RecordsBoxesWithIconAndDefaultAnswer) {
  using namespace platform;
  struct Case { unsigned flags; MessageIcon icon; int result; };
  // With no driver the result is the default button: the second of Yes and No is No, the third of
  // Yes, No and Cancel is Cancel. Flags without an icon are recorded as None.
  const std::vector<Case> cases = {
      {MB_OK | MB_ICONHAND | MB_TOPMOST, MessageIcon::Stop, IDOK},
      {MB_OK | MB_ICONINFORMATION, MessageIcon::Information, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, MessageIcon::Question, IDOK},
      {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, MessageIcon::Exclamation, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, MessageIcon::None, IDCANCEL},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, MessageIcon::None, IDRETRY},  // past the set: first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags));
    // Clears the box of the previous case, or the count of 1 below would fail from the second case
    // on.
    backend().Reset();
    EXPECT_EQ(CurrentBackend().MessageBox("Текст"_w, "Заголовок"_w, c.flags), c.result);
    ASSERT_EQ(backend().MessageBoxes().size(), 1u);
    const auto& box = backend().MessageBoxes()[0];
    EXPECT_EQ(box.caption, "Заголовок"_w);
    EXPECT_EQ(box.text, "Текст"_w);
    EXPECT_EQ(box.flags, c.flags);
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.result, c.result);
    // This mark is set for boxes that report an exception from a queued message, not for ordinary
    // calls.
    EXPECT_FALSE(box.fromException);
  }
}

TEST_F(HeadlessBackendTest, DriverAnswersBoxesUntilRemoved) {
  FixedAnswer driver(platform::IDCANCEL);
  // The back-end gets a plain pointer to a local object, so it must be taken back before the
  // driver goes out of scope.
  backend().SetAutomation(&driver);
  EXPECT_EQ(backend().MessageBox("a", "b", platform::MB_OKCANCEL), platform::IDCANCEL);
  EXPECT_EQ(driver.seen, std::vector<std::string>{"b|a"});
  // The record holds the driver's answer, not the default OK.
  EXPECT_EQ(backend().MessageBoxes().back().result, platform::IDCANCEL);
  backend().SetAutomation(nullptr);
  EXPECT_EQ(backend().MessageBox("a", "b", platform::MB_OKCANCEL), platform::IDOK);
}

TEST_F(HeadlessBackendTest, KeepsEveryEventInOrder) {
  auto& b = platform::CurrentBackend();
  int redrawn = 0;
  b.SetRedrawHandler(7, [&] { ++redrawn; });
  b.MessageBeep(platform::MB_ICONEXCLAMATION);
  {
    // The cursor turns busy here and goes back at the closing brace, which gives the two cursor
    // events around the redraws.
    platform::BusyCursor busy;
    EXPECT_EQ(b.CurrentCursor(), platform::Cursor::Busy);
    EXPECT_TRUE(b.RedrawWindow(7));
    EXPECT_FALSE(b.RedrawWindow(8));  // no handler: recorded, not drawn
  }
  EXPECT_EQ(b.CurrentCursor(), platform::Cursor::Default);
  b.MessageBox("x", "y", platform::MB_OK);
  EXPECT_EQ(redrawn, 1);
  EXPECT_EQ(backend().Events(),
            (std::vector<EventKind>{EventKind::Beep, EventKind::Cursor, EventKind::Redraw,
                                    EventKind::Redraw, EventKind::Cursor,
                                    EventKind::MessageBox}));
  // 48 is the value of MB_ICONEXCLAMATION. The box line reads caption, text, icon and result,
  // where 1 is IDOK.
  EXPECT_EQ(backend().Transcript(),
            "beep 48\ncursor busy\nredraw 7\nredraw 8\ncursor default\nbox [y] x (none) -> 1\n");
  // A null handler removes the old one, so window 7 is no longer drawn.
  b.SetRedrawHandler(7, nullptr);
  EXPECT_FALSE(b.RedrawWindow(7));
}

TEST_F(HeadlessBackendTest, HelpGoesToTheApplicationsHelpFile) {
  platform::Application app;
  // Without a help file the call returns false and nothing reaches the back-end, as the empty list
  // shows.
  EXPECT_FALSE(app.HelpContext(22000));  // no help file yet
  EXPECT_TRUE(backend().HelpCalls().empty());
  app.SetHelpFile("/opt/host/Movaro.hlp");
  EXPECT_TRUE(app.HelpContext(22000));
  EXPECT_TRUE(app.HelpCommand(platform::HELP_FINDER, 0));
  ASSERT_EQ(backend().HelpCalls().size(), 2u);
  EXPECT_EQ(backend().HelpCalls()[0].file, "/opt/host/Movaro.hlp");
  EXPECT_EQ(backend().HelpCalls()[0].command, platform::HELP_CONTEXT);
  EXPECT_EQ(backend().HelpCalls()[0].data, 22000u);
  // 11 is the value of HELP_FINDER.
  EXPECT_EQ(backend().HelpCalls()[1].command, 11u);
  EXPECT_EQ(backend().HelpCalls()[1].data, 0u);
}

TEST_F(HeadlessBackendTest, QueuedInputRunsWhileTheApplicationProcessesMessages) {
  platform::Application app;
  std::vector<std::string> order;
  backend().PostCallback([&] { order.push_back("first"); });
  backend().PostQuit();
  // This one is queued behind the quit request and posts another while it runs. Both still run in
  // the same ProcessMessages call: a quit is noted but does not cut the queue short, and the loop
  // goes on until nothing is left.
  backend().PostCallback([&] {
    order.push_back("second");
    backend().PostCallback([&] { order.push_back("posted meanwhile"); });
  });
  app.ProcessMessages();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted meanwhile"}));
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(backend().PendingMessages(), 0u);
  EXPECT_EQ(backend().PendingQuitRequests(), 0u);

  // The flag stays set; an empty queue reports no new quit.
  app.ProcessMessages();
  EXPECT_TRUE(app.Terminated());
  // The back-end's result tells only whether this call took out a quit request, whereas Terminated
  // remembers earlier ones.
  EXPECT_FALSE(platform::CurrentBackend().ProcessMessages());

  // Terminate posts a request to the queue as PostQuit does. The first was already consumed, so
  // one is pending while the total posted is 2.
  app.Terminate();
  EXPECT_EQ(backend().PendingQuitRequests(), 1u);
  EXPECT_EQ(backend().QuitRequestsPosted(), 2u);
}

TEST_F(HeadlessBackendTest, ExceptionInAQueuedMessageIsReportedAndProcessingGoesOn) {
  bool later = false;
  backend().PostCallback([] { throw std::runtime_error("Деление на ноль"_w); });
  backend().PostCallback([&] { later = true; });
  // The exception does not leave the call, and it does not count as a quit.
  EXPECT_FALSE(platform::CurrentBackend().ProcessMessages());
  EXPECT_TRUE(later);
  ASSERT_EQ(backend().MessageBoxes().size(), 1u);
  const auto& box = backend().MessageBoxes()[0];
  EXPECT_TRUE(box.fromException);
  // The full stop is not in the exception's text; it is added for the box.
  EXPECT_EQ(box.text, "Деление на ноль."_w);
  EXPECT_EQ(box.caption, platform::ApplicationTitle());
  EXPECT_EQ(box.icon, platform::MessageIcon::Stop);
}

TEST(ExceptionBoxText, AddsAFullStopAfterALetterOnly) {
  struct Case { std::string in, out; };
  // A digit gets the full stop as well: 42 becomes "42.". A text that ends in a full stop, an
  // exclamation mark or a bracket stays as it is, and an empty one stays empty.
  const std::vector<Case> cases = {
      {"", ""},
      {"Ошибка"_w, "Ошибка."_w},
      {"Ошибка."_w, "Ошибка."_w},
      {"Ошибка!"_w, "Ошибка!"_w},
      {"f(x)", "f(x)"},
      {"42", "42."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(platform::ExceptionBoxText(c.in), c.out);
  }
}

// Sleep(0) counts every call but gives up the thread at most once per
// interval, and only after a clock check (every kCallsPerClockCheck calls).
TEST_F(HeadlessBackendTest, SleepZeroYieldsAtMostOncePerInterval) {
  using platform::SliceYield;
  // The fixture turned real sleeping off, and without it no yield would be counted.
  backend().SetRealSleep(true);
  // Read before the first call, so the elapsed time covers the whole loop and the upper bound
  // below cannot come out too small.
  const auto start = std::chrono::steady_clock::now();
  constexpr unsigned kCalls = 100'000;
  for (unsigned i = 0; i < kCalls; ++i) backend().Sleep(0);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(backend().SleepCalls(), kCalls);
  EXPECT_GE(backend().SliceYields(), 1u);  // the first clock check finds the interval passed
  // The first yield can come at once and each later one needs a full interval, hence 1 plus the
  // whole intervals elapsed; the division drops the remainder.
  EXPECT_LE(backend().SliceYields(), 1 + static_cast<unsigned long long>(elapsed / SliceYield::kInterval));

  // Once the interval has passed, the next clock check yields.
  std::this_thread::sleep_for(SliceYield::kInterval + std::chrono::milliseconds(1));
  const auto before = backend().SliceYields();
  // The loop above may have stopped between two clock checks. A run of exactly this many calls
  // still meets one check wherever it begins, so the count rises by one.
  for (unsigned i = 0; i < SliceYield::kCallsPerClockCheck; ++i) backend().Sleep(0);
  EXPECT_EQ(backend().SliceYields(), before + 1);

  // Counting only: no yield at all.
  backend().SetRealSleep(false);
  std::this_thread::sleep_for(SliceYield::kInterval + std::chrono::milliseconds(1));
  const auto counted = backend().SliceYields();
  // The pause has made a yield due and these calls span four clock checks, so an unchanged count
  // shows that the setting, not the timing, holds it back.
  for (unsigned i = 0; i < 4 * SliceYield::kCallsPerClockCheck; ++i) backend().Sleep(0);
  EXPECT_EQ(backend().SliceYields(), counted);
}

}  // namespace
