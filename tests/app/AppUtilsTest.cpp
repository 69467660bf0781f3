// The application utilities: the host's directory and name, the error boxes
// and the message pump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Paths.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/Text1251.h"
#include "app/AppUtils.h"

namespace {

using platform::headless::EventKind;
using platform::headless::HeadlessBackend;

class AppUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = &HeadlessBackend::Install();
    backend_->Reset();
    backend_->SetRealSleep(false);
  }
  void TearDown() override {
    backend_->Reset();
    platform::SetHostExecutablePath("");
  }
  HeadlessBackend& backend() { return *backend_; }

 private:
  HeadlessBackend* backend_ = nullptr;
};

TEST_F(AppUtilsTest, HostDirectoryAndProgramNameFollowTheLastSeparator) {
  struct Case { std::string path, directory, name; };
  const std::vector<Case> cases = {
      {"/opt/host/evalon-host", "/opt/host/", "evalon-host"},
      {"/evalon-host", "/", "evalon-host"},                         // the root directory
      {"/opt/host/evalon.host.exe", "/opt/host/", "evalon"},        // two dots
      {"C:\\Программы\\Хост.exe"_w, "C:\\Программы\\"_w, "Хост"_w},
      {"C:host.exe", "C:", "host"},
      {"/opt/v1.2/host", "/opt/v1.2/", "host"},                     // dots in the folder only
      {"host", "", "host"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::SetHostExecutablePath(c.path);
    if (c.path.empty()) continue;  // an empty override restores the real path
    EXPECT_EQ(app::HostDirectory(), c.directory);
    EXPECT_EQ(app::ProgramName(), c.name);
  }
}

TEST_F(AppUtilsTest, ErrorBoxSoundsThenShowsATopmostStopBox) {
  app::ErrorBox("");
  EXPECT_EQ(backend().Events(), (std::vector<EventKind>{EventKind::Beep, EventKind::MessageBox}));
  EXPECT_EQ(backend().Beeps(), std::vector<unsigned>{platform::MB_ICONEXCLAMATION});
  ASSERT_EQ(backend().MessageBoxes().size(), 1u);
  const auto& box = backend().MessageBoxes()[0];
  EXPECT_EQ(box.caption, "Ошибка!"_w);
  EXPECT_EQ(box.text, "");
  EXPECT_EQ(box.flags, platform::MB_OK | platform::MB_ICONHAND | platform::MB_TOPMOST);
  EXPECT_EQ(box.icon, platform::MessageIcon::Stop);
}

TEST_F(AppUtilsTest, ProgramErrorBoxNamesTheProgram) {
  platform::SetHostExecutablePath("/opt/host/evalon-host.bin");
  app::ProgramErrorBox("Нет памяти\r\nдля сигнала"_w);
  EXPECT_EQ(backend().Events(), (std::vector<EventKind>{EventKind::Beep, EventKind::MessageBox}));
  ASSERT_EQ(backend().MessageBoxes().size(), 1u);
  const auto& box = backend().MessageBoxes()[0];
  EXPECT_EQ(box.caption, "Ошибка программы \"evalon-host\"!"_w);
  EXPECT_EQ(box.text, "Нет памяти\r\nдля сигнала"_w);
  EXPECT_EQ(box.flags, platform::MB_OK | platform::MB_ICONHAND | platform::MB_TOPMOST);
}

TEST_F(AppUtilsTest, PumpMessagesRunsInputAndPassesAQuitRequestOn) {
  platform::Application app;
  int typed = 0;
  backend().PostCallback([&] { ++typed; });
  EXPECT_FALSE(app::PumpMessages(app, 0));
  EXPECT_EQ(typed, 1);
  EXPECT_EQ(backend().SleepCalls(), 1u);
  EXPECT_EQ(backend().PendingQuitRequests(), 0u);

  // The host's quit request is taken out and posted again for its own loop;
  // every later call does the same, leaving exactly one pending.
  backend().PostQuit();
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    EXPECT_TRUE(app::PumpMessages(app, 0));
    EXPECT_EQ(backend().PendingQuitRequests(), 1u);
    EXPECT_EQ(backend().PendingMessages(), 1u);
  }
  EXPECT_TRUE(app.Terminated());
}

TEST_F(AppUtilsTest, ModuleApplicationIsOneObject) {
  EXPECT_EQ(&app::ModuleApplication(), &app::ModuleApplication());
}

}  // namespace
