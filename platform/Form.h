// A modal form built from a description (platform/FormDescription.h) through
// the installed back-end's form layer. A form class derives from Form, passes
// its description and a table of its handlers by name, and writes its logic
// against the control interfaces of platform/Controls.h:
//
//   class TFormDemo : public platform::Form {
//    public:
//     TFormDemo() : Form(DemoDescription(), Handlers()) {}
//    private:
//     platform::FormHandlers Handlers() {
//       return platform::FormHandlers()
//           .Add("BitBtnOKClick", [this] { BitBtnOKClick(); })
//           .Add("FormClose", [this](platform::CloseAction& a) { FormClose(a); });
//     }
//     void BitBtnOKClick() { Get<platform::Memo>("MemoExpr").SetText("1"); }
//     ...
//   };
//   auto form = platform::CreateForm<TFormDemo>();   // runs OnCreate
//   platform::ModalResult r = form->ShowModal();
//
// Construction checks the description: unique non-empty names, a known event
// of the control's kind for every binding, and a handler of the right kind
// registered under every name it binds; any fault throws FormError before the
// form can be shown. Get<T> throws FormError for a missing name or another
// kind. Handler lambdas may capture `this`: none runs before CreateForm
// returns except OnCreate, which runs once the derived object is complete.
//
// The form builds and owns its controls (platform/Controls.h), which own
// their state and rules; the installed back-end builds a window with a view
// of each control (platform/FormBackend.h, platform/ControlPeer.h).
//
// The keyboard, as the platform routes it: a back-end reports every key
// pressed in the form to UserKeyDown before the focused control sees it
// (menu short-cuts, Enter, Esc, Tab), an accelerator to UserAccelerator, and
// the keys of a focused grid to StringGrid::UserKey. The back-ends decide no
// key themselves: they only translate their toolkit's keys into Key.
//
// The modal loop: ShowModal sets the modal result to None, runs OnShow and the
// back-end's loop; each user action is one Dispatch, which catches an
// exception escaping a handler and shows it with Backend::ShowException (the
// form stays usable) and, once the outermost action returns with a modal
// result other than None, runs OnClose and ends the loop unless the close
// action is None (then the result goes back to None). Nested actions (the
// message pump inside a long handler) never close the form under the running
// handler.
//
// Texts are Windows-1251. A Form is not copyable; it must not outlive the
// installed back-end.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Export.h"
#include "platform/FormBackend.h"
#include "platform/FormDescription.h"

namespace platform {

// A fault in a form's description, its handler table or a lookup by name: a
// programming error, never the user's.
class EVALON_PLATFORM_API FormError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What OnClose may make of the closing: None keeps the form open.
enum class CloseAction { None, Hide, Free, Minimize };

// A hint about to be shown; the application's hint hook may change it.
struct HintInfo {
  Control* control = nullptr;  // the control under the mouse
  std::string text;            // the hint to show (the control's own at first)
  bool canShow = true;
};

using NotifyHandler = std::function<void()>;
using CloseHandler = std::function<void(CloseAction&)>;
using HintHandler = std::function<void(HintInfo&)>;

// The handlers of a form class by name. Notify handlers serve OnClick,
// OnDblClick, OnChange, OnEnter, OnCreate and OnShow; close handlers OnClose;
// hint handlers the application's OnShowHint.
class EVALON_PLATFORM_API FormHandlers {
 public:
  using Handler = std::variant<NotifyHandler, CloseHandler, HintHandler>;

  // Registers a handler; a second one under the same name throws FormError.
  FormHandlers& Add(std::string name, NotifyHandler handler);
  FormHandlers& Add(std::string name, CloseHandler handler);
  FormHandlers& Add(std::string name, HintHandler handler);

  const Handler* Find(std::string_view name) const;

 private:
  FormHandlers& Insert(std::string name, Handler handler);

  std::map<std::string, Handler, std::less<>> handlers_;
};

class EVALON_PLATFORM_API Form {
 public:
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  const FormDescription& Description() const { return description_; }
  const std::string& Name() const { return description_.name; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // A control or menu item by name, of the kind asked for (FormError else).
  template <class T>
  T& Get(std::string_view name) const;
  // Null when there is no such name.
  Component* Find(std::string_view name) const;
  const std::vector<Control*>& Controls() const { return controls_; }
  const std::vector<MenuItem*>& MenuItems() const { return menuItems_; }

  // Runs OnCreate; CreateForm calls it once the derived object is complete.
  // A second call does nothing.
  void AfterConstruction();

  platform::ModalResult GetModalResult() const { return modalResult_; }
  void SetModalResult(platform::ModalResult result) { modalResult_ = result; }
  // Shows the form modally and returns its modal result when it closes.
  // An exception escaping OnShow or OnClose travels out of it (the form is
  // closed then). FormError when the form is already showing.
  platform::ModalResult ShowModal();
  bool Showing() const { return showing_; }
  // The modal result := Cancel (the window's close box does this).
  void Close() { modalResult_ = platform::ModalResult::Cancel; }
  void BringToFront();

  // The control that has the focus, or null.
  Control* ActiveControl() const { return focused_; }
  // The default (Enter) and cancel (Esc) buttons, or null.
  Button* DefaultButton() const;
  Button* CancelButton() const;
  // The focusable controls in the order Tab visits them: those with a tab
  // order first, by it, then the others in declaration order.
  std::vector<Control*> TabOrder() const;
  // Where Tab (backwards: Shift+Tab) moves the focus: the control after the
  // focused one in TabOrder() that can take the focus, round the end; the
  // first (last) such control when none has the focus. Null when none can.
  Control* NextTabStop(bool backwards) const;

  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(const std::string& path) { helpFile_ = path; }
  std::uint32_t HelpContext() const { return description_.helpContext; }

  // Width in pixels of text in the form's font (one line).
  int MeasureText(std::string_view text) const;
  // The hint shown when the mouse rests on control: its own hint, passed
  // through every live form's application hint hook; nothing when the
  // control's hints are off or the hook suppressed or emptied it.
  std::optional<std::string> HintFor(Control& control);

  // --- for back-ends ---
  // One user action of the modal loop; see the header comment.
  void Dispatch(const std::function<void()>& action);
  // A key pressed in the form, before the focused control handles it; true
  // when the form took it (the control must not see it then):
  // - a short-cut of an enabled menu item runs the item (a disabled item's
  //   short-cut goes on as if it were bound to nothing);
  // - Enter without Alt: a focused memo that takes it breaks the line
  //   (Memo::UserEnter), else the focused button or else the default button
  //   is clicked;
  // - Esc without modifiers clicks the cancel button;
  // - Tab without Alt: a focused memo that wants tabs keeps it
  //   (Memo::UserTab), else the focus moves to NextTabStop (backwards with
  //   Shift); not taken when no control can take the focus.
  // Each runs as one action of the modal loop.
  bool UserKeyDown(Key key, unsigned modifiers);
  // Alt + character (1251): focuses the target of the first visible,
  // enabled label whose caption has that accelerator (IsAcceleratorOf), or
  // clicks such a button, whichever comes first in the form.
  bool UserAccelerator(char character);
  // The focus has arrived at control (from the toolkit or from Focus()):
  // remembers it and runs its OnEnter when it came from elsewhere.
  void FocusArrived(Control& control);
  // Moves the focus through the peer, then FocusArrived. FormError when the
  // control cannot take the focus.
  void FocusControl(Control& control);
  // Ends the modal loop from outside (the headless driver returned, the
  // application quits): modal result Cancel, then OnClose; the form closes
  // even when OnClose answers CloseAction::None.
  void CancelModal();
  FormPeer& Peer() const { return *peer_; }

 protected:
  Form(FormDescription description, FormHandlers handlers);

 private:
  void CheckDescription() const;
  void BuildControls(const std::vector<ControlDescription>& descriptions, Control* parent);
  void BuildMenu(const std::vector<MenuItemDescription>& descriptions);
  void IndexComponents();
  bool RunShortCut(ShortCut pressed);
  bool PressEnter(unsigned modifiers);
  bool PressTab(unsigned modifiers);
  void BindEvents(Component& component, const std::vector<EventBinding>& bindings);
  const FormHandlers::Handler& HandlerFor(const std::string& where, const EventBinding& binding) const;
  void RunFormEvent(std::string_view event);
  // Runs OnClose and ends the modal state when the modal result is set.
  void CheckModalEnd();
  void EndModal();

  FormDescription description_;
  FormHandlers handlers_;
  std::string caption_;
  std::string helpFile_;
  // The controls go after the peer, whose views they are shown by.
  std::vector<std::unique_ptr<Control>> ownedControls_;
  std::vector<std::unique_ptr<MenuItem>> ownedMenuItems_;
  std::unique_ptr<FormPeer> peer_;
  std::vector<Control*> controls_;
  std::vector<MenuItem*> menuItems_;
  std::map<std::string, Component*, std::less<>> byName_;
  HintHandler hintHook_;
  Control* focused_ = nullptr;
  platform::ModalResult modalResult_ = platform::ModalResult::None;
  bool showing_ = false;
  bool created_ = false;
  int dispatchDepth_ = 0;
  std::exception_ptr closeFailure_;
};

// Builds a form class and runs its OnCreate.
template <class T, class... Args>
std::unique_ptr<T> CreateForm(Args&&... args) {
  auto form = std::make_unique<T>(std::forward<Args>(args)...);
  form->AfterConstruction();
  return form;
}

template <class T>
T& Form::Get(std::string_view name) const {
  Component* component = Find(name);
  if (component == nullptr)
    throw FormError("form " + description_.name + " has no control " + std::string(name));
  T* typed = dynamic_cast<T*>(component);
  if (typed == nullptr)
    throw FormError("control " + std::string(name) + " of form " + description_.name +
                    " is not of the kind asked for");
  return *typed;
}

// The colour dialog. Execute starts from Color() and, when the user
// confirms, Color() is the chosen colour; so a dialog object kept with its
// form starts from the colour it last returned.
class EVALON_PLATFORM_API ColorDialog {
 public:
  explicit ColorDialog(Form* owner = nullptr) : owner_(owner) {}
  Rgb Color() const { return color_; }
  void SetColor(Rgb color) { color_ = color; }
  bool Execute();

 private:
  Form* owner_;
  Rgb color_ = kBlack;
};

// The open or save dialog. Execute shows the request with FileName() as the
// starting name; when the user confirms, FileName() := the chosen path, with
// "." + the default extension added when its last component has none and it
// names no existing folder. So the object remembers the name last chosen in
// it.
class EVALON_PLATFORM_API FileDialog {
 public:
  FileDialog(FileDialogRequest request, Form* owner = nullptr);
  const FileDialogRequest& Request() const { return request_; }
  FileDialogRequest& Request() { return request_; }
  const std::string& FileName() const { return request_.fileName; }
  void SetFileName(const std::string& name) { request_.fileName = name; }
  bool Execute();

  // The path with the default extension added where it has none.
  static std::string WithDefaultExtension(const std::string& path, const std::string& extension);

 private:
  Form* owner_;
  FileDialogRequest request_;
};

class EVALON_PLATFORM_API OpenDialog : public FileDialog {
 public:
  explicit OpenDialog(FileDialogRequest request, Form* owner = nullptr);
};

class EVALON_PLATFORM_API SaveDialog : public FileDialog {
 public:
  explicit SaveDialog(FileDialogRequest request, Form* owner = nullptr);
};

}  // namespace platform
