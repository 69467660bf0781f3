// The window mode of evalon-host.exe under Wine, with the real Evalon.dll:
// a window per recording whose "Сервис" menu holds the module's command and
// whose list shows the signals, the computed one as soon as the module made
// it through its dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/app/WindowMode.h"
#include "host/batch/BatchScript.h"
#include "host/batch/Win32BatchDriver.h"
#include "host/session/HostOptions.h"
#include "support/Text1251.h"

#include <shellapi.h>
#include <shlobj.h>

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

// An HDROP of the files, as the shell hands it to a window they are dropped on.
HDROP DropOf(const std::vector<std::string>& files) {
  std::string names;
  for (const std::string& f : files) names += f + '\0';
  names += '\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

void Check(HWND window, int row, bool checked) {
  LVITEMA state{};
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageA(GetWindow(window, GW_CHILD), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&state));
}

TEST(WindowMode, ThePlotShowsTheCheckedSignalsTheComputedOneJoinsAndTheRecordingSavesWithIt) {
  const std::string home = TempFolder();
  const std::string recording = home + "\\long.json";
  // A long recording: its redraw visits the pyramid, not the samples.
  constexpr int kSamples = 200000;
  {
    std::ofstream out(recording, std::ios::binary);
    out << R"({"rate": 10000.0, "signals": [)";
    for (const char* name : {"U1", "I1"}) {
      out << (name[0] == 'U' ? "" : ",") << R"({"short": ")" << name << R"(", "unit": "V", "raw": [)";
      for (int i = 0; i < kSamples; ++i) out << (i ? "," : "") << (i % 1000) - (name[0] == 'I' ? 300 : 0);
      out << "]}";
    }
    out << "]}";
  }
  hostsession::SetHostHome(home);
  std::ostringstream err;
  hostsession::ModuleSession session(hostsession::ModuleBesideProgram());
  ASSERT_TRUE(session.Initialize());
  {
    hostapp::RecordingWindows windows(session, err);
    HWND window = windows.Open(recording);
    ASSERT_NE(window, nullptr) << err.str();
    EXPECT_EQ(hostapp::RecordingWindows::PlotStrips(window), 2u);
    const std::size_t visits = hostapp::RecordingWindows::PlotVisits(window);
    EXPECT_GT(visits, 0u);
    EXPECT_LT(visits, static_cast<std::size_t>(kSamples) / 20);
    Check(window, 1, false);
    EXPECT_EQ(hostapp::RecordingWindows::PlotStrips(window), 1u);
    Check(window, 1, true);
    EXPECT_EQ(hostapp::RecordingWindows::PlotStrips(window), 2u);

    const UINT command = hostapp::RecordingWindows::CommandId(window, "&Задать выражение для сигнала"_w);
    std::ostringstream out;
    hostbatch::BatchPrinter printer(out, false, false);
    hostbatch::BatchScript script({{hostbatch::ActionKind::Expr, "--expr", "U1*I1"}, {hostbatch::ActionKind::Ok, "--ok", ""}},
                                printer, err);
    {
      const hostbatch::Win32BatchDriver driver(script);
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    EXPECT_EQ(hostapp::RecordingWindows::SignalRows(window), 3);
    EXPECT_EQ(hostapp::RecordingWindows::PlotStrips(window), 3u);

    const std::string saved = home + "\\saved.json";
    std::string error;
    ASSERT_TRUE(hostapp::RecordingWindows::SaveRecording(window, saved, &error)) << error;
    std::ifstream in(saved, std::ios::binary);
    const std::string json{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(json.find("\"\xD0\x92\xD0\xA1-1\""), std::string::npos);  // ВС-1

    // The saved recording dropped on the window opens in a window of its own.
    SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({saved})), 0);
    ASSERT_EQ(windows.Windows().size(), 2u) << err.str();
    EXPECT_EQ(hostapp::RecordingWindows::SignalRows(windows.Windows()[1]), 3);
    for (HWND open : windows.Windows()) SendMessageA(open, WM_CLOSE, 0, 0);
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  session.Shutdown();
  hostsession::SetHostHome("");
}

}  // namespace
