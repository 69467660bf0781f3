// The Win32 form peer: building the window, the menu, layout, keys, hints
// and the modal loop.
#include "platform/win32/Win32FormPeer.h"

#include <commdlg.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Form.h"
#include "platform/Paths.h"
#include "platform/win32/Layout.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32Forms.h"
#include "platform/win32/Win32Views.h"
#include "support/Text1251.h"

namespace platform::win32 {

using support::operator""_w;

namespace {

constexpr const char* kFormClass = "EvalonForm";
constexpr const char* kFormProperty = "EvalonForm";
constexpr UINT kFirstMenuId = 1000;

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* peer = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (peer == nullptr || peer->Window() != window) return DefWindowProcA(window, message, wParam, lParam);
  try {
    return peer->Handle(message, wParam, lParam);
  } catch (const std::exception& e) {
    CurrentBackend().ShowException(e.what());
  } catch (...) {
    CurrentBackend().ShowException("Неизвестная ошибка"_w);
  }
  return 0;
}

void RegisterFormClass() {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = FormProc;
    wc.hInstance = Win32Backend::Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFormClass;
    return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered)
    throw std::runtime_error("Не удалось зарегистрировать класс окна: "_w + SystemErrorText(GetLastError()));
}

int CALLBACK FoundFont(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The first of the families that is installed with Cyrillic letters; the
// system's dialog font otherwise.
std::string InstalledFamily(const std::vector<std::string>& families) {
  HDC screen = GetDC(nullptr);
  std::string chosen = "MS Shell Dlg";
  for (const std::string& family : families) {
    if (family.empty() || family.size() >= LF_FACESIZE) continue;
    LOGFONTA want{};
    want.lfCharSet = RUSSIAN_CHARSET;
    family.copy(want.lfFaceName, family.size());
    bool found = false;
    EnumFontFamiliesExA(screen, &want, FoundFont, reinterpret_cast<LPARAM>(&found), 0);
    if (found) {
      chosen = family;
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  return chosen;
}

HFONT MakeFont(const FontDescription& font) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  LOGFONTA lf{};
  lf.lfHeight = -MulDiv(font.points, dpi, 72);
  lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.italic ? TRUE : FALSE;
  lf.lfCharSet = RUSSIAN_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  const std::string family = InstalledFamily(font.families);
  family.copy(lf.lfFaceName, std::min<std::size_t>(family.size(), LF_FACESIZE - 1));
  return CreateFontIndirectA(&lf);
}

void WindowStyle(BorderStyle border, DWORD& style, DWORD& exStyle) {
  switch (border) {
    case BorderStyle::Sizeable:
      style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
      exStyle = WS_EX_CONTROLPARENT;
      break;
    case BorderStyle::Dialog:
      style = WS_CAPTION | WS_SYSMENU | WS_DLGFRAME;
      exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
      break;
    case BorderStyle::Single:
      style = WS_CAPTION | WS_SYSMENU | WS_BORDER | WS_MINIMIZEBOX;
      exStyle = WS_EX_CONTROLPARENT;
      break;
  }
  style |= WS_CLIPCHILDREN;
}

// The window's size for a client area of width x height.
SIZE OuterSize(int width, int height, DWORD style, DWORD exStyle, bool menu) {
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, style, menu ? TRUE : FALSE, exStyle);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

unsigned ModifiersOf(const MSG& msg) {
  unsigned modifiers = kNoModifier;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= kShift;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= kCtrl;
  if (GetKeyState(VK_MENU) < 0 || (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29)) != 0))
    modifiers |= kAlt;
  return modifiers;
}

}  // namespace

Win32FormPeer::Win32FormPeer(Win32Backend& backend, Form& form) : backend_(backend), form_(form) {
  RegisterFormClass();
  const FormDescription& d = form.Description();
  font_ = MakeFont(d.font);
  try {
    BuildMenu();
    DWORD style = 0, exStyle = 0;
    WindowStyle(d.borderStyle, style, exStyle);
    // The description's size is the client area's, as the other back-ends
    // give it, so that the controls have the room they were laid out in.
    const SIZE outer = OuterSize(d.width, d.height, style, exStyle, menuBar_ != nullptr);
    window_ = CreateWindowExA(exStyle, kFormClass, form.Caption().c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                              outer.cx, outer.cy, nullptr, menuBar_, Win32Backend::Instance(), this);
    if (window_ == nullptr) {
      const std::string reason = SystemErrorText(GetLastError());
      throw std::runtime_error("Не удалось создать окно \""_w + form.Caption() + "\"" +
                               (reason.empty() ? std::string() : ": " + reason));
    }
    SetPropA(window_, kFormProperty, this);
    SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               Win32Backend::Instance(), nullptr);
    if (tooltip_ != nullptr) SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
    BuildControls();
    building_ = false;
    LayoutAll(nullptr);
  } catch (...) {
    for (Control* control : form_.Controls()) control->AttachPeer(nullptr);
    for (MenuItem* item : form_.MenuItems()) item->AttachPeer(nullptr);
    if (window_ != nullptr) {
      RemovePropA(window_, kFormProperty);
      DestroyWindow(window_);
    } else if (menuBar_ != nullptr) {
      DestroyMenu(menuBar_);
    }
    DeleteObject(font_);
    throw;
  }
}

Win32FormPeer::~Win32FormPeer() {
  for (Control* control : form_.Controls()) control->AttachPeer(nullptr);
  for (MenuItem* item : form_.MenuItems()) item->AttachPeer(nullptr);
  EnableOtherWindows();
  RemovePropA(window_, kFormProperty);
  // The controls' windows and the tooltip go with the form's window, the
  // menu bar too; the views after them.
  DestroyWindow(window_);
  window_ = nullptr;
  views_.clear();
  DeleteObject(font_);
}

Win32FormPeer* Win32FormPeer::OfWindow(HWND window) {
  if (window == nullptr) return nullptr;
  HWND root = GetAncestor(window, GA_ROOT);
  return root == nullptr ? nullptr : static_cast<Win32FormPeer*>(GetPropA(root, kFormProperty));
}

// --- building ------------------------------------------------------------------------

// Builds the items of one menu; next walks form.MenuItems(), which lists the
// items depth first as the description does.
static void AddMenuItems(Win32FormPeer& peer, HMENU menu, const std::vector<MenuItemDescription>& items,
                         const std::vector<MenuItem*>& models, std::size_t& next, UINT& id,
                         std::vector<std::unique_ptr<Win32MenuItemView>>& out) {
  for (const MenuItemDescription& d : items) {
    MenuItem& model = *models[next++];
    if (d.separator) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      out.push_back(std::make_unique<Win32MenuItemView>(peer, model, menu, 0, nullptr));
    } else if (!d.items.empty()) {
      HMENU popup = CreatePopupMenu();
      AppendMenuA(menu, MF_POPUP | MF_STRING | (model.Enabled() ? 0 : MF_GRAYED),
                  reinterpret_cast<UINT_PTR>(popup), model.Caption().c_str());
      out.push_back(std::make_unique<Win32MenuItemView>(peer, model, menu, id++, popup));
      AddMenuItems(peer, popup, d.items, models, next, id, out);
    } else {
      auto view = std::make_unique<Win32MenuItemView>(peer, model, menu, id++, nullptr);
      AppendMenuA(menu, MF_STRING | (model.Enabled() ? 0 : MF_GRAYED), view->Id(), view->MenuText().c_str());
      out.push_back(std::move(view));
    }
    model.AttachPeer(out.back().get());
  }
}

void Win32FormPeer::BuildMenu() {
  const MainMenuDescription& menu = form_.Description().mainMenu;
  if (menu.menus.empty()) return;
  menuBar_ = CreateMenu();
  const std::vector<MenuItem*>& models = form_.MenuItems();
  std::size_t next = 0;
  UINT id = kFirstMenuId;
  UINT position = 0;
  for (const MenuItemDescription& d : menu.menus) {
    MenuItem& model = *models[next++];
    HMENU popup = CreatePopupMenu();
    AppendMenuA(menuBar_, MF_POPUP | MF_STRING | (model.Enabled() ? 0 : MF_GRAYED),
                reinterpret_cast<UINT_PTR>(popup), model.Caption().c_str());
    menuViews_.push_back(std::make_unique<Win32MenuItemView>(*this, model, menuBar_, position++, popup));
    model.AttachPeer(menuViews_.back().get());
    AddMenuItems(*this, popup, d.items, models, next, id, menuViews_);
  }
}

void Win32FormPeer::BuildControls() {
  // Parents come before their children, so a panel's window is there when
  // its controls are built.
  for (Control* control : form_.Controls()) {
    HWND parent = window_;
    if (control->Parent() != nullptr) {
      parent = ViewOf(*control->Parent())->Container();
      if (parent == nullptr) throw FormError("only panels hold controls (form " + form_.Name() + ")");
    }
    std::unique_ptr<Win32View> view = MakeView(*this, *control, parent);
    for (HWND window : view->Windows()) byWindow_[window] = view.get();
    AddTooltips(*view);
    control->AttachPeer(view.get());
    byControl_[control] = view.get();
    views_.push_back(std::move(view));
  }
}

void Win32FormPeer::AddTooltips(Win32View& view) {
  if (tooltip_ == nullptr || view.Model().Kind() == ControlKind::Panel) return;
  for (HWND window : view.Windows()) {
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// --- lookups ---------------------------------------------------------------------------

Win32View* Win32FormPeer::ViewOf(const Control& control) const {
  const auto it = byControl_.find(&control);
  return it == byControl_.end() ? nullptr : it->second;
}

Control* Win32FormPeer::ControlOf(HWND window) const {
  const auto it = byWindow_.find(window);
  return it == byWindow_.end() ? nullptr : &it->second->Model();
}

Win32MenuItemView* Win32FormPeer::MenuViewOf(const MenuItem& item) const {
  for (const auto& view : menuViews_)
    if (&view->Model() == &item) return view.get();
  return nullptr;
}

// --- layout ----------------------------------------------------------------------------

void Win32FormPeer::LayoutChildren(const Control* parent) {
  if (building_ || window_ == nullptr) return;
  Win32View* parentView = parent != nullptr ? ViewOf(*parent) : nullptr;
  HWND container = parentView != nullptr ? parentView->Container() : window_;
  if (container == nullptr) return;
  RECT client;
  GetClientRect(container, &client);
  Rect area{0, 0, client.right, client.bottom};
  int designWidth = 0, designHeight = 0;
  if (parent != nullptr) {
    designWidth = parent->Description().width;
    designHeight = parent->Description().height;
    if (const auto* panel = std::get_if<PanelSettings>(&parent->Description().settings)) {
      const int inset = (panel->bevelOuter != Bevel::None ? 1 : 0) + (panel->bevelInner != Bevel::None ? 1 : 0) +
                        panel->borderWidth;
      area = Rect{inset, inset, std::max(area.width - 2 * inset, 0), std::max(area.height - 2 * inset, 0)};
    }
  } else {
    designWidth = form_.Description().width;
    designHeight = form_.Description().height;
  }
  std::vector<Control*> children;
  std::vector<LayoutChild> items;
  for (Control* control : form_.Controls()) {
    if (control->Parent() != parent) continue;
    const ControlDescription& d = control->Description();
    LayoutChild item;
    item.align = d.align;
    item.anchors = d.anchors;
    item.design = Rect{d.left, d.top, d.width, d.height};
    ViewOf(*control)->NaturalSize(item.naturalWidth, item.naturalHeight);
    item.visible = control->Visible();
    children.push_back(control);
    items.push_back(item);
  }
  PlaceChildren(area, designWidth, designHeight, items);
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!items[i].visible) continue;
    ViewOf(*children[i])->Place(items[i].placed);
    children[i]->ViewResized(items[i].placed.width, items[i].placed.height);
  }
}

void Win32FormPeer::LayoutAll(const Control* parent) {
  LayoutChildren(parent);
  for (Control* control : form_.Controls())
    if (control->Parent() == parent && control->Kind() == ControlKind::Panel) LayoutAll(control);
}

// --- the modal loop ------------------------------------------------------------------------

namespace {

struct ThreadWindows {
  HWND self;
  HWND tooltip;
  std::vector<HWND>* disabled;
};

BOOL CALLBACK DisableWindow(HWND window, LPARAM data) {
  auto& c = *reinterpret_cast<ThreadWindows*>(data);
  if (window != c.self && window != c.tooltip && IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    c.disabled->push_back(window);
  }
  return TRUE;
}

}  // namespace

void Win32FormPeer::DisableOtherWindows() {
  ThreadWindows windows{window_, tooltip_, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&windows));
}

void Win32FormPeer::EnableOtherWindows() {
  for (HWND window : disabled_)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  disabled_.clear();
}

void Win32FormPeer::Centre() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT r;
  GetWindowRect(window_, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::FocusOnShow() {
  Control* target = pendingFocus_ != nullptr ? pendingFocus_ : form_.ActiveControl();
  pendingFocus_ = nullptr;
  if (target == nullptr || !target->CanFocus()) target = form_.NextTabStop(false);
  if (target == nullptr) return;
  if (Win32View* view = ViewOf(*target)) SetFocus(view->FocusWindow());
}

void Win32FormPeer::RunModal() {
  DisableOtherWindows();
  if (form_.Description().position == FormPosition::ScreenCenter) Centre();
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
  FocusOnShow();
  MSG msg;
  while (form_.Showing()) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) break;  // Form::ShowModal cancels the form
    if (got == 0) {
      // The application quits: the form is cancelled, and the host's own
      // loop must still meet the request.
      const WPARAM code = msg.wParam;
      form_.CancelModal();
      backend_.QuitMet(code);
      PostQuitMessage(static_cast<int>(code));
      break;
    }
    backend_.Deliver(msg);
  }
  // The other windows first, so that the one that was active is again.
  EnableOtherWindows();
  ShowWindow(window_, SW_HIDE);
}

void Win32FormPeer::ModalEnded() {
  // The form is gone for the user at once, not when the handler that closed
  // it returns; the loop is woken should the form end from outside it.
  EnableOtherWindows();
  ShowWindow(window_, SW_HIDE);
  PostMessageA(window_, WM_NULL, 0, 0);
}

void Win32FormPeer::SetCaption(const std::string& caption) { SetWindowTextA(window_, caption.c_str()); }

void Win32FormPeer::BringToFront() {
  SetForegroundWindow(window_);
  BringWindowToTop(window_);
}

void Win32FormPeer::MoveFocus(Control& control) {
  Win32View* view = ViewOf(control);
  if (view == nullptr) return;
  // A form not yet shown takes the focus when it shows.
  if (!IsWindowVisible(window_)) {
    pendingFocus_ = &control;
    return;
  }
  SetFocus(view->FocusWindow());
}

int Win32FormPeer::MeasureText(std::string_view text) const {
  HDC dc = GetDC(window_);
  HGDIOBJ old = SelectObject(dc, font_);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  return size.cx;
}

// --- messages --------------------------------------------------------------------------

bool Win32FormPeer::PreTranslate(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const auto key = static_cast<Key>(msg.wParam & 0xFFFF);
      const unsigned modifiers = ModifiersOf(msg);
      if (form_.UserKeyDown(key, modifiers)) return true;
      if (key != Key::Tab || (modifiers & (kCtrl | kAlt)) != 0) return false;
      // Tab goes along the form's tab order, unless a memo types it.
      if (auto* memo = dynamic_cast<Memo*>(form_.ActiveControl()); memo != nullptr && memo->WantTabs()) return false;
      form_.Dispatch([this, modifiers] {
        if (Control* next = form_.NextTabStop((modifiers & kShift) != 0)) form_.FocusControl(*next);
      });
      return true;
    }
    case WM_SYSCHAR:
      return form_.UserAccelerator(static_cast<char>(msg.wParam));
    default:
      return false;
  }
}

bool Win32FormPeer::Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND: {
      const auto from = reinterpret_cast<HWND>(lParam);
      const auto it = byWindow_.find(from);
      result = 0;
      return it != byWindow_.end() && it->second->Command(from, HIWORD(wParam));
    }
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      const auto it = byWindow_.find(header.hwndFrom);
      return it != byWindow_.end() && it->second->Notify(header, result);
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
      const auto from = reinterpret_cast<HWND>(lParam);
      const auto it = byWindow_.find(from);
      HBRUSH brush = it != byWindow_.end() ? it->second->Colour(reinterpret_cast<HDC>(wParam), from) : nullptr;
      // Labels, buttons and group boxes stand on the button face, as in a
      // dialog; text boxes keep the window's colour.
      if (brush == nullptr && (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN)) {
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        brush = GetSysColorBrush(COLOR_BTNFACE);
      }
      if (brush == nullptr) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    default:
      return false;
  }
}

bool Win32FormPeer::MenuCommand(UINT id) {
  for (const auto& view : menuViews_) {
    if (view->Id() != id || view->Model().IsSeparator() || view->Menu() == menuBar_) continue;
    view->Model().UserClick();
    return true;
  }
  return false;
}

void Win32FormPeer::HintText(NMHDR& header) {
  auto& info = reinterpret_cast<NMTTDISPINFOA&>(header);
  hintBuffer_.clear();
  if (Control* control = ControlOf(reinterpret_cast<HWND>(header.idFrom))) {
    // The application's hint hook runs as the form's code does.
    form_.Dispatch([&] {
      if (const std::optional<std::string> hint = form_.HintFor(*control)) hintBuffer_ = *hint;
    });
  }
  info.lpszText = hintBuffer_.data();
  info.hinst = nullptr;
}

LRESULT Win32FormPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
      if (lParam == 0 && HIWORD(wParam) == 0 && MenuCommand(LOWORD(wParam))) return 0;
      if (Reflect(message, wParam, lParam, result)) return result;
      break;
    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(lParam);
      if (header.hwndFrom == tooltip_ && header.code == TTN_GETDISPINFOA) {
        HintText(header);
        return 0;
      }
      if (Reflect(message, wParam, lParam, result)) return result;
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      if (Reflect(message, wParam, lParam, result)) return result;
      break;
    case WM_SIZE:
      LayoutChildren(nullptr);
      return 0;
    case WM_GETMINMAXINFO: {
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      const FormDescription& d = form_.Description();
      const SIZE least = OuterSize(d.minWidth, d.minHeight, static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE)),
                                   static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_EXSTYLE)), menuBar_ != nullptr);
      if (d.minWidth > 0) limits.ptMinTrackSize.x = least.cx;
      if (d.minHeight > 0) limits.ptMinTrackSize.y = least.cy;
      return 0;
    }
    case WM_CLOSE:
      // The form decides; it hides the window when it closes.
      if (form_.Showing()) form_.Dispatch([this] { form_.Close(); });
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        FocusOnShow();
        return 0;
      }
      break;
    case WM_SETFOCUS:
      FocusOnShow();
      return 0;
    case WM_SETCURSOR:
      if (backend_.SetBusyCursorIfBusy()) return TRUE;
      break;
    default:
      break;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace platform::win32
