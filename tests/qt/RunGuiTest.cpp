// The window mode's entry point, end to end: arguments, the module loaded
// beside the program, the recordings opened, and the end when the main
// window closes. The checks run from a startup hook of the application that
// RunGui makes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "host/gui/Gui.h"
#include "host/gui/MainWindow.h"
#include "host/gui/ProcessWindow.h"
#include "tests/qt/HostFixture.h"

namespace {

std::vector<std::string> seenWindows;
std::size_t seenCommands = 0;
bool commandEnabled = false;

void WatchTheMainWindow() {
  QTimer::singleShot(100, [] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* main = dynamic_cast<hostgui::MainWindow*>(widget)) {
        for (hostgui::ProcessWindow* window : main->Windows())
          seenWindows.push_back(window->Path().filename().string());
        seenCommands = main->CommandActions().size();
        commandEnabled = seenCommands > 0 && main->CommandActions().front()->isEnabled();
        main->close();
        return;
      }
    QCoreApplication::exit(3);
  });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchTheMainWindow)

namespace {

int RunHost(std::vector<std::string> args) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  args.insert(args.begin(), "evalon-host");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return hostgui::RunGui(static_cast<int>(args.size()), argv.data());
}

TEST(RunGui, OpensTheRecordingsWithTheModuleAndEndsWithTheMainWindow) {
  qttest::TempFolder home;
  const auto a = qttest::WriteFeeder(home.Path(), "a.json");
  const auto b = qttest::WriteFeeder(home.Path(), "b.json");
  EXPECT_EQ(RunHost({a.string(), b.string(), "--home", home.Path().string(), "--module",
                 std::string(EVALON_BIN_DIR) + "/Evalon.so", "--scale", "secondary"}),
            0);
  EXPECT_EQ(seenWindows, (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_EQ(seenCommands, 1u);
  EXPECT_TRUE(commandEnabled);
}

TEST(RunGui, RefusesBadArgumentsAndAModuleThatDoesNotLoad) {
  EXPECT_EQ(RunHost({"--scale", "volts"}), 2);
  EXPECT_EQ(RunHost({"--module", "/nonexistent/Evalon.so"}), 2);
}

}  // namespace
