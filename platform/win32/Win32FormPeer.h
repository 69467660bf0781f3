// The Win32 form peer: a platform::Form as a top-level window (class
// EvalonForm), built from the form's description: a view of each control
// (Win32Views.h) placed by the platform's alignment rules (Layout.h), the
// main menu as a menu bar whose items show their short-cuts, and a tooltip
// control that asks the form for every hint (Form::HintFor, so the
// application's hint hook sees each one).
//
// Keys reach the form as the platform routes them: every key message taken
// from the queue for a window of the form goes to PreTranslate before the
// control sees it: Form::UserKeyDown (menu short-cuts, Enter, Esc), then
// Tab along Form::TabOrder, and Alt+character (WM_SYSCHAR) to
// Form::UserAccelerator; what the form does not take goes on to the control
// (and Alt+letter on to the menu bar's own mnemonics). Menu items arrive as
// WM_COMMAND, the close box as WM_CLOSE (Form::Close), focus changes as
// Form::FocusArrived, sizes as Control::ViewResized.
//
// The modal loop: the form's window is shown (centred on the work area when
// the form asks for it), the thread's other windows are disabled, and
// GetMessage / Win32Backend::Deliver run until the form's modal state ends;
// a WM_QUIT cancels the form and is posted again for the loop of the host.
// The sizes of the description are the window's client area's, as the
// other back-ends give them, so that the controls have the room they were
// laid out in.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FormBackend.h"
#include "platform/win32/WindowsApi.h"

namespace platform {
class MenuItem;
}

namespace platform::win32 {

class Win32Backend;
class Win32View;
class Win32MenuItemView;

class Win32FormPeer final : public FormPeer {
 public:
  Win32FormPeer(Win32Backend& backend, Form& form);
  ~Win32FormPeer() override;

  void RunModal() override;
  void ModalEnded() override;
  void SetCaption(const std::string& caption) override;
  void BringToFront() override;
  void MoveFocus(Control& control) override;
  int MeasureText(std::string_view text) const override;

  Form& Owner() const { return form_; }
  Win32Backend& Backend() const { return backend_; }
  HWND Window() const { return window_; }
  HFONT Font() const { return font_; }
  HMENU MenuBar() const { return menuBar_; }
  HWND Tooltip() const { return tooltip_; }

  // The view of a control, the control of one of a view's windows, the
  // view of a menu item (null when there is none).
  Win32View* ViewOf(const Control& control) const;
  Control* ControlOf(HWND window) const;
  Win32MenuItemView* MenuViewOf(const MenuItem& item) const;

  // The form peer whose window holds window; null for a window of no form
  // of ours.
  static Win32FormPeer* OfWindow(HWND window);

  // A message about to be delivered to a window of the form: true when
  // the form took it (the window must not see it).
  bool PreTranslate(const MSG& msg);
  // A notification that a child control sent its container: handled by
  // the view of that control.
  bool Reflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Places the controls of a container (null: the form's own).
  void LayoutChildren(const Control* parent);

  // A new child window id.
  UINT NextId() { return nextId_++; }
  // A view made made in place of its window old (which it destroys next):
  // the lookups and the hint follow.
  void WindowReplaced(HWND old, HWND made, Win32View& view);

  // The form window's procedure.
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void BuildMenu();
  void BuildControls();
  void AddTooltips(Win32View& view);
  void AddTooltip(HWND window);
  void LayoutAll(const Control* parent);
  void FocusOnShow();
  void Centre();
  bool MenuCommand(UINT id);
  void HintText(NMHDR& header);
  void DisableOtherWindows();
  void EnableOtherWindows();

  Win32Backend& backend_;
  Form& form_;
  HWND window_ = nullptr;
  HWND tooltip_ = nullptr;
  HMENU menuBar_ = nullptr;
  HFONT font_ = nullptr;
  std::vector<std::unique_ptr<Win32View>> views_;
  std::vector<std::unique_ptr<Win32MenuItemView>> menuViews_;
  std::unordered_map<const Control*, Win32View*> byControl_;
  std::unordered_map<HWND, Win32View*> byWindow_;
  std::vector<HWND> disabled_;
  Control* pendingFocus_ = nullptr;
  std::string hintBuffer_;
  UINT nextId_ = 100;
  bool building_ = true;
};

}  // namespace platform::win32
