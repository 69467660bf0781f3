// The Win32 views of the controls (platform/ControlPeer.h): each one shows
// its control's state in real windows and turns the window messages of what
// the user does into the control's user operations. They keep no state and
// no rule of their own: the control decides, the view shows the outcome.
//
//   control        windows
//   panel          a window of ours (class EvalonControl), bevel drawn
//   label          STATIC
//   memo, edit     EDIT (multi-line / one line)
//   spin edit      EDIT and an up-down control (msctls_updown32)
//   string grid    a list view in report mode (SysListView32); the first
//                  fixed row is its header, fixed cells in the button face
//   list box       LISTBOX (several columns: LBS_MULTICOLUMN)
//   radio group    a group box (BUTTON) holding a BS_RADIOBUTTON per item
//   colour swatch  a window of ours (EvalonControl), its window text the
//                  colour's number, for a UI-automation tool to read
//   button         BUTTON, BS_DEFPUSHBUTTON for the default one
//   menu item      an item of the form's menu bar (its id in WM_COMMAND)
//
// Every window of a view is subclassed (SetWindowSubclass): the view sees
// its messages first (Filter) and after the window's own procedure (After).
// Notifications a control sends its parent (WM_COMMAND, WM_NOTIFY,
// WM_CTLCOLOR...) come back to the view through the form peer (Reflect).
// While a view renders, the notifications of its own changes are not the
// user's (Rendering). A text box that the user (or a UI-automation tool, by
// WM_SETTEXT or EM_SETSEL) changes reports the whole text and the
// selection after the message; the caret is checked after every key and
// mouse message, as the edit control tells nothing of caret moves.
//
// Each control window carries the control's name in the window property
// "EvalonName" (a global atom), so that a UI-automation tool finds it as it
// finds any named control. Views are owned by the form peer; texts are
// Windows-1251. No view throws out of Show or a window procedure.
#pragma once

#include <string>
#include <vector>

#include "platform/ControlPeer.h"
#include "platform/Controls.h"
#include "platform/win32/Layout.h"
#include "platform/win32/WindowsApi.h"

namespace platform::win32 {

class Win32FormPeer;

// The window property that names a control's windows (a global atom of the
// control's name), and the class of our own windows.
inline constexpr const char* kNameProperty = "EvalonName";
inline constexpr const char* kControlClass = "EvalonControl";

// The text of a window, as WM_GETTEXT gives it.
std::string WindowText(HWND window);
// Whether a text box's caret may have moved after the message.
bool IsCaretMessage(UINT message);
// The modifier keys held now (kShift, kCtrl, kAlt), as the keyboard state
// of the message being handled gives them.
unsigned HeldModifiers();

class Win32View : public ControlPeer {
 public:
  Win32View(Win32FormPeer& form, Control& control);
  ~Win32View() override;

  Control& Model() const { return control_; }
  Win32FormPeer& FormPeer() const { return form_; }
  // The main window, the one that takes the focus, and every window.
  HWND Window() const { return windows_.empty() ? nullptr : windows_.front(); }
  virtual HWND FocusWindow() const { return Window(); }
  const std::vector<HWND>& Windows() const { return windows_; }
  // The window that holds the children of a panel (null for other kinds).
  virtual HWND Container() const { return nullptr; }

  // Where the layout puts the control.
  virtual void Place(const Rect& rect);
  // What the control takes where its description gives no size.
  virtual void NaturalSize(int& width, int& height) const;

  void Show(const Change& change) final;

  // Reflected notifications from the view's windows: true when handled.
  virtual bool Command(HWND from, UINT code);
  virtual bool Notify(const NMHDR& header, LRESULT& result);
  virtual HBRUSH Colour(HDC dc, HWND from);

  // The subclass procedure's hooks.
  virtual bool Filter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual void After(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The subclass procedure's bracket around every message of the view's
  // windows; Settled runs when the outermost one is done.
  void MessageBegins() { ++inMessage_; }
  void MessageEnds() {
    if (--inMessage_ == 0) Settled();
  }

 protected:
  // Makes one window of the view (the first is the main one) and
  // subclasses it. parent null: the parent the form peer gives.
  HWND Create(const char* windowClass, const std::string& text, DWORD style, DWORD exStyle = 0,
              HWND parent = nullptr);
  // A new window in place of the view's window at index, of another style:
  // at its place, in its z-order, with its id, visibility, enabled state,
  // font, name and focus; the old one is destroyed. It must not be called
  // while the old window's own procedure runs (from Filter before the
  // window saw the message, or from Settled).
  HWND Recreate(std::size_t index, const char* windowClass, const std::string& text, DWORD style,
                DWORD exStyle);
  virtual void ShowOwn(const Change& change);
  // No message of the view's windows is being handled now.
  virtual void Settled() {}
  bool InMessage() const { return inMessage_ > 0; }
  bool Rendering() const { return rendering_ > 0; }
  class Rendered {
   public:
    explicit Rendered(Win32View& view) : view_(view) { ++view_.rendering_; }
    ~Rendered() { --view_.rendering_; }
    Rendered(const Rendered&) = delete;
    Rendered& operator=(const Rendered&) = delete;

   private:
    Win32View& view_;
  };
  // A brush of the description's background colour, or null for the
  // window's own.
  HBRUSH BackgroundBrush() const;

 private:
  Win32FormPeer& form_;
  Control& control_;
  std::vector<HWND> windows_;
  ATOM nameAtom_ = 0;
  mutable HBRUSH background_ = nullptr;
  int rendering_ = 0;
  int inMessage_ = 0;

  void Adopt(HWND window);
};

// The view of each kind of control.
std::unique_ptr<Win32View> MakeView(Win32FormPeer& form, Control& control, HWND parent);

// A menu item: one item of a menu of the form's menu bar.
class Win32MenuItemView final : public ControlPeer {
 public:
  // menu: the menu that holds the item; id: its command id (a top-level
  // menu: its position in the bar, popup its submenu).
  Win32MenuItemView(Win32FormPeer& form, MenuItem& item, HMENU menu, UINT id, HMENU popup);
  void Show(const Change& change) override;
  MenuItem& Model() const { return item_; }
  UINT Id() const { return id_; }
  HMENU Menu() const { return menu_; }
  // The menu the item opens, or null.
  HMENU Popup() const { return popup_; }
  // The item's text as the menu shows it: caption, a tab, the short-cut.
  std::string MenuText() const;

 private:
  Win32FormPeer& form_;
  MenuItem& item_;
  HMENU menu_;
  UINT id_;
  HMENU popup_;
};

}  // namespace platform::win32
