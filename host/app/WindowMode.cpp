// Recording windows over the Windows API.
#include "host/app/WindowMode.h"

#include <algorithm>
#include <exception>
#include <map>
#include <ostream>
#include <set>
#include <span>

#include "host/app/StripPlot.h"
#include "host/recordings/RecordingFiles.h"
#include "host/session/HostOptions.h"
#include "host/session/RecordingProcess.h"
#include "support/Text1251.h"

namespace hostapp {

using support::operator""_w;

namespace {

constexpr const char* kWindowClass = "EvalonHostWindow";
constexpr UINT kCloseId = 1;
constexpr UINT kOpenId = 2;
constexpr UINT kSaveId = 3;
constexpr UINT kFirstCommandId = 100;
// Signals shown when a recording opens: its first analogue ones.
constexpr std::size_t kFirstShown = 4;

constexpr const char* kRecordingFilter =
    "COMTRADE (*.cfg; *.cff)\0*.cfg;*.cff\0JSON (*.json)\0*.json\0CSV (*.csv)\0*.csv\0*.*\0*.*\0";

// The file the user picks in the system's open or save dialog (1251), or
// empty when cancelled.
std::string AskFile(HWND owner, bool save) {
  char name[MAX_PATH + 1] = {};
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kRecordingFilter;
  dialog.lpstrFile = name;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrDefExt = "cfg";
  dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
  return chosen ? std::string(name) : std::string();
}

void ErrorMessage(HWND owner, const std::string& utf8) {
  MessageBoxA(owner, support::FromUtf8(utf8).c_str(), "evalon-host", MB_OK | MB_ICONERROR);
}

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
  recordings::Recording recording;  // as read; saved with the created signals
  std::unique_ptr<StripPlot> plot;
  std::map<UINT, std::uint32_t> commands;  // menu id -> shell item
  std::set<QSignal> shown;                 // the signals checked in the list
  std::map<QSignal, std::shared_ptr<const hostsession::MinMaxPyramid>> pyramids;
  bool filling = false;                    // the list is being filled

  // The signal list: one row per signal of the process, checked where the
  // plot shows it.
  void ShowSignals() {
    filling = true;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    for (const quandle::Signal* s : quandle::Signals(process)) {
      SetCell(list, row, 0, s->shortName);
      SetCell(list, row, 1, s->longName);
      SetCell(list, row, 2, s->units[0]);
      SetCell(list, row, 3, s->created ? "вычисленный"_w : "");
      LVITEMA state{};
      state.stateMask = LVIS_STATEIMAGEMASK;
      state.state = INDEXTOSTATEIMAGEMASK(shown.count(s->handle) ? 2 : 1);
      SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
      ++row;
    }
    filling = false;
    ShowPlot();
  }

  // A row's check box changed: the plot follows.
  void RowChecked(int row, bool checked) {
    const std::vector<const quandle::Signal*> all = quandle::Signals(process);
    if (filling || row < 0 || row >= static_cast<int>(all.size())) return;
    if (checked)
      shown.insert(all[static_cast<std::size_t>(row)]->handle);
    else
      shown.erase(all[static_cast<std::size_t>(row)]->handle);
    ShowPlot();
  }

  // The pyramid of a signal, built the first time it is shown.
  std::shared_ptr<const hostsession::MinMaxPyramid> PyramidOf(const quandle::Signal& s) {
    auto& pyramid = pyramids[s.handle];
    if (!pyramid) {
      if (s.created)
        pyramid = std::make_shared<const hostsession::MinMaxPyramid>(
            std::span<const float>(s.samples.data(), s.samples.size()));
      else
        pyramid = std::make_shared<const hostsession::MinMaxPyramid>(s.raw);
    }
    return pyramid;
  }

  void ShowPlot() {
    const quandle::Process* p = quandle::FindProcess(process);
    if (plot == nullptr || p == nullptr) return;
    std::vector<PlotSignal> strips;
    for (const quandle::Signal* s : quandle::Signals(process)) {
      if (!shown.count(s->handle)) continue;
      PlotSignal strip;
      strip.name1251 = s->shortName;
      strip.unit1251 = s->units[p->valueScale == quandle::kSecondary ? 1 : 0];
      strip.pyramid = PyramidOf(*s);
      const auto scale = static_cast<std::size_t>(p->valueScale);
      strip.factor = s->created || scale >= s->factors.size() ? 1.0 : s->factors[scale];
      static constexpr COLORREF kColours[] = {RGB(0, 70, 180), RGB(190, 30, 30), RGB(0, 130, 60),
                                             RGB(150, 60, 170), RGB(200, 110, 0), RGB(0, 140, 150)};
      strip.colour = kColours[strips.size() % std::size(kColours)];
      strips.push_back(std::move(strip));
    }
    plot->Show(std::move(strips), p->frequency, p->sampleTimes);
  }

  void Layout(int width, int height) {
    const int listWidth = std::min(std::max(width * 2 / 5, 300), width);
    MoveWindow(list, 0, 0, listWidth, height, TRUE);
    if (plot != nullptr) MoveWindow(plot->Handle(), listWidth, 0, width - listWidth, height, TRUE);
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
      Layout(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == list && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uChanged & LVIF_STATE) != 0 &&
            ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) != 0)
          RowChecked(change->iItem, (change->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
      }
      return 0;
    }
    case WM_DROPFILES: {
      // Recordings dropped on the window open in windows of their own.
      const auto drop = reinterpret_cast<HDROP>(wParam);
      const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
      std::vector<std::string> paths;
      for (UINT i = 0; i < count; ++i) {
        char name[MAX_PATH + 1] = {};
        if (DragQueryFileA(drop, i, name, sizeof name) > 0) paths.push_back(support::ToUtf8(name));
      }
      DragFinish(drop);
      for (const std::string& path : paths)
        if (owner->Open(path) == nullptr) ErrorMessage(handle, "cannot open " + path);
      return 0;
    }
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
      if (id == kOpenId) {
        const std::string path = AskFile(handle, false);
        if (!path.empty() && owner->Open(support::ToUtf8(path)) == nullptr)
          ErrorMessage(handle, "cannot open " + support::ToUtf8(path));
        return 0;
      }
      if (id == kSaveId) {
        const std::string path = AskFile(handle, true);
        std::string error;
        if (!path.empty() && !SaveRecording(handle, support::ToUtf8(path), &error)) ErrorMessage(handle, error);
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
    window->recording = recordings::ReadRecording(path);
    window->process = hostsession::OpenProcess(window->recording, window->recording.scale);
  } catch (const std::exception& e) {
    err_ << "evalon-host: cannot open the recording " << path << ": " << e.what() << '\n';
    return nullptr;
  }
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, kOpenId, "&Открыть..."_w);
  AppendMenuA(file, MF_STRING, kSaveId, "&Сохранить как..."_w);
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kCloseId, "&Закрыть"_w);
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&Файл"_w);
  window->service = CreatePopupMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window->service), "&Сервис"_w);
  const std::string title = "evalon-host - " + support::FromUtf8(path);
  Window* raw = window.get();
  windows_.push_back(std::move(window));
  HWND handle = CreateWindowExA(WS_EX_ACCEPTFILES, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 960, 560, nullptr, bar, GetModuleHandleA(nullptr), raw);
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
  AddColumn(raw->list, 3, ""_w, 90);
  SendMessageA(raw->list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  raw->plot = std::make_unique<StripPlot>(handle);
  for (const quandle::Signal* s : quandle::Signals(raw->process))
    if (s->type == quandle::kAnalogue && raw->shown.size() < kFirstShown) raw->shown.insert(s->handle);
  raw->ShowSignals();
  raw->ShowCommands();
  // The module's new signals appear in the list, and in the plot, as they
  // are made.
  quandle::SetEventHook(raw->process, [raw](const quandle::Event& event) {
    if (event.kind == quandle::Event::Kind::SignalCreated) raw->shown.insert(event.signal);
    raw->ShowSignals();
  });
  session_.OpenWindow(WindowId(handle), raw->process);
  ShowWindow(handle, SW_SHOW);
  RECT client;
  GetClientRect(handle, &client);
  raw->Layout(client.right, client.bottom);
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

std::size_t RecordingWindows::PlotStrips(HWND window) {
  const Window* w = Find(window);
  return w != nullptr && w->plot != nullptr ? w->plot->Strips() : 0;
}

std::size_t RecordingWindows::PlotVisits(HWND window) {
  const Window* w = Find(window);
  if (w == nullptr || w->plot == nullptr) return 0;
  RECT client;
  GetClientRect(w->plot->Handle(), &client);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
  HGDIOBJ old = SelectObject(memory, bitmap);
  w->plot->Draw(memory, client.right, client.bottom);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return w->plot->LastVisits();
}

bool RecordingWindows::SaveRecording(HWND window, const std::string& path, std::string* error) {
  const Window* w = Find(window);
  if (w == nullptr) return false;
  try {
    recordings::Recording copy = w->recording;
    hostsession::AddCreatedSignals(w->process, copy);
    recordings::WriteRecording(copy, path);
    return true;
  } catch (const std::exception& e) {
    if (error != nullptr) *error = "cannot write " + path + ": " + e.what();
    return false;
  }
}

RecordingWindows::Window* RecordingWindows::Find(HWND window) {
  if (window == nullptr) return nullptr;
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) != kWindowClass) return nullptr;
  auto* w = reinterpret_cast<Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  return w != nullptr && w->handle == window ? w : nullptr;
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
