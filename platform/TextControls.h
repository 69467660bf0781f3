// The text boxes: a multi-line memo, a one-line edit and a spin edit, with
// the editing rules they share.
//
// Texts are Windows-1251, one byte per character; positions (SelStart,
// SelLength) count characters, a line break (CR LF) counting as two, as the
// platform's edit control counts them. Positions given by anyone are clamped
// into the text. A memo's lines end in CR LF (a lone CR or LF the user types
// becomes one); a one-line box drops line breaks from what the user types.
//
// Events: OnChange runs once for every change of the text, typed or set by
// the program, and never when the text stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Control.h"
#include "platform/Export.h"

namespace platform {

class EVALON_PLATFORM_API TextControl : public Control {
 public:
  const std::string& Text() const { return text_; }
  // Replaces the text: caret to the start, no selection, Modified cleared.
  // Not limited by MaxLength.
  void SetText(const std::string& text);
  // The caret (start of the selection) and the selection's length.
  int SelStart() const { return selStart_; }
  void SetSelStart(int start);  // also empties the selection
  int SelLength() const { return selLength_; }
  void SetSelLength(int length);
  std::string SelText() const;
  // Set when the user changes the text, cleared by SetText; the program may
  // set it either way.
  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  // The user may not change a read-only box (the program may).
  bool ReadOnly() const { return readOnly_; }
  // How many characters the user may make the text (0: no limit).
  int MaxLength() const { return maxLength_; }

  Event OnChange;
  Event* EventSlot(std::string_view event) override;

  // --- the user's operations (false when the box is disabled, or read-only
  // for those that change the text, or a key has nothing to act on: Backspace
  // at the start, Delete at the end) ---
  // Typing: replaces the selection with text (a paste when it is longer),
  // as much of it as MaxLength leaves room for; caret after it; Modified
  // set; OnChange when the text changed.
  bool UserType(std::string_view text);
  // Backspace and Delete: the selection, else the character (or CR LF)
  // before / after the caret.
  bool UserBackspace();
  bool UserDelete();
  // Caret keys: Left, Right, Home, End (with Shift: extend the selection
  // from where it was anchored).
  bool UserMoveCaret(Key key, bool extend);
  // Clicking into the text / dragging over it.
  bool UserSelect(int start, int length);
  // The widget's own editing (a toolkit's text box) left this text and
  // selection: taken as the user's replacement of the part that differs
  // from Text(), under the rules above; then the widget is shown the result.
  bool UserEdited(std::string_view text, int selStart, int selLength);

 protected:
  TextControl(Form& owner, const ControlDescription& description, Control* parent,
              bool multiLine, bool readOnly, int maxLength);

  // The text, caret and selection together: pushed to the view, and
  // OnChange when the text changed.
  void Store(std::string text, int selStart, int selLength, bool byUser);

 private:
  struct Replacement {
    std::string text;
    int caret;
  };
  // What replacing [from, from + count) by inserted makes of the text when
  // the user does it (nothing when the user cannot change the box).
  std::optional<Replacement> Replaced(int from, int count, std::string_view inserted) const;
  bool UserReplace(int from, int count, std::string_view inserted);
  void PushSelection() const { Push(Aspect::Selection); }

  bool multiLine_;
  bool readOnly_;
  int maxLength_;
  std::string text_;
  int selStart_ = 0;
  int selLength_ = 0;
  int anchor_ = 0;  // the fixed end of a selection made with Shift
  bool modified_ = false;
};

// Multi-line text. Enter: with WantReturns() it breaks the line; without,
// it goes to the form (default button) and Ctrl+Enter breaks the line.
class EVALON_PLATFORM_API Memo final : public TextControl {
 public:
  Memo(Form& owner, const ControlDescription& description, Control* parent);

  // The texts between CR LF pairs, as the platform's memo counts them: an
  // empty last line is not counted, so "" has no lines and "A\r\n" one.
  std::vector<std::string> Lines() const;
  // Joins the lines with CR LF and sets the text.
  void SetLines(const std::vector<std::string>& lines);
  bool WantReturns() const;
  // Tab types a tab character instead of moving the focus.
  bool WantTabs() const;

  // Enter in the memo: a line break at the caret when the memo wants returns
  // or Ctrl is held; false (the key goes on to the form) otherwise.
  bool UserEnter(bool ctrl);
  // Tab (or Shift+Tab) in the memo: a memo that wants tabs keeps the key and
  // types a tab at the caret (nothing when it is read-only or disabled); with
  // Ctrl, or in a memo that does not want tabs, false (the focus moves on).
  bool UserTab(bool ctrl);
};

class EVALON_PLATFORM_API Edit final : public TextControl {
 public:
  Edit(Form& owner, const ControlDescription& description, Control* parent);
};

// An integer box with a range. The text is what was typed, as typed; Value()
// reads it: an integer (blanks around it allowed) clamped into
// MinValue..MaxValue, or MinValue when the text is no integer.
class EVALON_PLATFORM_API SpinEdit final : public TextControl {
 public:
  SpinEdit(Form& owner, const ControlDescription& description, Control* parent);

  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  int Increment() const { return increment_; }
  int Value() const;
  // Sets the text to the value clamped into the range.
  void SetValue(int value);

  // The spin buttons (or Up/Down): the value steps by the increment,
  // clamped; the caret goes to the end of the new text.
  bool UserStep(int steps);

  // The rule Value() follows.
  static int ReadValue(std::string_view text, int minValue, int maxValue);
  static int Clamp(int value, int minValue, int maxValue);

 private:
  int min_;
  int max_;
  int increment_;
};

}  // namespace platform
