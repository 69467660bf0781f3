// The form layer of a back-end: what platform::Form needs from whatever shows
// windows. A back-end (Backend::Forms()) builds one FormPeer per form: its
// window, built from the form's description, with a view of each control
// (platform/ControlPeer.h) and each menu item. The form owns the controls and
// their rules; the peer owns the window and the views, shows the controls'
// state and reports the user's input, and runs the modal loop. The colour and
// file dialogs are shown through the FormBackend as well.
//
// A new back-end plugs in as: a Backend whose Forms() returns a FormBackend;
// CreatePeer walks form.Controls() (depth first, parents before children:
// Control::Parent() is the panel to build into) and form.MenuItems(), makes
// a view for each, attaches it (Component::AttachPeer) and lets it render the
// control's state; the peer's destructor detaches and destroys the views
// before the window. Keys go to Form::UserKeyDown before the focused
// control, accelerators to Form::UserAccelerator, focus changes to
// Form::FocusArrived, the tab order comes from Form::TabOrder.
//
// Contract of a peer's modal loop (RunModal): it delivers the user's actions
// to the controls, each one wrapped in Form::Dispatch (which reports an
// escaping exception with Backend::ShowException and ends the loop once the
// modal result is set), and returns when Form::Showing() turns false. A peer
// never throws from RunModal for what a handler did.
//
// Nothing here names a toolkit; texts are Windows-1251.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Dialogs.h"
#include "platform/Export.h"
#include "platform/FormDescription.h"

namespace platform {

class Control;
class Form;

class EVALON_PLATFORM_API FormPeer {
 public:
  FormPeer() = default;
  FormPeer(const FormPeer&) = delete;
  FormPeer& operator=(const FormPeer&) = delete;
  virtual ~FormPeer();

  // Shows the form and runs its modal loop until Form::Showing() is false.
  virtual void RunModal() = 0;
  // Called by Form when the modal state ended (the loop may return now).
  virtual void ModalEnded() {}
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void BringToFront() = 0;
  // Moves the toolkit's focus to control (Form runs OnEnter itself).
  virtual void MoveFocus(Control& control) = 0;
  // Width in pixels of a one-line text in the form's font.
  virtual int MeasureText(std::string_view text) const = 0;
};

class EVALON_PLATFORM_API FormBackend {
 public:
  FormBackend() = default;
  FormBackend(const FormBackend&) = delete;
  FormBackend& operator=(const FormBackend&) = delete;
  virtual ~FormBackend();

  // Builds the native side of form: its window from form.Description() and
  // a view of each of form.Controls() and form.MenuItems(). Called at the end
  // of the Form constructor, once the controls are built: the peer may keep
  // the reference but must not call the form's virtual functions nor run a
  // handler. Throws FormError for a description it cannot build.
  virtual std::unique_ptr<FormPeer> CreatePeer(Form& form) = 0;

  // The colour dialog, starting from colour. True with the chosen colour when
  // the user confirms. owner may be null.
  virtual bool ExecuteColorDialog(Form* owner, Rgb& colour) = 0;
  // The open or save dialog. True with the chosen path when the user
  // confirms (the caller adds the default extension).
  virtual bool ExecuteFileDialog(Form* owner, const FileDialogRequest& request,
                                 std::string& path) = 0;
};

}  // namespace platform
