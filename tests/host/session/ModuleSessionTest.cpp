// The module session: the module driven through its exports as the host
// drives it, with the headless back-end in this process.
#include "host/session/ModuleSession.h"

#include <gtest/gtest.h>

#include "platform/headless/HeadlessBackend.h"
#include "support/Text1251.h"

namespace {

// Cancels every form it is shown, counting them.
class CountingDriver : public platform::headless::Automation {
 public:
  // The form itself is left untouched; the count is how a test learns that a dialog was shown.
  void OnModalForm(platform::Form&) override { ++forms; }
  int forms = 0;
};

class ModuleSessionTest : public ::testing::Test {
 protected:
  // The back-end is held by reference, not owned. It and the signal library are reset before and
  // after each test, so message boxes and processes of one test are not counted in the next.
  ModuleSessionTest() : backend_(platform::headless::HeadlessBackend::Install()) {
    backend_.Reset();
    quandle::Reset();
  }
  ~ModuleSessionTest() override {
    backend_.Reset();
    quandle::Reset();
  }

  // The 3 given to CreateProcess matches the three raw samples of the signal; keep the two in
  // step.
  QProcess Process() {
    const QProcess p = quandle::CreateProcess(1000.0, 3);
    quandle::SignalSpec desc;
    desc.shortName = "U1";
    desc.longName = "U1";
    desc.unit = "В"_w;
    desc.raw = {1, 2, 3};
    quandle::AddSignal(p, desc);
    return p;
  }

  platform::headless::HeadlessBackend& backend_;
};

TEST_F(ModuleSessionTest, CommandWithoutAProcessIsDisabledAndAnswersWithTheErrorBox) {
  hostsession::ModuleSession session(EVALON_MODULE_PATH);
  ASSERT_TRUE(session.Initialize());
  const auto commands = session.Commands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0]->caption, "&Задать выражение для сигнала"_w);
  EXPECT_FALSE(commands[0]->enabled);

  // A plain run respects the disabled state: the module is not reached and no box appears.
  EXPECT_EQ(session.RunCommand(), host::InvokeResult::Disabled);
  EXPECT_TRUE(backend_.MessageBoxes().empty());

  // The argument forces the click past the disabled state, so the module's own check for a process
  // has to answer, here with its error box.
  EXPECT_EQ(session.RunCommand(true), host::InvokeResult::Invoked);
  ASSERT_EQ(backend_.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend_.MessageBoxes()[0].caption, "Ошибка!"_w);
  EXPECT_EQ(backend_.MessageBoxes()[0].text, "Не открыт процесс!"_w);
  EXPECT_EQ(backend_.MessageBoxes()[0].icon, platform::MessageIcon::Stop);
}

TEST_F(ModuleSessionTest, CommandFollowsTheWindowsAndOpensTheDialog) {
  CountingDriver driver;
  // The back-end keeps a pointer to this local driver. It is detached at the end, after the inner
  // scope has destroyed the session and before the driver goes.
  backend_.SetAutomation(&driver);
  const QProcess p = Process();
  {
    hostsession::ModuleSession session(EVALON_MODULE_PATH);
    ASSERT_TRUE(session.Initialize());
    session.OpenWindow(5, p);
    session.ActivateWindow(5, p);
    ASSERT_EQ(session.Commands().size(), 1u);
    EXPECT_TRUE(session.Commands()[0]->enabled);

    EXPECT_EQ(session.RunCommand(), host::InvokeResult::Invoked);
    EXPECT_EQ(driver.forms, 1);
    EXPECT_TRUE(backend_.MessageBoxes().empty());
    // The dialog gave back the time signal it held.
    EXPECT_EQ(quandle::LiveTimeSignals(p), 0u);

    // Window 5 was the only one open, so no process is left for the command to work on.
    session.CloseWindow(5);
    EXPECT_FALSE(session.Commands()[0]->enabled);
    session.Shutdown();
    EXPECT_TRUE(session.Commands().empty());
    // After the shutdown the item is gone altogether, hence NoSuchItem and not Disabled.
    EXPECT_EQ(session.RunCommand(), host::InvokeResult::NoSuchItem);
  }
  backend_.SetAutomation(nullptr);
}

TEST_F(ModuleSessionTest, DestructionShutsTheModuleDown) {
  std::size_t items = 0;
  {
    hostsession::ModuleSession session(EVALON_MODULE_PATH);
    session.Initialize();
    // Copied out while the session lives, since the shell is reached through it. Shutdown is not
    // called here; leaving the scope has to do.
    items = session.Shell().Items().size();
    EXPECT_TRUE(session.Initialized());
  }
  EXPECT_EQ(items, 1u);
}

TEST_F(ModuleSessionTest, LoadFailureNamesThePath) {
  try {
    hostsession::ModuleSession session("/nonexistent/Evalon.so");
    // Reached only if the constructor did not throw: loading happens there, before Initialize.
    FAIL() << "loaded";
  } catch (const host::ModuleLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/Evalon.so"), std::string::npos) << e.what();
  }
}

}  // namespace
