// The Qt form peer: a platform::Form as a Qt dialog window. It builds the
// window from the form's description (controls as widgets, panels and
// alignment as AlignLayouts, the main menu as a menu bar with actions) and
// runs the modal loop.
//
// Keys, in the order the platform routes them: a short-cut of an enabled
// menu item runs the item (Qt's short-cut map, window-wide); Enter goes to a
// memo that takes it (it wants returns, or Ctrl is held), else clicks the
// focused button or the default button; Esc clicks the cancel button; the
// close box (and Alt+F4 from the window manager) is Form::Close(). Every one
// of them runs inside Form::Dispatch.
//
// Focus changes reach the form as Form::FocusArrived, hints go through
// Form::HintFor (so the application's hint hook sees every one).
//
// The modal loop shows the window application-modal, centred when the form
// asks for it, and runs a Qt event loop until the form's modal state ends (or
// the application quits, when Form::ShowModal cancels the form).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FormBackend.h"
#include "platform/qt/Export.h"

class QDialog;
class QEventLoop;
class QMenuBar;
class QObject;
class QWidget;

namespace platform::qt {

class FormWindow;
class FormEventFilter;
class QtControlBase;

class EVALON_PLATFORM_QT_API QtFormPeer final : public FormPeer {
 public:
  explicit QtFormPeer(Form& form);
  ~QtFormPeer() override;

  std::vector<Control*> Controls() override;
  std::vector<MenuItem*> MenuItems() override;
  void RunModal() override;
  void ModalEnded() override;
  void SetCaption(const std::string& caption) override;
  void BringToFront() override;
  void MoveFocus(Control& control) override;
  int MeasureText(std::string_view text) const override;

  Form& Owner() const { return form_; }
  // The form's window (its object name is the form's name).
  QDialog* Window() const;
  QMenuBar* MenuBar() const { return menuBar_; }
  // The control whose widget (or one of its event widgets) this is; null
  // for none.
  Control* ControlOf(const QObject* widget) const;
  QWidget* WidgetOf(const Control& control) const;

  // What the window does with Enter, Esc and its close box.
  bool PressEnter();
  bool PressEscape();
  void CloseBox();

 private:
  void BuildControls(const std::vector<ControlDescription>& descriptions, QWidget* parent);
  void BuildMenu();
  void LinkLabels();
  void ApplyTabOrder();
  void Centre();

  Form& form_;
  std::unique_ptr<FormWindow> window_;
  std::unique_ptr<FormEventFilter> filter_;
  QMenuBar* menuBar_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<MenuItem>> menuItems_;
  std::unordered_map<const QObject*, Control*> byWidget_;
  QEventLoop* loop_ = nullptr;
  bool shownOnce_ = false;
};

}  // namespace platform::qt
