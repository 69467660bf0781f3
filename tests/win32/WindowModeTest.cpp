// The window mode of evalon-host.exe under Wine, with the real Evalon.dll:
// a window per recording whose "Сервис" menu holds the module's command and
// whose list shows the signals, the computed one as soon as the module made
// it through its dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/app/WindowMode.h"
#include "host/batch/BatchScript.h"
#include "host/batch/Win32BatchDriver.h"
#include "host/session/HostOptions.h"
#include "support/Text1251.h"

namespace {

using support::operator""_w;

std::string TempFolder() {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "evalon-window-mode-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

TEST(WindowMode, TheModulesCommandIsInTheServiceMenuAndItsSignalJoinsTheList) {
  const std::string home = TempFolder();
  const std::string recording = home + "\\small.json";
  std::ofstream(recording, std::ios::binary)
      << R"({"rate": 1000.0, "signals": [{"short": "U1", "unit": "V", "raw": [1, 2, 3]},)"
      << R"({"short": "I1", "unit": "A", "raw": [4, 5, 6]}]})";
  hostsession::SetHostHome(home);

  std::ostringstream err;
  hostsession::ModuleSession session(hostsession::ModuleBesideProgram());
  ASSERT_TRUE(session.Initialize());
  {
    hostapp::RecordingWindows windows(session, err);
    HWND window = windows.Open(recording);
    ASSERT_NE(window, nullptr) << err.str();
    EXPECT_EQ(hostapp::RecordingWindows::SignalRows(window), 2);
    const UINT command = hostapp::RecordingWindows::CommandId(window, "&Задать выражение для сигнала"_w);
    ASSERT_NE(command, 0u);
    EXPECT_EQ(GetMenuState(GetSubMenu(GetMenu(window), 1), command, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // A person chooses the command and accepts U1*I1 in the dialog.
    std::ostringstream out;
    hostbatch::BatchPrinter printer(out, false, false);
    hostbatch::BatchScript script({{hostbatch::ActionKind::Expr, "--expr", "U1*I1"}, {hostbatch::ActionKind::Ok, "--ok", ""}},
                                printer, err);
    {
      const hostbatch::Win32BatchDriver driver(script);
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    EXPECT_TRUE(script.Done()) << err.str();
    EXPECT_EQ(script.FormsOpened(), 1u);
    EXPECT_EQ(hostapp::RecordingWindows::SignalRows(window), 3);
    char shortName[64] = {};
    LVITEMA cell{};
    cell.pszText = shortName;
    cell.cchTextMax = sizeof shortName;
    SendMessageA(GetWindow(window, GW_CHILD), LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&cell));
    EXPECT_EQ(std::string(shortName), "ВС-1"_w);

    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(windows.Windows().empty());
    MSG quit;
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  }
  session.Shutdown();
  hostsession::SetHostHome("");
}

}  // namespace
