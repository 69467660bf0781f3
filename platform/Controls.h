// The controls of a form, as the form's logic sees them: abstract interfaces
// that every back-end implements (platform/headless in memory, platform/qt
// over widgets). A form class reaches its controls by name through
// platform::Form::Get<T>() and writes its logic against these classes only.
//
// Ownership: the back-end's form peer owns the controls; they live exactly as
// long as their platform::Form. Events are public std::function slots that
// platform::Form fills from the description's handler names; a back-end runs
// them (through RaiseEvent) when the user acts or, where the platform does so,
// when the program changes a value (OnChange of text controls).
//
// Texts are Windows-1251, one byte per character; positions (SelStart,
// SelLength) count characters, a line break (CR LF) counting as two, as the
// platform's edit control counts them. Index errors in grids throw
// std::out_of_range; focusing a control that cannot take the focus throws
// platform::FormError (Form.h). Everything else clamps, as described per call.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Export.h"
#include "platform/FormDescription.h"

namespace platform {

class Form;

using Event = std::function<void()>;

// Runs an event slot if it is bound.
inline void RaiseEvent(const Event& event) {
  if (event) event();
}

// Anything of a form that has a name: controls and menu items.
class EVALON_PLATFORM_API Component {
 public:
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  const std::string& Name() const { return name_; }
  Form& Owner() const { return *owner_; }

  // The slot of a named event ("OnClick"), or null when this kind has no such
  // event. Form binds the description's handlers through it.
  virtual Event* EventSlot(std::string_view event);

 protected:
  Component(Form& owner, std::string name);

 private:
  Form* owner_;
  std::string name_;
};

class EVALON_PLATFORM_API Control : public Component {
 public:
  const ControlDescription& Description() const { return *description_; }
  ControlKind Kind() const { return description_->Kind(); }

  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual std::string Hint() const = 0;
  virtual void SetHint(const std::string& hint) = 0;
  virtual bool ShowHint() const = 0;
  // The current size in pixels (the description's, or what the layout made).
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Whether this kind takes the focus at all (labels and panels do not).
  bool Focusable() const;
  // Focusable, enabled and visible.
  bool CanFocus() const;
  // Moves the focus here and runs OnEnter when it was elsewhere. Throws
  // FormError for a control that cannot take the focus.
  void Focus();
  bool HasFocus() const;

  Event OnEnter;
  Event* EventSlot(std::string_view event) override;

 protected:
  Control(Form& owner, const ControlDescription& description);

 private:
  const ControlDescription* description_;
};

class EVALON_PLATFORM_API Panel : public Control {
 protected:
  using Control::Control;
};

class EVALON_PLATFORM_API Label : public Control {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // The control its accelerator focuses, or null.
  Control* FocusControl() const;

 protected:
  using Control::Control;
};

// What a memo, an edit and a spin edit share: an editable text with a caret.
class EVALON_PLATFORM_API TextControl : public Control {
 public:
  virtual std::string Text() const = 0;
  // Replaces the text: caret to the start, no selection, Modified cleared.
  // OnChange runs when the text differs from what it was.
  virtual void SetText(const std::string& text) = 0;
  // The caret (start of the selection) and the selection's length; both are
  // clamped into the text.
  virtual int SelStart() const = 0;
  virtual void SetSelStart(int start) = 0;  // also empties the selection
  virtual int SelLength() const = 0;
  virtual void SetSelLength(int length) = 0;
  std::string SelText() const;
  // Set when the user changes the text, cleared by SetText; the program may
  // set it either way.
  virtual bool Modified() const = 0;
  virtual void SetModified(bool modified) = 0;

  Event OnChange;
  Event* EventSlot(std::string_view event) override;

 protected:
  using Control::Control;
};

// Multi-line text. Enter: with WantReturns() it breaks the line; without,
// it goes to the form (default button) and Ctrl+Enter breaks the line.
// OnChange runs on every change, typed or set by the program.
class EVALON_PLATFORM_API Memo : public TextControl {
 public:
  // The texts between CR LF pairs, as the platform's memo counts them: an
  // empty last line is not counted, so "" has no lines and "A\r\n" one.
  std::vector<std::string> Lines() const;
  // Joins the lines with CR LF and sets the text.
  void SetLines(const std::vector<std::string>& lines);
  bool WantReturns() const;

 protected:
  using TextControl::TextControl;
};

class EVALON_PLATFORM_API Edit : public TextControl {
 protected:
  using TextControl::TextControl;
};

// An integer box with a range. The text is what was typed, as typed; Value()
// reads it: an integer (blanks around it allowed) clamped into
// MinValue..MaxValue, or MinValue when the text is no integer.
class EVALON_PLATFORM_API SpinEdit : public TextControl {
 public:
  virtual int MinValue() const = 0;
  virtual int MaxValue() const = 0;
  int Value() const;
  // Sets the text to the value clamped into the range.
  void SetValue(int value);

  // The rule Value() follows, for back-ends and tests.
  static int ReadValue(std::string_view text, int minValue, int maxValue);
  static int Clamp(int value, int minValue, int maxValue);

 protected:
  using TextControl::TextControl;
};

class EVALON_PLATFORM_API StringGrid : public Control {
 public:
  virtual int RowCount() const = 0;
  virtual void SetRowCount(int rows) = 0;  // keeps the cells that remain
  virtual int ColCount() const = 0;
  virtual void SetColCount(int cols) = 0;
  virtual int FixedRows() const = 0;
  virtual int FixedCols() const = 0;
  // Cell(col, row) is "" outside the grid; SetCell throws std::out_of_range.
  virtual std::string Cell(int col, int row) const = 0;
  virtual void SetCell(int col, int row, const std::string& text) = 0;
  // The current cell; setting it clamps into the non-fixed cells.
  virtual int Row() const = 0;
  virtual void SetRow(int row) = 0;
  virtual int Col() const = 0;
  virtual void SetCol(int col) = 0;
  bool RowSelect() const;

  Event OnDblClick;
  Event* EventSlot(std::string_view event) override;

 protected:
  using Control::Control;
};

class EVALON_PLATFORM_API ListBox : public Control {
 public:
  virtual std::vector<std::string> Items() const = 0;
  virtual void SetItems(const std::vector<std::string>& items) = 0;  // selects none
  virtual void AddItem(const std::string& item) = 0;
  virtual int Count() const = 0;
  // "" outside the list.
  virtual std::string Item(int index) const = 0;
  // -1 when none is selected; setting an index outside the list selects none.
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;

  Event OnDblClick;
  Event* EventSlot(std::string_view event) override;

 protected:
  using Control::Control;
};

class EVALON_PLATFORM_API RadioGroup : public Control {
 public:
  virtual std::string Caption() const = 0;
  virtual std::vector<std::string> Items() const = 0;
  // -1 when none is selected. Setting: below -1 selects none, past the end
  // the last item (ClampIndex). OnClick runs when the selection changes.
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;

  static int ClampIndex(int index, int count);

  Event OnClick;
  Event* EventSlot(std::string_view event) override;

 protected:
  using Control::Control;
};

// A coloured rectangle (the colour of something the user picks).
class EVALON_PLATFORM_API ColorSwatch : public Control {
 public:
  virtual Rgb Color() const = 0;
  virtual void SetColor(Rgb color) = 0;

  Event OnClick;
  Event OnDblClick;
  Event* EventSlot(std::string_view event) override;

 protected:
  using Control::Control;
};

class EVALON_PLATFORM_API Button : public Control {
 public:
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // From the description (EffectiveModalResult and friends).
  platform::ModalResult GetModalResult() const;
  bool IsDefault() const;
  bool IsCancel() const;
  // What a click does: nothing when disabled; else the form's modal result
  // := the button's (unless None), then OnClick.
  void Click();

  Event OnClick;
  Event* EventSlot(std::string_view event) override;

 protected:
  using Control::Control;
};

// An item of the main menu (a top-level menu, an item or a separator).
class EVALON_PLATFORM_API MenuItem : public Component {
 public:
  const MenuItemDescription& Description() const { return *description_; }
  bool IsSeparator() const { return description_->separator; }

  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual platform::ShortCut ShortCut() const = 0;
  virtual void SetShortCut(platform::ShortCut shortCut) = 0;
  // Runs OnClick when enabled (a separator does nothing).
  void Click();

  Event OnClick;
  Event* EventSlot(std::string_view event) override;

 protected:
  MenuItem(Form& owner, const MenuItemDescription& description);

 private:
  const MenuItemDescription* description_;
};

}  // namespace platform
