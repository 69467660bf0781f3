// Playing the user on a headless form, by control name: the convenience layer
// that tests and the batch mode use inside Automation::OnModalForm.
//
//   void OnModalForm(platform::Form& form) override {
//     platform::headless::FormDriver user(form);
//     user.SetText("MemoExpr", "U1*2");
//     user.PressKey(platform::Key::F9);
//     user.Click("BitBtnOK");
//   }
//
// Every action is one Form::Dispatch: an exception escaping a handler is
// shown as the platform's error report and the form stays usable; when the
// action leaves a modal result the form closes (IsOpen() turns false).
// Actions return false when the user could not do them (a disabled control,
// a key that does nothing, an index outside a list); an action whose handler
// failed was done. The actions are the controls' user operations
// (platform/Controls.h), as a toolkit's view reports them. A name that is not a
// control of the right kind, or any action on a closed form, throws
// platform::FormError: that is a fault of the script, not of the user.
// Texts are Windows-1251.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Export.h"
#include "platform/Form.h"

namespace platform::headless {

class HeadlessForm;

class EVALON_PLATFORM_API FormDriver {
 public:
  // FormError when form was not built by the headless back-end.
  explicit FormDriver(Form& form);

  Form& GetForm() const { return form_; }
  bool IsOpen() const { return form_.Showing(); }

  // Focuses the text box (memo, edit, spin edit) and types text at its caret,
  // replacing the selection; one change event. In a memo a line feed
  // becomes CR LF.
  bool Type(std::string_view control, std::string_view text);
  // Focuses the text box, selects all and types text over it.
  bool SetText(std::string_view control, std::string_view text);
  // Puts the caret of a text box after the first position characters.
  bool SetCaret(std::string_view control, int position);
  bool Select(std::string_view control, int start, int length);

  // A key with modifiers to the focused control (see HeadlessForms.h).
  bool PressKey(Key key, unsigned modifiers = kNoModifier);
  // Alt + the character (1251): an accelerator of a label or a button.
  bool PressAccelerator(char character);

  // A button, a menu item, or a colour swatch.
  bool Click(std::string_view control);
  // A colour swatch; a grid at its current row; a list at its current item.
  bool DoubleClick(std::string_view control);
  // Selects a grid row (current column kept) / a list or radio item.
  bool SelectRow(std::string_view grid, int row);
  bool SelectItem(std::string_view control, int index);
  bool DoubleClickRow(std::string_view grid, int row);
  // -1 double-clicks the empty space below the items.
  bool DoubleClickItem(std::string_view list, int index);
  bool StepSpin(std::string_view spin, int steps);

  // Clicks into the control, which takes the focus (OnEnter).
  bool Focus(std::string_view control);
  // The hint the control shows with the mouse resting on it.
  std::optional<std::string> Hover(std::string_view control);
  // Gives the control another size (what resizing the window would do).
  void Resize(std::string_view control, int width, int height);
  // The window's close box: modal result Cancel.
  void CloseWindow();

 private:
  Control& Find(std::string_view name) const;
  // Runs action as one user action; false when the form is closed.
  bool Act(const std::function<bool()>& action);

  Form& form_;
  HeadlessForm& peer_;
};

}  // namespace platform::headless
