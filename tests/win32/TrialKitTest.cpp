// The trial kit as its user meets it: unpacked into an empty folder
// (CheckPackage.cmake), each .bat file run by the command interpreter from
// another folder, the way a double click runs it. The window one opens is
// found, looked at and closed as a person would; the batch one prints the
// computed signal and writes the recording with it beside itself.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/WindowsApi.h"

namespace {

std::string KitFolder() {
  char full[MAX_PATH + 1] = {};
  GetFullPathNameA(EVALON_TRIAL_KIT, MAX_PATH, full, nullptr);
  std::string folder = full;
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder;
}

// A process of "cmd /c <kit>\bat", started in the temporary folder; its
// standard output goes to a pipe when output is given.
struct BatRun {
  PROCESS_INFORMATION process{};
  HANDLE output = nullptr;

  explicit BatRun(const std::string& bat, bool captureOutput) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE write = nullptr;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (captureOutput) {
      CreatePipe(&output, &write, &inherit, 0);
      SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = write;
      startup.hStdError = write;
      startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string command = "cmd.exe /c \"" + KitFolder() + "\\" + bat + "\"";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, temp, &startup, &process))
      process = {};
    if (write != nullptr) CloseHandle(write);
  }
  ~BatRun() {
    if (process.hProcess != nullptr) {
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
    if (output != nullptr) CloseHandle(output);
  }
  bool Started() const { return process.hProcess != nullptr; }

  // Everything printed, until the process closes its output.
  std::string ReadOutput() const {
    std::string all;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(output, buffer, sizeof buffer, &n, nullptr) && n > 0) all.append(buffer, n);
    return all;
  }
  // The exit code, or -1 when the process did not end in time.
  long Wait(DWORD ms) const {
    if (WaitForSingleObject(process.hProcess, ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<long>(code);
  }
};

struct WindowSearch {
  const char* recording;
  HWND found;
};

BOOL CALLBACK MatchHostWindow(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<WindowSearch*>(data);
  char name[64] = {}, title[512] = {};
  GetClassNameA(window, name, sizeof name);
  GetWindowTextA(window, title, sizeof title);
  if (std::string(name) == "EvalonHostWindow" && IsWindowVisible(window) &&
      std::string(title).find(s->recording) != std::string::npos) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// The host window whose title names the recording, once it is up.
HWND FindHostWindow(const char* recording, DWORD ms) {
  WindowSearch search{recording, nullptr};
  for (DWORD waited = 0; waited < ms; waited += 100) {
    EnumWindows(MatchHostWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) break;
    Sleep(100);
  }
  return search.found;
}

TEST(TrialKit, OpenSampleShowsTheRecordingInAWindowThatClosesCleanly) {
  BatRun run("open-sample.bat", false);
  ASSERT_TRUE(run.Started());
  HWND window = FindHostWindow("feeder.cfg", 60000);
  ASSERT_NE(window, nullptr) << "no host window for feeder.cfg";
  // The sample's signals are listed (a list view: its row count crosses
  // processes as a plain message).
  HWND list = FindWindowExA(window, nullptr, "SysListView32", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_GE(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.Wait(60000), 0);
}

TEST(TrialKit, RunBatchPrintsThePowerAndWritesItBesideItself) {
  const std::string written = KitFolder() + "\\feeder-power.csv";
  DeleteFileA(written.c_str());
  BatRun run("run-batch.bat", true);
  ASSERT_TRUE(run.Started());
  const std::string output = run.ReadOutput();
  EXPECT_EQ(run.Wait(60000), 0) << output;
  EXPECT_NE(output.find("signal short=\"\xD0\x92\xD0\xA1-1\" long=\"P=U1*I1\""), std::string::npos) << output;
  std::ifstream csv(written, std::ios::binary);
  ASSERT_TRUE(csv) << written;
  std::string header;
  std::getline(csv, header);
  EXPECT_NE(header.find("U1"), std::string::npos) << header;
  EXPECT_NE(header.find("\xD0\x92\xD0\xA1-1"), std::string::npos) << header;
}

}  // namespace
