// The window mode's entry point, end to end: arguments, the module loaded
// beside the program, the recordings opened, and the end when the main
// window closes. The checks run from a startup hook of the application that
// RunGui makes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QTimer>

#include "host/gui/Gui.h"
#include "host/gui/MainWindow.h"
#include "host/gui/ProcessWindow.h"
#include "tests/qt/HostFixture.h"

namespace {

std::size_t expectedWindows = 0;
std::vector<std::string> seenWindows;
std::size_t seenCommands = 0;
bool appIcon = false;  // the program's own, for every window
bool commandEnabled = false;

// The main window with its recordings once they are open (they open inside
// the event loop), or what there is after five seconds; then it is closed.
void WatchTheMainWindow() {
  auto* timer = new QTimer(qApp);
  static int ticks;
  ticks = 0;
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    hostgui::MainWindow* main = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* w = dynamic_cast<hostgui::MainWindow*>(widget)) main = w;
    if (main == nullptr) {
      timer->stop();
      QCoreApplication::exit(3);
      return;
    }
    if (main->Windows().size() < expectedWindows && ++ticks < 250) return;
    timer->stop();
    for (hostgui::ProcessWindow* window : main->Windows())
      seenWindows.push_back(window->Path().filename().string());
    seenCommands = main->CommandActions().size();
    appIcon = QApplication::windowIcon().availableSizes().contains(QSize(32, 32));
    commandEnabled = seenCommands > 0 && main->CommandActions().front()->isEnabled();
    main->close();
  });
  timer->start(20);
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
  expectedWindows = 2;
  qttest::TempFolder home;
  const auto a = qttest::WriteFeeder(home.Path(), "a.json");
  const auto b = qttest::WriteFeeder(home.Path(), "b.json");
  EXPECT_EQ(RunHost({a.string(), b.string(), "--home", home.Path().string(), "--module",
                 std::string(EVALON_BIN_DIR) + "/Evalon.so", "--scale", "secondary"}),
            0);
  EXPECT_EQ(seenWindows, (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_EQ(seenCommands, 1u);
  EXPECT_TRUE(commandEnabled);
  EXPECT_TRUE(appIcon);
}

// No application is made for them, so no display is needed.
TEST(RunGui, HelpAndVersionAnswerWithoutAnyWindow) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunHost({"--version", "--module", std::string(EVALON_BIN_DIR) + "/Evalon.so"}), 0);
  const std::string version = testing::internal::GetCapturedStdout();
  EXPECT_NE(version.find("evalon-host 1.2.2.56\nEvalon.so 1.2.2.56 ("), std::string::npos) << version;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunHost({"--help"}), 0);
  const std::string help = testing::internal::GetCapturedStdout();
  EXPECT_NE(help.find("Usage: evalon-host [options] [RECORDING...]"), std::string::npos) << help;
  EXPECT_NE(help.find("--module <PATH>"), std::string::npos) << help;
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(RunGui, RefusesBadArgumentsAModuleThatDoesNotLoadAndNoDisplay) {
  EXPECT_EQ(RunHost({"--scale", "volts"}), 2);
  EXPECT_EQ(RunHost({"--module", "/nonexistent/Evalon.so"}), 2);
  // No display: a reason instead of Qt's abort.
  const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
  qunsetenv("DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("QT_QPA_PLATFORM");
  std::vector<std::string> args = {"evalon-host", "a.json"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(hostgui::RunGui(2, argv.data()), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no display"), std::string::npos);
  if (!display.isEmpty()) qputenv("DISPLAY", display);
  if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
}

}  // namespace
