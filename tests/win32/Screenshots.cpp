// Not a test: takes the README's pictures of the real Win32 dialog under Wine
// (scripts/screenshots-win32): the module loaded as evalon-host.exe loads
// it, the dialog opened from a recording window's "Сервис" menu, and the
// screen read back where the dialog (and its error box) stands.
//
//   evalon-win32-screenshots OUT_DIR RECORDING
//
// Writes OUT_DIR/win32-dialog.bmp (the empty dialog) and
// OUT_DIR/win32-error.bmp (an expression and the error box its accept
// shows), 24-bit BMP files the script turns into PNG. Exit status 0, or 1
// when a picture could not be taken.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/app/WindowMode.h"
#include "host/automation/Win32Automation.h"
#include "host/session/HostOptions.h"
#include "support/Text1251.h"

namespace {

using support::operator""_w;

// The screen inside r, as a bottom-up 24-bit BMP file.
bool SaveScreen(const RECT& r, const std::string& path) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
  const int rows = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (rows != height) return false;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Lets the windows paint what they were told.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(25);
  }
}

struct Session {
  std::string out;
  HWND form = nullptr;
  int taken = 0;
};

Session* session = nullptr;

void CALLBACK PlayForm(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND form = session->form;
  Settle();
  if (SaveScreen(WindowRect(form), session->out + "/win32-dialog.bmp")) ++session->taken;
  // An expression with a parenthesis left open, and the accept.
  HWND memo = automation::FindNamed(form, "MemoExpr");
  SetFocus(memo);
  SendMessageA(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("P=U1*(I1+1"));
  const automation::DialogWatch boxes([form](HWND box) {
    Settle();
    RECT both = WindowRect(form);
    const RECT shown = WindowRect(box);
    UnionRect(&both, &both, &shown);
    if (SaveScreen(both, session->out + "/win32-error.bmp")) ++session->taken;
    automation::PressButton(box, automation::DefaultButton(box));
  });
  SendMessageA(automation::FindNamed(form, "BitBtnOK"), BM_CLICK, 0, 0);
  PostMessageA(form, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK FormShown(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  char name[32] = {};
  if (code == HC_ACTION && sent->message == WM_SHOWWINDOW && sent->wParam != 0 &&
      GetClassNameA(sent->hwnd, name, sizeof name) > 0 && std::string(name) == "EvalonForm") {
    session->form = sent->hwnd;
    SetTimer(nullptr, 0, 0, PlayForm);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: evalon-win32-screenshots OUT_DIR RECORDING\n";
    return 2;
  }
  Session state{argv[1]};
  session = &state;
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  hostsession::SetHostHome(std::string(temp) + "evalon-screenshots");
  CreateDirectoryA((std::string(temp) + "evalon-screenshots").c_str(), nullptr);

  hostsession::ModuleSession module(hostsession::ModuleBesideProgram());
  module.Initialize();
  {
    hostapp::RecordingWindows windows(module, std::cerr);
    HWND window = windows.Open(argv[2]);
    if (window == nullptr) return 1;
    MoveWindow(window, 20, 20, 560, 300, TRUE);
    Settle();
    const UINT command = hostapp::RecordingWindows::CommandId(window, "&Задать выражение для сигнала"_w);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, FormShown, nullptr, GetCurrentThreadId());
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    UnhookWindowsHookEx(hook);
    SendMessageA(window, WM_CLOSE, 0, 0);
  }
  module.Shutdown();
  std::cout << "evalon-win32-screenshots: " << state.taken << " pictures in " << state.out << '\n';
  return state.taken == 2 ? 0 : 1;
}
