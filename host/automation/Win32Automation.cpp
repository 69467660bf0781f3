// UI automation over window messages.
#include "host/automation/Win32Automation.h"

#include <algorithm>
#include <map>
#include <utility>

namespace automation {

namespace {

// The controls of the system's dialogs, by their ids in the system's
// dialog templates.
constexpr int kMessageText = 0xFFFF;
constexpr int kColourRed = 0x2C2;  // then green and blue
constexpr int kFileTypes = 0x470;  // cmb1
constexpr int kFileNameCombo = 0x47C;  // cmb13
constexpr int kFileNameEdit = 0x480;   // edt1

BOOL CALLBACK FindIcon(HWND child, LPARAM found) {
  if (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    *reinterpret_cast<HICON*>(found) = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindDefaultButton(HWND child, LPARAM found) {
  if (ClassOf(child) != "Button" || !IsWindowVisible(child) ||
      (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) != BS_DEFPUSHBUTTON)
    return TRUE;
  *reinterpret_cast<int*>(found) = GetDlgCtrlID(child);
  return FALSE;
}

struct NamedSearch {
  ATOM atom;
  HWND found;
};

BOOL CALLBACK FindNamedChild(HWND child, LPARAM data) {
  auto& search = *reinterpret_cast<NamedSearch*>(data);
  if (reinterpret_cast<UINT_PTR>(GetPropA(child, "EvalonName")) != search.atom) return TRUE;
  search.found = child;
  return FALSE;
}

struct ClassSearch {
  const char* windowClass;
  HWND found;
};

BOOL CALLBACK FindClassWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<ClassSearch*>(data);
  if (!IsWindowVisible(window) || ClassOf(window) != search.windowClass) return TRUE;
  search.found = window;
  return FALSE;
}

// A menu item's caption as a person reads it: no accelerator marks, no
// short-cut.
std::string PlainCaption(std::string caption) {
  caption = caption.substr(0, caption.find('\t'));
  std::string plain;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

int FindMenuItem(HMENU menu, std::string_view caption) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (PlainCaption(text) == PlainCaption(std::string(caption))) return i;
  }
  return -1;
}

DialogWatch* activeWatch = nullptr;

// The dialogs set up and not yet told, by the timer that tells each.
std::map<UINT_PTR, HWND>& PendingDialogs() {
  static std::map<UINT_PTR, HWND> pending;
  return pending;
}

}  // namespace

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

DialogKind KindOfDialog(HWND dialog) {
  if (ClassOf(dialog) != "#32770") return DialogKind::Other;
  if (GetDlgItem(dialog, kColourRed) != nullptr) return DialogKind::Colour;
  if (GetDlgItem(dialog, kFileTypes) != nullptr || GetDlgItem(dialog, kFileNameCombo) != nullptr ||
      GetDlgItem(dialog, kFileNameEdit) != nullptr)
    return DialogKind::File;
  if (HWND text = GetDlgItem(dialog, kMessageText); text != nullptr && ClassOf(text) == "Static")
    return DialogKind::MessageBox;
  return DialogKind::Other;
}

MessageBoxText ReadMessageBox(HWND box) {
  MessageBoxText read;
  read.caption = TextOf(box);
  read.text = TextOf(GetDlgItem(box, kMessageText));
  HICON icon = nullptr;
  EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&icon));
  // The system's icons are shared: a box shows the very handle.
  const std::pair<LPCSTR, platform::MessageIcon> icons[] = {
      {IDI_HAND, platform::MessageIcon::Stop},
      {IDI_QUESTION, platform::MessageIcon::Question},
      {IDI_EXCLAMATION, platform::MessageIcon::Exclamation},
      {IDI_ASTERISK, platform::MessageIcon::Information}};
  for (const auto& [id, kind] : icons)
    if (icon != nullptr && icon == LoadIconA(nullptr, id)) read.icon = kind;
  return read;
}

int DefaultButton(HWND dialog) {
  // The button drawn as the default one; a message box keeps the buttons of
  // other kinds hidden beside its own.
  int found = 0;
  EnumChildWindows(dialog, FindDefaultButton, reinterpret_cast<LPARAM>(&found));
  if (found != 0) return found;
  const LRESULT id = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(id) == DC_HASDEFID ? LOWORD(id) : IDOK;
}

void PressButton(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ChooseColour(HWND dialog, std::uint32_t rgb) {
  for (int part = 0; part < 3; ++part)
    SetDlgItemInt(dialog, kColourRed + part, (rgb >> (8 * part)) & 0xFF, FALSE);
  PressButton(dialog, IDOK);
}

void ChooseFile(HWND dialog, const std::string& path) {
  HWND name = GetDlgItem(dialog, kFileNameCombo);
  if (name == nullptr) name = GetDlgItem(dialog, kFileNameEdit);
  // The name box takes the system's separators.
  std::string typed = path;
  std::replace(typed.begin(), typed.end(), '/', '\\');
  SetWindowTextA(name, typed.c_str());
  PressButton(dialog, IDOK);
}

DialogWatch::DialogWatch(std::function<void(HWND)> onDialog)
    : onDialog_(std::move(onDialog)),
      hook_(SetWindowsHookExA(WH_CALLWNDPROCRET, Hook, nullptr, GetCurrentThreadId())),
      previous_(activeWatch) {
  activeWatch = this;
}

DialogWatch::~DialogWatch() {
  activeWatch = previous_;
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
}

LRESULT CALLBACK DialogWatch::Hook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && activeWatch != nullptr && sent->message == WM_INITDIALOG &&
      ClassOf(sent->hwnd) == "#32770" && (GetWindowLongA(sent->hwnd, GWL_STYLE) & WS_CHILD) == 0) {
    // Told from the dialog's own loop, once it runs.
    if (const UINT_PTR timer = SetTimer(nullptr, 0, 0, Deliver); timer != 0) PendingDialogs()[timer] = sent->hwnd;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK DialogWatch::Deliver(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  const auto it = PendingDialogs().find(timer);
  if (it == PendingDialogs().end()) return;
  const HWND dialog = it->second;
  PendingDialogs().erase(it);
  if (activeWatch != nullptr && IsWindow(dialog) && activeWatch->onDialog_) activeWatch->onDialog_(dialog);
}

HWND FindNamed(HWND window, std::string_view name) {
  const ATOM atom = GlobalFindAtomA(std::string(name).c_str());
  if (atom == 0 || window == nullptr) return nullptr;
  if (reinterpret_cast<UINT_PTR>(GetPropA(window, "EvalonName")) == atom) return window;
  NamedSearch search{atom, nullptr};
  EnumChildWindows(window, FindNamedChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

UINT FindMenuCommand(HMENU bar, std::initializer_list<std::string_view> captions) {
  HMENU menu = bar;
  std::size_t step = 0;
  for (std::string_view caption : captions) {
    if (menu == nullptr) return 0;
    const int at = FindMenuItem(menu, caption);
    if (at < 0) return 0;
    if (++step == captions.size()) {
      const UINT id = GetMenuItemID(menu, at);
      return id == static_cast<UINT>(-1) ? 0 : id;
    }
    menu = GetSubMenu(menu, at);
  }
  return 0;
}

UINT FindMenuShortCut(HMENU bar, std::string_view shortCut) {
  const int count = GetMenuItemCount(bar);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(bar, i)) {
      if (const UINT id = FindMenuShortCut(sub, shortCut)) return id;
      continue;
    }
    char text[256] = {};
    GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const std::string_view item(text);
    const auto tab = item.find('\t');
    if (tab != std::string_view::npos && item.substr(tab + 1) == shortCut) {
      const UINT id = GetMenuItemID(bar, i);
      return id == static_cast<UINT>(-1) ? 0 : id;
    }
  }
  return 0;
}

HWND FindThreadWindow(const char* windowClass) {
  ClassSearch search{windowClass, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindClassWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace automation
