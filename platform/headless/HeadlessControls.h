// The headless controls: in-memory implementations of platform/Controls.h,
// built by the headless form peer (HeadlessForms.h) from a form description.
// Besides the interface they offer the user's actions (User* functions): what
// a user's typing, clicking and selecting does to the control, with the events
// it raises. The driver (FormDriver.h) calls them inside Form::Dispatch, so an
// exception from a handler is reported as the platform does; called directly,
// a handler's exception travels out of them.
//
// A user action on a disabled (or read-only, for typing) control does nothing
// and returns false. Texts are Windows-1251; positions count characters, CR LF
// as two.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Controls.h"
#include "platform/Export.h"

namespace platform::headless {

// What every headless control keeps: the Control state of its description.
template <class Interface>
class EVALON_PLATFORM_API HeadlessControl : public Interface {
 public:
  HeadlessControl(Form& owner, const ControlDescription& description)
      : Interface(owner, description),
        enabled_(description.enabled),
        visible_(description.visible),
        hint_(description.hint),
        width_(description.width),
        height_(description.height) {}

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  std::string Hint() const override { return hint_; }
  void SetHint(const std::string& hint) override { hint_ = hint; }
  bool ShowHint() const override { return this->Description().showHint; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // What a layout would do: the control gets another size.
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  bool enabled_;
  bool visible_;
  std::string hint_;
  int width_;
  int height_;
};

// The editing every text box shares. multiLine: typed line feeds become
// CR LF; otherwise CR and LF are dropped from typed text.
template <class Interface>
class EVALON_PLATFORM_API HeadlessTextControl : public HeadlessControl<Interface> {
 public:
  HeadlessTextControl(Form& owner, const ControlDescription& description, bool multiLine,
                      bool readOnly);

  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override;
  int SelStart() const override { return selStart_; }
  void SetSelStart(int start) override;
  int SelLength() const override { return selLength_; }
  void SetSelLength(int length) override;
  bool Modified() const override { return modified_; }
  void SetModified(bool modified) override { modified_ = modified; }

  // Typing: replaces the selection with text (a paste when it is longer);
  // caret after it; Modified set; OnChange when the text changed.
  bool UserType(std::string_view text);
  // Backspace and Delete: the selection, else the character (or CR LF)
  // before / after the caret.
  bool UserBackspace();
  bool UserDelete();
  // Caret keys: Left, Right, Home, End (with Shift: extend the selection).
  bool UserMoveCaret(Key key, bool extend);
  // Clicking into the text / dragging over it.
  bool UserSelect(int start, int length);

 protected:
  // Replaces [from, from + count) by inserted as the user does.
  bool UserReplace(int from, int count, std::string_view inserted);
  // The text, caret and selection together; OnChange when the text changed.
  void Store(std::string text, int selStart, int selLength, bool byUser);

 private:
  bool multiLine_;
  bool readOnly_;
  std::string text_;
  int selStart_ = 0;
  int selLength_ = 0;
  int anchor_ = 0;  // the fixed end of a selection made with Shift
  bool modified_ = false;
};

// Defined in HeadlessControls.cpp for the three text boxes.
extern template class HeadlessTextControl<Memo>;
extern template class HeadlessTextControl<Edit>;
extern template class HeadlessTextControl<SpinEdit>;

class EVALON_PLATFORM_API HeadlessPanel final : public HeadlessControl<Panel> {
 public:
  using HeadlessControl::HeadlessControl;
};

class EVALON_PLATFORM_API HeadlessLabel final : public HeadlessControl<Label> {
 public:
  HeadlessLabel(Form& owner, const ControlDescription& description);
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }

 private:
  std::string caption_;
};

class EVALON_PLATFORM_API HeadlessMemo final : public HeadlessTextControl<Memo> {
 public:
  HeadlessMemo(Form& owner, const ControlDescription& description);
  // Enter in the memo: a line break at the caret when the memo wants returns
  // or Ctrl is held; false (the key goes on to the form) otherwise.
  bool UserEnter(bool ctrl);
};

class EVALON_PLATFORM_API HeadlessEdit final : public HeadlessTextControl<Edit> {
 public:
  HeadlessEdit(Form& owner, const ControlDescription& description);
};

class EVALON_PLATFORM_API HeadlessSpinEdit final : public HeadlessTextControl<SpinEdit> {
 public:
  HeadlessSpinEdit(Form& owner, const ControlDescription& description);
  int MinValue() const override { return min_; }
  int MaxValue() const override { return max_; }
  // The spin buttons (or Up/Down): the value steps by the increment, clamped.
  bool UserStep(int steps);

 private:
  int min_;
  int max_;
  int increment_;
};

class EVALON_PLATFORM_API HeadlessStringGrid final : public HeadlessControl<StringGrid> {
 public:
  HeadlessStringGrid(Form& owner, const ControlDescription& description);
  int RowCount() const override { return rowCount_; }
  void SetRowCount(int rows) override;
  int ColCount() const override { return colCount_; }
  void SetColCount(int cols) override;
  int FixedRows() const override { return fixedRows_; }
  int FixedCols() const override { return fixedCols_; }
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  int Row() const override { return row_; }
  void SetRow(int row) override;
  int Col() const override { return col_; }
  void SetCol(int col) override;

  // Clicking a cell (a fixed one selects nothing); false outside the grid.
  bool UserSelectCell(int col, int row);
  // Double-clicking a row: selects it (column as it stands), then OnDblClick.
  bool UserDoubleClickRow(int row);
  // Up/Down, Home/End move the current row.
  bool UserMoveRow(int delta);

 private:
  void ResizeCells();

  int rowCount_;
  int colCount_;
  int fixedRows_;
  int fixedCols_;
  std::vector<std::vector<std::string>> cells_;  // [row][col]
  int row_;
  int col_;
};

class EVALON_PLATFORM_API HeadlessListBox final : public HeadlessControl<ListBox> {
 public:
  HeadlessListBox(Form& owner, const ControlDescription& description);
  std::vector<std::string> Items() const override { return items_; }
  void SetItems(const std::vector<std::string>& items) override;
  void AddItem(const std::string& item) override { items_.push_back(item); }
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Item(int index) const override;
  int ItemIndex() const override { return index_; }
  void SetItemIndex(int index) override;

  // Clicking an item; false outside the list.
  bool UserSelect(int index);
  // Double-clicking: an item (selected first) or, with -1, the empty space
  // below the items (the selection stays); then OnDblClick.
  bool UserDoubleClick(int index);
  bool UserMove(int delta);

 private:
  std::vector<std::string> items_;
  int index_ = -1;
};

class EVALON_PLATFORM_API HeadlessRadioGroup final : public HeadlessControl<RadioGroup> {
 public:
  HeadlessRadioGroup(Form& owner, const ControlDescription& description);
  std::string Caption() const override { return caption_; }
  std::vector<std::string> Items() const override { return items_; }
  int ItemIndex() const override { return index_; }
  void SetItemIndex(int index) override;

  // Clicking an item's button; false outside the items.
  bool UserSelect(int index);

 private:
  std::string caption_;
  std::vector<std::string> items_;
  int index_;
};

class EVALON_PLATFORM_API HeadlessColorSwatch final : public HeadlessControl<ColorSwatch> {
 public:
  HeadlessColorSwatch(Form& owner, const ControlDescription& description);
  Rgb Color() const override { return color_; }
  void SetColor(Rgb color) override { color_ = color; }

  bool UserClick();
  bool UserDoubleClick();

 private:
  Rgb color_;
};

class EVALON_PLATFORM_API HeadlessButton final : public HeadlessControl<Button> {
 public:
  HeadlessButton(Form& owner, const ControlDescription& description);
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }

  // A click by the user (false when disabled).
  bool UserClick();

 private:
  std::string caption_;
};

class EVALON_PLATFORM_API HeadlessMenuItem final : public MenuItem {
 public:
  HeadlessMenuItem(Form& owner, const MenuItemDescription& description);
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  platform::ShortCut ShortCut() const override { return shortCut_; }
  void SetShortCut(platform::ShortCut shortCut) override { shortCut_ = shortCut; }

  // Choosing the item in the menu (false when disabled or a separator).
  bool UserClick();

 private:
  std::string caption_;
  bool enabled_;
  platform::ShortCut shortCut_;
};

}  // namespace platform::headless
