// The Win32 views: what every view does, and the panel, label, swatch,
// button, radio group and menu item.
#include "platform/win32/Win32Views.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Form.h"
#include "platform/Paths.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/Win32FormPeer.h"
#include "support/Text1251.h"

namespace platform::win32 {

using support::operator""_w;

// The views of the other kinds (Win32TextViews.cpp, Win32ListViews.cpp).
std::unique_ptr<Win32View> MakeMemoView(Win32FormPeer& form, Memo& memo, HWND parent);
std::unique_ptr<Win32View> MakeEditView(Win32FormPeer& form, Edit& edit, HWND parent);
std::unique_ptr<Win32View> MakeSpinView(Win32FormPeer& form, SpinEdit& spin, HWND parent);
std::unique_ptr<Win32View> MakeGridView(Win32FormPeer& form, StringGrid& grid, HWND parent);
std::unique_ptr<Win32View> MakeListView(Win32FormPeer& form, ListBox& list, HWND parent);

namespace {

// Our own window class: panels and swatches, whose behaviour is their
// views' (the class itself only paints the button face).
void RegisterControlClass() {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = Win32Backend::Instance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kControlClass;
    return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) throw std::runtime_error("Не удалось зарегистрировать класс окна"_w);
}

// Messages after which a text box's caret may have moved.
bool MovesTheCaret(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_SETTEXT:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
  auto* view = reinterpret_cast<Win32View*>(data);
  try {
    if (message == WM_NCDESTROY) {
      RemovePropA(window, kNameProperty);
      RemoveWindowSubclass(window, ViewProc, 1);
      return DefSubclassProc(window, message, wParam, lParam);
    }
    if (message == WM_SETCURSOR && view->FormPeer().Backend().SetBusyCursorIfBusy()) return TRUE;
    LRESULT result = 0;
    if (view->Filter(window, message, wParam, lParam, result)) return result;
    result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_SETFOCUS) {
      Form& form = view->FormPeer().Owner();
      Control& control = view->Model();
      form.Dispatch([&form, &control] { form.FocusArrived(control); });
    }
    view->After(window, message, wParam, lParam);
    return result;
  } catch (const std::exception& e) {
    CurrentBackend().ShowException(e.what());
  } catch (...) {
    CurrentBackend().ShowException("Неизвестная ошибка"_w);
  }
  return 0;
}

// --- the panel ----------------------------------------------------------------------

class PanelView final : public Win32View {
 public:
  PanelView(Win32FormPeer& form, Panel& panel, HWND parent)
      : Win32View(form, panel), settings_(std::get<PanelSettings>(panel.Description().settings)) {
    Create(kControlClass, "", WS_CLIPCHILDREN, 0, parent);
  }
  HWND Container() const override { return Window(); }
  void NaturalSize(int& width, int& height) const override {
    width = 185;
    height = 41;
  }

  // The room inside the bevels and the border.
  int Inset() const {
    return (settings_.bevelOuter != Bevel::None ? 1 : 0) + (settings_.bevelInner != Bevel::None ? 1 : 0) +
           settings_.borderWidth;
  }

  bool Filter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      case WM_COMMAND:
      case WM_NOTIFY:
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
        return FormPeer().Reflect(message, wParam, lParam, result);
      case WM_PAINT:
        Paint(window);
        result = 0;
        return true;
      default:
        return false;
    }
  }
  void After(HWND, UINT message, WPARAM, LPARAM) override {
    if (message == WM_SIZE) FormPeer().LayoutChildren(&Model());
  }

 private:
  static UINT Edge(Bevel bevel, UINT lowered, UINT raised) {
    if (bevel == Bevel::Lowered) return lowered;
    if (bevel == Bevel::Raised) return raised;
    return 0;
  }
  void Paint(HWND window) const {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    const UINT edge = Edge(settings_.bevelOuter, BDR_SUNKENOUTER, BDR_RAISEDOUTER) |
                      Edge(settings_.bevelInner, BDR_SUNKENINNER, BDR_RAISEDINNER);
    if (edge != 0) DrawEdge(dc, &r, edge, BF_RECT);
    EndPaint(window, &ps);
  }

  PanelSettings settings_;
};

// --- the label -----------------------------------------------------------------------

class LabelView final : public Win32View {
 public:
  LabelView(Win32FormPeer& form, Label& label, HWND parent) : Win32View(form, label), label_(label) {
    const auto& s = std::get<LabelSettings>(label.Description().settings);
    DWORD style = SS_LEFT;
    if (s.alignment == TextAlign::Center) style = SS_CENTER;
    if (s.alignment == TextAlign::Right) style = SS_RIGHT;
    if (!s.wordWrap && s.alignment == TextAlign::Left) style = SS_LEFTNOWORDWRAP;
    Create("STATIC", label.Caption(), style, 0, parent);
  }
  void NaturalSize(int& width, int& height) const override {
    width = FormPeer().MeasureText(StripAccelerator(label_.Caption()));
    height = 13;
  }

 protected:
  void ShowOwn(const Change& change) override {
    if (change.aspect == Aspect::Caption) SetWindowTextA(Window(), label_.Caption().c_str());
  }

 private:
  Label& label_;
};

// --- the colour swatch ------------------------------------------------------------------

class SwatchView final : public Win32View {
 public:
  SwatchView(Win32FormPeer& form, ColorSwatch& swatch, HWND parent)
      : Win32View(form, swatch), swatch_(swatch) {
    Create(kControlClass, std::to_string(swatch.Color()), 0, 0, parent);
  }
  void NaturalSize(int& width, int& height) const override {
    width = 26;
    height = 25;
  }

  bool Filter(HWND window, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
    result = 0;
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        HBRUSH fill = CreateSolidBrush(swatch_.Color() & 0xFFFFFF);
        FillRect(dc, &r, fill);
        DeleteObject(fill);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        EndPaint(window, &ps);
        return true;
      }
      case WM_ERASEBKGND:
        result = 1;
        return true;
      case WM_LBUTTONDOWN:
        pressed_ = true;
        SetCapture(window);
        return true;
      case WM_LBUTTONUP: {
        RECT r;
        GetClientRect(window, &r);
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const bool click = pressed_ && PtInRect(&r, p);
        pressed_ = false;
        if (GetCapture() == window) ReleaseCapture();
        if (click) swatch_.UserClick();
        return true;
      }
      case WM_LBUTTONDBLCLK:
        // The release that ends a double-click is no click of its own.
        pressed_ = false;
        swatch_.UserDoubleClick();
        return true;
      default:
        return false;
    }
  }

 protected:
  void ShowOwn(const Change& change) override {
    if (change.aspect != Aspect::Color) return;
    SetWindowTextA(Window(), std::to_string(swatch_.Color()).c_str());
    InvalidateRect(Window(), nullptr, TRUE);
  }

 private:
  ColorSwatch& swatch_;
  bool pressed_ = false;
};

// --- the button --------------------------------------------------------------------------

class ButtonView final : public Win32View {
 public:
  ButtonView(Win32FormPeer& form, Button& button, HWND parent) : Win32View(form, button), button_(button) {
    // Enter and Esc are the form's (Form::UserKeyDown); the default button
    // is only drawn as such.
    Create("BUTTON", button.Caption(),
           WS_TABSTOP | (button.IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0, parent);
  }
  void NaturalSize(int& width, int& height) const override {
    width = 75;
    height = 25;
  }
  bool Command(HWND, UINT code) override {
    if (code != BN_CLICKED || Rendering()) return false;
    button_.UserClick();
    return true;
  }

 protected:
  void ShowOwn(const Change& change) override {
    if (change.aspect == Aspect::Caption) SetWindowTextA(Window(), button_.Caption().c_str());
  }

 private:
  Button& button_;
};

// --- the radio group ------------------------------------------------------------------------

class RadioView final : public Win32View {
 public:
  RadioView(Win32FormPeer& form, RadioGroup& radio, HWND parent) : Win32View(form, radio), radio_(radio) {
    HWND box = Create("BUTTON", radio.Caption(), BS_GROUPBOX, 0, parent);
    for (const std::string& item : radio.Items())
      buttons_.push_back(Create("BUTTON", item, WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, 0, box));
    ShowItemIndex();
  }
  HWND FocusWindow() const override {
    const int index = radio_.ItemIndex();
    if (index >= 0 && index < static_cast<int>(buttons_.size())) return buttons_[static_cast<std::size_t>(index)];
    return buttons_.empty() ? Window() : buttons_.front();
  }
  void NaturalSize(int& width, int& height) const override {
    width = 185;
    height = 105;
  }

  void Place(const Rect& r) override {
    Win32View::Place(r);
    // The items in equal cells, in columns filled top to bottom, under the
    // caption.
    const int columns = std::max(std::get<RadioSettings>(radio_.Description().settings).columns, 1);
    const int count = static_cast<int>(buttons_.size());
    const int rows = std::max((count + columns - 1) / columns, 1);
    const int left = 8, top = 15, right = 4, bottom = 4;
    const int cellWidth = std::max((r.width - left - right) / columns, 0);
    const int cellHeight = std::max((r.height - top - bottom) / rows, 0);
    const int buttonHeight = std::min(cellHeight, 17);
    for (int i = 0; i < count; ++i) {
      const int x = left + (i / rows) * cellWidth;
      const int y = top + (i % rows) * cellHeight + (cellHeight - buttonHeight) / 2;
      MoveWindow(buttons_[static_cast<std::size_t>(i)], x, y, cellWidth, buttonHeight, TRUE);
    }
  }

  bool Command(HWND from, UINT code) override {
    if (code != BN_CLICKED || Rendering()) return false;
    const auto it = std::find(buttons_.begin(), buttons_.end(), from);
    if (it == buttons_.end()) return false;
    radio_.UserSelect(static_cast<int>(it - buttons_.begin()));
    return true;
  }

  bool Filter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    result = 0;
    if (window == Window() && message == WM_COMMAND)
      return Command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    // The radio buttons stand on the group's button face, which the group
    // paints itself (its parent clips it away).
    if (window == Window() && (message == WM_CTLCOLORBTN || message == WM_CTLCOLORSTATIC))
      return FormPeer().Reflect(message, wParam, lParam, result);
    if (window == Window() && message == WM_ERASEBKGND) {
      RECT r;
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
      result = 1;
      return true;
    }
    if (message != WM_KEYDOWN || window == Window()) return false;
    // The arrows choose the next or the previous item, as in a group of
    // radio buttons.
    int step = 0;
    if (wParam == VK_UP || wParam == VK_LEFT) step = -1;
    if (wParam == VK_DOWN || wParam == VK_RIGHT) step = 1;
    if (step == 0) return false;
    const int index = radio_.ItemIndex() < 0 ? 0 : radio_.ItemIndex() + step;
    if (radio_.UserSelect(index)) SetFocus(FocusWindow());
    return true;
  }

 protected:
  void ShowOwn(const Change& change) override {
    if (change.aspect == Aspect::ItemIndex) ShowItemIndex();
  }

 private:
  void ShowItemIndex() {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      SendMessageA(buttons_[i], BM_SETCHECK,
                   static_cast<int>(i) == radio_.ItemIndex() ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  RadioGroup& radio_;
  std::vector<HWND> buttons_;
};

}  // namespace

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

// --- every view -------------------------------------------------------------------------

Win32View::Win32View(Win32FormPeer& form, Control& control) : form_(form), control_(control) {
  RegisterControlClass();
  nameAtom_ = GlobalAddAtomA(control.Name().c_str());
}

Win32View::~Win32View() {
  if (nameAtom_ != 0) GlobalDeleteAtom(nameAtom_);
  if (background_ != nullptr && Model().Description().color.kind == ColorSpec::Kind::Fixed)
    DeleteObject(background_);
}

HWND Win32View::Create(const char* windowClass, const std::string& text, DWORD style, DWORD exStyle,
                       HWND parent) {
  // The windows beside the main one follow the control's visibility; those
  // inside it show with it.
  const bool sibling = windows_.empty() || parent == GetParent(windows_.front());
  DWORD full = WS_CHILD | WS_CLIPSIBLINGS | style;
  if (sibling) full = control_.Visible() ? full | WS_VISIBLE : full & ~WS_VISIBLE;
  if (!control_.Enabled()) full |= WS_DISABLED;
  const auto id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(form_.NextId()));
  HWND window = CreateWindowExA(exStyle, windowClass, text.c_str(), full, 0, 0, 0, 0, parent, id,
                                Win32Backend::Instance(), nullptr);
  if (window == nullptr)
    throw std::runtime_error("Не удалось создать элемент окна "_w + control_.Name() + ": " +
                             SystemErrorText(GetLastError()));
  windows_.push_back(window);
  SetWindowSubclass(window, ViewProc, 1, reinterpret_cast<DWORD_PTR>(this));
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), FALSE);
  if (nameAtom_ != 0)
    SetPropA(window, kNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(nameAtom_)));
  return window;
}

void Win32View::Place(const Rect& r) { MoveWindow(Window(), r.left, r.top, r.width, r.height, TRUE); }

void Win32View::NaturalSize(int& width, int& height) const {
  width = 75;
  height = 25;
}

void Win32View::Show(const Change& change) {
  try {
    const Rendered rendered(*this);
    switch (change.aspect) {
      case Aspect::Enabled:
        for (HWND window : windows_) EnableWindow(window, control_.Enabled() ? TRUE : FALSE);
        break;
      case Aspect::Visible:
        // The windows of the view's own parent; the others go with them.
        for (HWND window : windows_)
          if (std::find(windows_.begin(), windows_.end(), GetParent(window)) == windows_.end())
            ShowWindow(window, control_.Visible() ? SW_SHOWNA : SW_HIDE);
        form_.LayoutChildren(control_.Parent());
        break;
      case Aspect::Hint:
        // The tooltip asks for the hint when it shows (Form::HintFor).
        break;
      default:
        ShowOwn(change);
        break;
    }
  } catch (...) {
    // A view shows what it can; the control's state stays the truth.
  }
}

void Win32View::ShowOwn(const Change&) {}

bool Win32View::Command(HWND, UINT) { return false; }

bool Win32View::Notify(const NMHDR&, LRESULT&) { return false; }

HBRUSH Win32View::Colour(HDC dc, HWND) {
  HBRUSH brush = BackgroundBrush();
  if (brush != nullptr) {
    const ColorSpec& spec = control_.Description().color;
    SetBkColor(dc, spec.kind == ColorSpec::Kind::Fixed ? spec.rgb : GetSysColor(spec.kind == ColorSpec::Kind::Window
                                                                                    ? COLOR_WINDOW
                                                                                    : COLOR_BTNFACE));
  }
  return brush;
}

HBRUSH Win32View::BackgroundBrush() const {
  if (background_ != nullptr) return background_;
  const ColorSpec& spec = control_.Description().color;
  switch (spec.kind) {
    case ColorSpec::Kind::ButtonFace: background_ = GetSysColorBrush(COLOR_BTNFACE); break;
    case ColorSpec::Kind::Window: background_ = GetSysColorBrush(COLOR_WINDOW); break;
    case ColorSpec::Kind::WindowText: background_ = GetSysColorBrush(COLOR_WINDOWTEXT); break;
    case ColorSpec::Kind::Fixed: background_ = CreateSolidBrush(spec.rgb & 0xFFFFFF); break;
    case ColorSpec::Kind::Default: break;
  }
  return background_;
}

bool Win32View::Filter(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void Win32View::After(HWND, UINT, WPARAM, LPARAM) {}

bool IsCaretMessage(UINT message) { return MovesTheCaret(message); }

std::unique_ptr<Win32View> MakeView(Win32FormPeer& form, Control& control, HWND parent) {
  switch (control.Kind()) {
    case ControlKind::Panel: return std::make_unique<PanelView>(form, static_cast<Panel&>(control), parent);
    case ControlKind::Label: return std::make_unique<LabelView>(form, static_cast<Label&>(control), parent);
    case ControlKind::Memo: return MakeMemoView(form, static_cast<Memo&>(control), parent);
    case ControlKind::Edit: return MakeEditView(form, static_cast<Edit&>(control), parent);
    case ControlKind::StringGrid: return MakeGridView(form, static_cast<StringGrid&>(control), parent);
    case ControlKind::ListBox: return MakeListView(form, static_cast<ListBox&>(control), parent);
    case ControlKind::SpinEdit: return MakeSpinView(form, static_cast<SpinEdit&>(control), parent);
    case ControlKind::RadioGroup:
      return std::make_unique<RadioView>(form, static_cast<RadioGroup&>(control), parent);
    case ControlKind::ColorSwatch:
      return std::make_unique<SwatchView>(form, static_cast<ColorSwatch&>(control), parent);
    case ControlKind::Button: return std::make_unique<ButtonView>(form, static_cast<Button&>(control), parent);
  }
  throw FormError("control " + control.Name() + " is of an unknown kind");
}

// --- menu items ------------------------------------------------------------------------------

Win32MenuItemView::Win32MenuItemView(Win32FormPeer& form, MenuItem& item, HMENU menu, UINT id, HMENU popup)
    : form_(form), item_(item), menu_(menu), id_(id), popup_(popup) {}

std::string Win32MenuItemView::MenuText() const {
  std::string text = item_.Caption();
  if (item_.ShortCut()) text += "\t" + ShortCutText(item_.ShortCut());
  return text;
}

// Where a menu holds the item that opens popup.
static UINT PositionOf(HMENU menu, HMENU popup) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (GetSubMenu(menu, i) == popup) return static_cast<UINT>(i);
  return 0;
}

void Win32MenuItemView::Show(const Change& change) {
  if (item_.IsSeparator()) return;
  // An item that opens a menu is found by its position, the others by id.
  const UINT item = popup_ != nullptr ? PositionOf(menu_, popup_) : id_;
  const UINT by = popup_ != nullptr ? MF_BYPOSITION : MF_BYCOMMAND;
  switch (change.aspect) {
    case Aspect::Enabled:
      EnableMenuItem(menu_, item, by | (item_.Enabled() ? MF_ENABLED : MF_GRAYED));
      break;
    case Aspect::Caption:
    case Aspect::ShortCut: {
      std::string text = MenuText();
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_STRING;
      info.dwTypeData = text.data();
      SetMenuItemInfoA(menu_, item, popup_ != nullptr ? TRUE : FALSE, &info);
      break;
    }
    default:
      return;
  }
  if (menu_ == form_.MenuBar() && form_.Window() != nullptr) DrawMenuBar(form_.Window());
}

}  // namespace platform::win32
