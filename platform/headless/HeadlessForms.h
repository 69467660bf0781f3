// The form layer of the headless back-end: forms without windows (the
// controls of platform/Controls.h hold all their state, so they need no
// views), a modal loop played by the automation driver, and the colour and
// file dialogs answered by it.
//
// The modal loop: ShowModal calls Automation::OnModalForm(form) once; the
// driver acts as the user (usually through FormDriver.h), each action being
// one Form::Dispatch. When an action sets a modal result the form closes at
// once (OnClose runs), and further actions on it throw FormError. When the
// driver returns with the form still open, the form is cancelled (modal
// result Cancel) as a user closing the window would. An exception thrown by
// the driver itself (not by a handler) cancels the form and travels out of
// ShowModal.
//
// Keys (PressKey) go first to the form (Form::UserKeyDown: menu short-cuts,
// Enter, Esc, Tab); then, as a toolkit's controls would take them: Space
// clicks a focused button; Alt+letter is an accelerator
// (Form::UserAccelerator); a focused grid takes its keys (StringGrid::UserKey);
// text keys (Backspace, Delete, Left, Right, Home, End, letters, digits,
// Space) edit the focused text box; Up/Down move in a list, radio group or
// spin box.
//
// Text measurement is a fixed metric of an 8-point MS Sans Serif-like font
// (TextWidth below), whatever font the form names, so hint tests are
// reproducible.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Export.h"
#include "platform/FormBackend.h"

namespace platform::headless {

class HeadlessBackend;

// The width in pixels of one character / a one-line text in the headless
// font: a table per character modelled on 8-point MS Sans Serif at 96 dpi
// (digits 6, most capitals 7-8, most small letters 5-6, i l j 2, blank 3,
// Cyrillic capitals 7-8 and small letters 5-6 with the wide ones Ж Ш Щ Ю Ы М
// and ж ш щ ю ы м wider; control characters 0). An accelerator "&" is counted
// as written: the caller strips it when measuring a caption.
EVALON_PLATFORM_API int CharWidth(unsigned char c);
EVALON_PLATFORM_API int TextWidth(std::string_view text);
// The line height of that font.
inline constexpr int kTextHeight = 13;

class EVALON_PLATFORM_API HeadlessForm final : public FormPeer {
 public:
  HeadlessForm(HeadlessBackend& backend, Form& form);
  ~HeadlessForm() override;

  void RunModal() override;
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void BringToFront() override { ++bringToFrontCount_; }
  void MoveFocus(Control& control) override { static_cast<void>(control); }
  int MeasureText(std::string_view text) const override { return TextWidth(text); }

  Form& Owner() const { return form_; }
  const std::string& Caption() const { return caption_; }
  int BringToFrontCount() const { return bringToFrontCount_; }

  // The user's keyboard, as routed in the header comment. False when the
  // key did nothing.
  bool PressKey(Key key, unsigned modifiers);
  bool PressAccelerator(char character);

 private:
  bool EditKey(Control& focused, Key key, unsigned modifiers);

  HeadlessBackend& backend_;
  Form& form_;
  std::string caption_;
  int bringToFrontCount_ = 0;
};

// One colour or file dialog as it was shown, and its answer.
struct DialogRecord {
  bool color = false;            // the colour dialog, else a file dialog
  Rgb startColor = 0;            // colour dialog: where it started
  FileDialogRequest request{};   // file dialog: the request
  bool confirmed = false;
  Rgb chosenColor = 0;
  std::string chosenPath{};
};

class EVALON_PLATFORM_API HeadlessForms final : public FormBackend {
 public:
  explicit HeadlessForms(HeadlessBackend& backend);
  ~HeadlessForms() override;

  std::unique_ptr<FormPeer> CreatePeer(Form& form) override;
  bool ExecuteColorDialog(Form* owner, Rgb& colour) override;
  bool ExecuteFileDialog(Form* owner, const FileDialogRequest& request,
                         std::string& path) override;

  // Every dialog shown since the last ClearRecords, in order.
  const std::vector<DialogRecord>& Dialogs() const { return dialogs_; }
  void ClearRecords() { dialogs_.clear(); }
  // The forms whose modal loops run now, innermost last.
  const std::vector<Form*>& ModalForms() const { return modal_; }

  // The peer of a form built on this back-end; FormError for any other.
  static HeadlessForm& PeerOf(Form& form);

 private:
  friend class HeadlessForm;

  HeadlessBackend& backend_;
  std::vector<DialogRecord> dialogs_;
  std::vector<Form*> modal_;
};

}  // namespace platform::headless
