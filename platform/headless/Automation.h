// The automation driver of the headless back-end: it plays the user. The
// back-end asks it to answer every message box and common dialog, and tells it
// when a modal form opens, so that it can type, click and close the form as a
// user would (through the form's controls). Tests and the batch mode derive
// from it; every hook has a default that does what a user pressing Enter (or
// cancelling a dialog) would do.
//
// The driver is called on the user-interface thread from inside the back-end;
// an exception it throws travels out of the call that showed the box or form.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Dialogs.h"
#include "platform/Export.h"

namespace platform {
class Form;
}

namespace platform::headless {

// A message box as it is shown.
struct MessageBoxRequest {
  std::string caption;
  std::string text;
  unsigned flags = 0;
  MessageIcon icon = MessageIcon::None;
};

class EVALON_PLATFORM_API Automation {
 public:
  virtual ~Automation();

  // The button chosen on a box (an ID* value). Default: the box's default
  // button, so IDOK for an OK box.
  virtual int AnswerMessageBox(const MessageBoxRequest& box);
  // A modal form has opened and its modal loop runs: act on it. What a form
  // still open afterwards does is the modal loop's business
  // (platform/headless/HeadlessForms.h).
  virtual void OnModalForm(platform::Form& form) { static_cast<void>(form); }
  // The colour dialog, starting from colour: true with the chosen colour, or
  // false for Cancel (default).
  virtual bool AnswerColorDialog(std::uint32_t& colour) {
    static_cast<void>(colour);
    return false;
  }
  // The open or save dialog: true with the chosen path (1251), or false for
  // Cancel (default).
  virtual bool AnswerFileDialog(const FileDialogRequest& request, std::string& path) {
    static_cast<void>(request);
    static_cast<void>(path);
    return false;
  }
};

}  // namespace platform::headless
