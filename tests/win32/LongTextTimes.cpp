// Not a test: times long expressions in the real Win32 dialog under Wine
// (the same texts as the dialog benchmark's LongText rows): the module
// loaded as evalon-host.exe loads it, the dialog opened from a recording
// window's "Сервис" menu, each text put into the expression box as a
// UI-automation tool does (WM_SETTEXT) and accepted by F9, every box the
// accept shows answered.
//
//   evalon-win32-longtext RECORDING
//
// Prints one line per text: its size, the milliseconds the box took to take
// it and the milliseconds of the accept. Exit status 0, or 1 when the dialog
// did not open.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "host/app/WindowMode.h"
#include "host/automation/Win32Automation.h"
#include "host/session/HostOptions.h"
#include "support/Text1251.h"

namespace {

using support::operator""_w;
using Clock = std::chrono::steady_clock;

std::string RepeatedTo(const std::string& piece, std::size_t size) {
  std::string text;
  while (text.size() < size) text += piece;
  return text;
}

struct Text {
  const char* kind;
  std::string text;
};

HWND form = nullptr;
bool played = false;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void CALLBACK PlayForm(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  played = true;
  const Text texts[] = {
      {"100 KB on one line", RepeatedTo("SQRT(SQR(U1)+SQR(U2))+", 100'000) + "U1"},
      {"200 KB of blanks", std::string(100'000, ' ') + "U1*I1" + std::string(100'000, ' ')},
      {"a sum of 1 MB", RepeatedTo("U1+", 1'000'000) + "U1"},
      {"100000 nested parentheses", std::string(100'000, '(') + "U1" + std::string(100'000, ')')},
  };
  const UINT accept = automation::FindMenuShortCut(GetMenu(form), "F9");
  const automation::DialogWatch boxes(
      [](HWND box) { automation::PressButton(box, automation::DefaultButton(box)); });
  for (const Text& t : texts) {
    // Found by name each time, as a UI-automation tool finds it: the box may
    // be another window for a text of another shape.
    HWND memo = automation::FindNamed(form, "MemoExpr");
    SetFocus(memo);
    const auto set = Clock::now();
    SendMessageA(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.text.c_str()));
    const double setMs = MsSince(set);
    const auto run = Clock::now();
    SendMessageA(form, WM_COMMAND, MAKEWPARAM(accept, 0), 0);
    const double acceptMs = MsSince(run);
    std::printf("%-28s %8.0f KB  set %9.1f ms  accept %9.1f ms\n", t.kind, t.text.size() / 1000.0, setMs,
                acceptMs);
    std::fflush(stdout);
  }
  PostMessageA(form, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK FormShown(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  char name[32] = {};
  if (code == HC_ACTION && sent->message == WM_SHOWWINDOW && sent->wParam != 0 && form == nullptr &&
      GetClassNameA(sent->hwnd, name, sizeof name) > 0 && std::string(name) == "EvalonForm") {
    form = sent->hwnd;
    SetTimer(nullptr, 0, 0, PlayForm);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: evalon-win32-longtext RECORDING\n";
    return 2;
  }
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  hostsession::SetHostHome(std::string(temp) + "evalon-longtext");
  CreateDirectoryA((std::string(temp) + "evalon-longtext").c_str(), nullptr);

  hostsession::ModuleSession module(hostsession::ModuleBesideProgram());
  module.Initialize();
  {
    hostapp::RecordingWindows windows(module, std::cerr);
    HWND window = windows.Open(argv[1]);
    if (window == nullptr) return 1;
    const UINT command = hostapp::RecordingWindows::CommandId(window, "&Задать выражение для сигнала"_w);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, FormShown, nullptr, GetCurrentThreadId());
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    UnhookWindowsHookEx(hook);
    SendMessageA(window, WM_CLOSE, 0, 0);
  }
  module.Shutdown();
  return played ? 0 : 1;
}
