// The Qt controls: implementations of platform/Controls.h over Qt widgets,
// built by the Qt form peer (QtFormPeer.h) from a form description. Each
// control owns nothing: its widget belongs to the form's window, which the
// peer destroys after the controls.
//
// User actions reach the form's logic as the platform delivers them: every
// event the user causes (typing, clicking, double-clicking, choosing an item,
// moving the focus) runs inside Form::Dispatch, so an exception escaping a
// handler becomes the platform's error report. Changes the program makes
// (SetText, SetItemIndex, ...) raise their events directly, inside whatever
// action made them.
//
// The widget of a control carries the control's name as its object name,
// so a test can find it with findChild. Texts are Windows-1251 on the
// interface side and QString on the widget side (QtText.h); positions count
// CR LF as two characters.
#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/qt/Export.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace platform::qt {

class SpinWidget;
class GridWidget;
class ListWidget;
class SwatchWidget;

// What the peer needs of every Qt control: its widget, the widget that takes
// the focus for it, and the widgets whose events belong to it.
class EVALON_PLATFORM_QT_API QtControlBase {
 public:
  virtual ~QtControlBase();
  virtual QWidget* Widget() const = 0;
  virtual QWidget* FocusWidget() const { return Widget(); }
  // The widget and the children through which the user reaches the control
  // (the viewport of a scrolled view, the buttons of a radio group).
  virtual std::vector<QWidget*> EventWidgets() const;
};

// The state every control keeps from its description.
template <class Interface>
class QtControl : public Interface, public QtControlBase {
 public:
  QtControl(Form& owner, const ControlDescription& description, QWidget* widget);

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override;
  std::string Hint() const override { return hint_; }
  void SetHint(const std::string& hint) override;
  bool ShowHint() const override { return this->Description().showHint; }
  int Width() const override;
  int Height() const override;
  QWidget* Widget() const override { return widget_; }

 protected:
  // Runs a user's action inside the form's Dispatch.
  template <class F>
  void UserAction(F&& action) {
    this->Owner().Dispatch(std::forward<F>(action));
  }

 private:
  QWidget* widget_;
  bool enabled_;
  bool visible_;
  std::string hint_;
};

class EVALON_PLATFORM_QT_API QtPanel final : public QtControl<Panel> {
 public:
  QtPanel(Form& owner, const ControlDescription& description, QWidget* parent);
};

class EVALON_PLATFORM_QT_API QtLabel final : public QtControl<Label> {
 public:
  QtLabel(Form& owner, const ControlDescription& description, QWidget* parent);
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override;
  // Links the label's accelerator to its focus control's widget.
  void SetBuddy(QWidget* buddy);

 private:
  QLabel* label_;
  std::string caption_;
  bool hasBuddy_ = false;
};

class EVALON_PLATFORM_QT_API QtMemo final : public QtControl<Memo> {
 public:
  QtMemo(Form& owner, const ControlDescription& description, QWidget* parent);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int SelStart() const override;
  void SetSelStart(int start) override;
  int SelLength() const override;
  void SetSelLength(int length) override;
  bool Modified() const override { return modified_; }
  void SetModified(bool modified) override { modified_ = modified; }
  std::vector<QWidget*> EventWidgets() const override;

 private:
  QPlainTextEdit* edit_;
  bool modified_ = false;
  int programmatic_ = 0;
};

class EVALON_PLATFORM_QT_API QtEdit final : public QtControl<Edit> {
 public:
  QtEdit(Form& owner, const ControlDescription& description, QWidget* parent);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int SelStart() const override;
  void SetSelStart(int start) override;
  int SelLength() const override;
  void SetSelLength(int length) override;
  bool Modified() const override;
  void SetModified(bool modified) override;

 private:
  QLineEdit* edit_;
  int programmatic_ = 0;
};

class EVALON_PLATFORM_QT_API QtSpinEdit final : public QtControl<SpinEdit> {
 public:
  QtSpinEdit(Form& owner, const ControlDescription& description, QWidget* parent);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int SelStart() const override;
  void SetSelStart(int start) override;
  int SelLength() const override;
  void SetSelLength(int length) override;
  bool Modified() const override { return modified_; }
  void SetModified(bool modified) override { modified_ = modified; }
  int MinValue() const override;
  int MaxValue() const override;
  std::vector<QWidget*> EventWidgets() const override;

 private:
  SpinWidget* spin_;
  bool modified_ = false;
  int programmatic_ = 0;
};

class EVALON_PLATFORM_QT_API QtStringGrid final : public QtControl<StringGrid> {
 public:
  QtStringGrid(Form& owner, const ControlDescription& description, QWidget* parent);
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
  std::vector<QWidget*> EventWidgets() const override;

 private:
  // Rows shown as the header (the first fixed row), not as table rows.
  int HeaderRows() const { return fixedRows_ > 0 ? 1 : 0; }
  void Rebuild();
  void ShowCell(int col, int row);
  void ShowCurrent();

  GridWidget* grid_;
  int rowCount_;
  int colCount_;
  int fixedRows_;
  int fixedCols_;
  std::vector<std::vector<std::string>> cells_;  // [row][col]
  int row_;
  int col_;
  int programmatic_ = 0;
};

class EVALON_PLATFORM_QT_API QtListBox final : public QtControl<ListBox> {
 public:
  QtListBox(Form& owner, const ControlDescription& description, QWidget* parent);
  std::vector<std::string> Items() const override { return items_; }
  void SetItems(const std::vector<std::string>& items) override;
  void AddItem(const std::string& item) override;
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Item(int index) const override;
  int ItemIndex() const override;
  void SetItemIndex(int index) override;
  std::vector<QWidget*> EventWidgets() const override;

 private:
  void AppendWidgetItem(const std::string& item);

  ListWidget* list_;
  std::vector<std::string> items_;
  int itemHeight_;
};

class EVALON_PLATFORM_QT_API QtRadioGroup final : public QtControl<RadioGroup> {
 public:
  QtRadioGroup(Form& owner, const ControlDescription& description, QWidget* parent);
  std::string Caption() const override { return caption_; }
  std::vector<std::string> Items() const override { return items_; }
  int ItemIndex() const override { return index_; }
  void SetItemIndex(int index) override;
  QWidget* FocusWidget() const override;
  std::vector<QWidget*> EventWidgets() const override;

 private:
  void ShowIndex();

  QGroupBox* box_;
  QButtonGroup* buttons_;
  std::string caption_;
  std::vector<std::string> items_;
  int index_;
};

class EVALON_PLATFORM_QT_API QtColorSwatch final : public QtControl<ColorSwatch> {
 public:
  QtColorSwatch(Form& owner, const ControlDescription& description, QWidget* parent);
  Rgb Color() const override { return color_; }
  void SetColor(Rgb color) override;

 private:
  SwatchWidget* swatch_;
  Rgb color_;
};

class EVALON_PLATFORM_QT_API QtButton final : public QtControl<Button> {
 public:
  QtButton(Form& owner, const ControlDescription& description, QWidget* parent);
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override;
  // A click by the user: Click() inside the form's Dispatch.
  void UserClick();

 private:
  QPushButton* button_;
  std::string caption_;
};

class EVALON_PLATFORM_QT_API QtMenuItem final : public MenuItem {
 public:
  // action: the item's action (a menu's own action for a top-level menu).
  QtMenuItem(Form& owner, const MenuItemDescription& description, QAction* action);
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override;
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;
  platform::ShortCut ShortCut() const override { return shortCut_; }
  void SetShortCut(platform::ShortCut shortCut) override;
  QAction* Action() const { return action_; }

 private:
  QAction* action_;
  std::string caption_;
  platform::ShortCut shortCut_;
};

}  // namespace platform::qt
