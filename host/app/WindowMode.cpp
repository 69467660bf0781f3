// Recording windows over the Windows API.
#include "host/app/WindowMode.h"

#include <algorithm>
#include <exception>
#include <map>
#include <ostream>

#include "host/recordings/RecordingFiles.h"
#include "host/session/HostOptions.h"
#include "host/session/RecordingProcess.h"
#include "support/Text1251.h"

namespace hostapp {

using support::operator""_w;

namespace {

constexpr const char* kWindowClass = "EvalonHostWindow";
constexpr UINT kCloseId = 1;
constexpr UINT kFirstCommandId = 100;

std::uint32_t WindowId(HWND window) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

void AddColumn(HWND list, int index, const char* title1251, int width) {
  std::string title = title1251;
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.cx = width;
  column.pszText = title.data();
  SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void SetCell(HWND list, int row, int col, std::string text) {
  LVITEMA item{};
  item.iSubItem = col;
  item.pszText = text.data();
  if (col == 0) {
    item.mask = LVIF_TEXT;
    item.iItem = row;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  } else {
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace

struct RecordingWindows::Window {
  RecordingWindows* owner = nullptr;
  HWND handle = nullptr;
  HWND list = nullptr;
  HMENU service = nullptr;
  QProcess process = 0;
  std::map<UINT, std::uint32_t> commands;  // menu id -> shell item

  // The signal list: one row per signal of the process.
  void ShowSignals() const {
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    for (const quandle::Signal* s : quandle::Signals(process)) {
      SetCell(list, row, 0, s->shortName);
      SetCell(list, row, 1, s->longName);
      SetCell(list, row, 2, s->units[0]);
      SetCell(list, row, 3, s->created ? "вычисленный"_w : "");
      ++row;
    }
  }

  // The "Сервис" menu: the module's commands as the shell holds them now.
  void ShowCommands() {
    while (GetMenuItemCount(service) > 0) DeleteMenu(service, 0, MF_BYPOSITION);
    commands.clear();
    UINT id = kFirstCommandId;
    for (const host::MenuItem* item : owner->session_.Commands()) {
      commands[id] = item->handle;
      AppendMenuA(service, MF_STRING | (item->enabled ? 0 : MF_GRAYED), id++, item->caption.c_str());
    }
    if (commands.empty()) AppendMenuA(service, MF_STRING | MF_GRAYED, kFirstCommandId - 1, "(нет команд)"_w);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
};

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrA(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams));
  auto* self = reinterpret_cast<RecordingWindows::Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr || self->handle != window) return DefWindowProcA(window, message, wParam, lParam);
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    // The host window stays; what failed was told where it could be.
  }
  return 0;
}

bool RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExA(&wc) != 0;
  }();
  return registered;
}

}  // namespace

LRESULT RecordingWindows::Window::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      MoveWindow(list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) owner->session_.ActivateWindow(WindowId(handle), process);
      break;
    case WM_INITMENUPOPUP:
      if (reinterpret_cast<HMENU>(wParam) == service) ShowCommands();
      return 0;
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      if (id == kCloseId) {
        DestroyWindow(handle);
        return 0;
      }
      if (const auto it = commands.find(id); it != commands.end()) {
        owner->session_.Shell().Invoke(it->second);
        return 0;
      }
      break;
    }
    case WM_CLOSE:
      DestroyWindow(handle);
      return 0;
    case WM_DESTROY: {
      quandle::SetEventHook(process, {});
      owner->session_.CloseWindow(WindowId(handle));
      auto& all = owner->windows_;
      const bool last = std::count_if(all.begin(), all.end(),
                                      [this](const auto& w) { return w.get() != this && w->handle != nullptr; }) == 0;
      handle = nullptr;
      if (last) PostQuitMessage(0);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(handle, message, wParam, lParam);
}

RecordingWindows::RecordingWindows(hostsession::ModuleSession& session, std::ostream& err)
    : session_(session), err_(err) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
}

RecordingWindows::~RecordingWindows() {
  for (const auto& window : windows_)
    if (window->handle != nullptr) DestroyWindow(window->handle);
  for (const auto& window : windows_) quandle::DestroyProcess(window->process);
}

HWND RecordingWindows::Open(const std::string& path) {
  if (!RegisterWindowClass()) {
    err_ << "evalon-host: the windows cannot be made\n";
    return nullptr;
  }
  auto window = std::make_unique<Window>();
  window->owner = this;
  try {
    recordings::Recording recording = recordings::ReadRecording(path);
    window->process = hostsession::OpenProcess(recording, recording.scale);
  } catch (const std::exception& e) {
    err_ << "evalon-host: cannot open the recording " << path << ": " << e.what() << '\n';
    return nullptr;
  }
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kCloseId, "&Закрыть"_w);
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&Файл"_w);
  window->service = CreatePopupMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window->service), "&Сервис"_w);
  const std::string title = "evalon-host - " + support::FromUtf8(path);
  Window* raw = window.get();
  windows_.push_back(std::move(window));
  HWND handle = CreateWindowExA(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                640, 360, nullptr, bar, GetModuleHandleA(nullptr), raw);
  if (handle == nullptr) {
    err_ << "evalon-host: the window of " << path << " cannot be made\n";
    DestroyMenu(bar);
    return nullptr;
  }
  raw->handle = handle;
  raw->list = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 0, 0,
                              handle, nullptr, GetModuleHandleA(nullptr), nullptr);
  AddColumn(raw->list, 0, "Обозначение"_w, 100);
  AddColumn(raw->list, 1, "Наименование"_w, 260);
  AddColumn(raw->list, 2, "Единицы"_w, 90);
  AddColumn(raw->list, 3, ""_w, 110);
  raw->ShowSignals();
  raw->ShowCommands();
  // The module's new signals appear in the list as they are made.
  quandle::SetEventHook(raw->process, [raw](const quandle::Event&) { raw->ShowSignals(); });
  session_.OpenWindow(WindowId(handle), raw->process);
  ShowWindow(handle, SW_SHOW);
  RECT client;
  GetClientRect(handle, &client);
  MoveWindow(raw->list, 0, 0, client.right, client.bottom, TRUE);
  session_.ActivateWindow(WindowId(handle), raw->process);
  return handle;
}

std::vector<HWND> RecordingWindows::Windows() const {
  std::vector<HWND> open;
  for (const auto& window : windows_)
    if (window->handle != nullptr) open.push_back(window->handle);
  return open;
}

int RecordingWindows::Run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

UINT RecordingWindows::CommandId(HWND window, const std::string& caption1251) {
  HMENU bar = GetMenu(window);
  HMENU service = GetSubMenu(bar, 1);
  SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(service), 1);
  for (int i = 0; i < GetMenuItemCount(service); ++i) {
    char text[256] = {};
    GetMenuStringA(service, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (caption1251 == text) return GetMenuItemID(service, i);
  }
  return 0;
}

int RecordingWindows::SignalRows(HWND window) {
  HWND list = GetWindow(window, GW_CHILD);
  return list == nullptr ? 0 : static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

int RunWindowMode(const std::vector<std::string>& recordings, std::ostream& err) {
  try {
    hostsession::ModuleSession session(hostsession::ModuleBesideProgram());
    if (!session.Initialize()) err << "evalon-host: the module did not place its command in the menu\n";
    int exitCode = 0;
    {
      RecordingWindows windows(session, err);
      for (const std::string& path : recordings) windows.Open(path);
      if (windows.Windows().empty()) return 2;
      exitCode = windows.Run();
    }
    session.Shutdown();
    return exitCode;
  } catch (const std::exception& e) {
    err << "evalon-host: " << e.what() << '\n';
    return 2;
  }
}

}  // namespace hostapp
