// The Qt form peer: a platform::Form as a Qt dialog window. It builds the
// window from the form's description (a view of each control, QtControlPeers.h;
// panels and alignment as AlignLayouts; the main menu as a menu bar with
// actions) and runs the modal loop.
//
// Input reaches the form as the platform routes it: every key pressed in a
// control (or in the window) goes to Form::UserKeyDown before the widget
// sees it (menu short-cuts, Enter, Esc); an accelerator Qt recognises in a
// label's or button's caption goes to Form::UserAccelerator; the close box
// (and Alt+F4 from the window manager) is Form::Close(); Tab follows
// Form::TabOrder. Focus changes reach the form as Form::FocusArrived, sizes
// as Control::ViewResized, hints go through Form::HintFor (so the
// application's hint hook sees every one).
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

#include <Qt>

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
class QtControlPeer;
class QtMenuItemPeer;

class EVALON_PLATFORM_QT_API QtFormPeer final : public FormPeer {
 public:
  explicit QtFormPeer(Form& form);
  ~QtFormPeer() override;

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

  // A key pressed in the window: the form's routing (Form::UserKeyDown).
  bool PressKey(int qtKey, Qt::KeyboardModifiers modifiers);
  void CloseBox();

 private:
  void BuildControls();
  void BuildMenu();
  void LinkLabels();
  void ApplyTabOrder();
  void Centre();
  QtControlPeer& PeerOf(const Control& control) const;

  Form& form_;
  std::unique_ptr<FormWindow> window_;
  std::unique_ptr<FormEventFilter> filter_;
  QMenuBar* menuBar_ = nullptr;
  std::vector<std::unique_ptr<QtControlPeer>> views_;
  std::vector<std::unique_ptr<QtMenuItemPeer>> menuViews_;
  std::unordered_map<const Control*, QtControlPeer*> byControl_;
  std::unordered_map<const QObject*, Control*> byWidget_;
  QEventLoop* loop_ = nullptr;
  bool shownOnce_ = false;
};

}  // namespace platform::qt
