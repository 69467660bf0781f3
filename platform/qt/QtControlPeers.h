// The Qt views of the controls (platform/ControlPeer.h): each one shows its
// control's state in a widget and turns what the user does in the widget into
// the control's user operations. They keep no state and no rule of their own:
// the control decides, the view shows the outcome. Built by the Qt form peer
// (QtFormPeer.h), which owns them; their widgets belong to the form's window.
//
// While a view renders, the widget's notifications are its own and are not
// reported (Rendered). A report the control corrects (a refused selection,
// a line break a one-line box drops) comes back as a push, which the view
// shows.
//
// The widget of a control carries the control's name as its object name, so
// a test can find it with findChild. Texts are Windows-1251 on the control's
// side and QString on the widget's (QtText.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ControlPeer.h"
#include "platform/Controls.h"
#include "platform/qt/Export.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QString;
class QWidget;

namespace platform::qt {

class SpinWidget;
class GridWidget;
class ListWidget;
class SwatchWidget;

// What every view of a control does: the look from the description, and
// enabled, visible and hint.
class EVALON_PLATFORM_QT_API QtControlPeer : public ControlPeer {
 public:
  QtControlPeer(Control& control, QWidget* widget);
  ~QtControlPeer() override;

  Control& Model() const { return control_; }
  QWidget* Widget() const { return widget_; }
  // The widget that takes the focus for the control.
  virtual QWidget* FocusWidget() const { return widget_; }
  // The widget and the children through which the user reaches the control
  // (the viewport of a scrolled view, the buttons of a radio group).
  virtual std::vector<QWidget*> EventWidgets() const { return {widget_}; }

  void Show(const Change& change) override;

 protected:
  // The aspects of the kind (all but Enabled, Visible and Hint).
  virtual void ShowOwn(const Change& change) { static_cast<void>(change); }
  // Marks a stretch in which the view changes its widget.
  class Rendered {
   public:
    explicit Rendered(QtControlPeer& peer) : peer_(peer) { ++peer_.rendering_; }
    ~Rendered() { --peer_.rendering_; }
    Rendered(const Rendered&) = delete;
    Rendered& operator=(const Rendered&) = delete;

   private:
    QtControlPeer& peer_;
  };
  bool Rendering() const { return rendering_ > 0; }

 private:
  Control& control_;
  QWidget* widget_;
  int rendering_ = 0;
};

class EVALON_PLATFORM_QT_API QtPanelPeer final : public QtControlPeer {
 public:
  QtPanelPeer(Panel& panel, QWidget* parent);
};

class EVALON_PLATFORM_QT_API QtLabelPeer final : public QtControlPeer {
 public:
  QtLabelPeer(Label& label, QWidget* parent);
  // Links the label's accelerator to its focus control's widget.
  void SetBuddy(QWidget* buddy);

 protected:
  void ShowOwn(const Change& change) override;

 private:
  void ShowCaption();

  Label& label_;
  QLabel* widget_;
  bool hasBuddy_ = false;
};

// What the three text boxes share: the text and the selection, shown and
// reported. The widget-specific part is the four accessors.
class EVALON_PLATFORM_QT_API QtTextPeer : public QtControlPeer {
 protected:
  QtTextPeer(TextControl& box, QWidget* widget, bool multiLine);

  void ShowOwn(const Change& change) override;
  // The widget reports: its own editing changed the text / the caret moved.
  void WidgetEdited();
  void WidgetSelectionMoved();

  virtual QString WidgetText() const = 0;
  virtual void SetWidgetText(const QString& text) = 0;
  // The selection in the widget's characters: anchor and caret.
  virtual std::pair<int, int> WidgetSelection() const = 0;
  virtual void SetWidgetSelection(int start, int end) = 0;

  TextControl& Box() const { return box_; }
  void ShowAll();

 private:
  // What the widget shows of the box's text, and a widget's text as the
  // box's.
  QString Shown() const;
  std::string Converted(const QString& widgetText) const;
  // Positions in the box's text and in the widget that shows it.
  int ToWidget(const std::string& text, int position) const;
  int FromWidget(const std::string& text, int qtPosition) const;
  // The widget's selection in the box's positions, for the text it shows.
  std::pair<int, int> SelectionIn(const std::string& text) const;

  TextControl& box_;
  bool multiLine_;
};

class EVALON_PLATFORM_QT_API QtMemoPeer final : public QtTextPeer {
 public:
  QtMemoPeer(Memo& memo, QWidget* parent);
  std::vector<QWidget*> EventWidgets() const override;

 protected:
  QString WidgetText() const override;
  void SetWidgetText(const QString& text) override;
  std::pair<int, int> WidgetSelection() const override;
  void SetWidgetSelection(int start, int end) override;

 private:
  QPlainTextEdit* edit_;
};

// The one-line box of an edit or a spin edit.
class EVALON_PLATFORM_QT_API QtLineTextPeer : public QtTextPeer {
 protected:
  QtLineTextPeer(TextControl& box, QWidget* widget, QLineEdit* line);

  QString WidgetText() const override;
  void SetWidgetText(const QString& text) override;
  std::pair<int, int> WidgetSelection() const override;
  void SetWidgetSelection(int start, int end) override;
  QLineEdit* Line() const { return line_; }

 private:
  QLineEdit* line_;
};

class EVALON_PLATFORM_QT_API QtEditPeer final : public QtLineTextPeer {
 public:
  QtEditPeer(Edit& edit, QWidget* parent);

 private:
  QtEditPeer(Edit& edit, QLineEdit* line);
};

class EVALON_PLATFORM_QT_API QtSpinEditPeer final : public QtLineTextPeer {
 public:
  QtSpinEditPeer(SpinEdit& spin, QWidget* parent);
  std::vector<QWidget*> EventWidgets() const override;

 private:
  QtSpinEditPeer(SpinEdit& spin, SpinWidget* widget);

  SpinWidget* spin_;
};

class EVALON_PLATFORM_QT_API QtStringGridPeer final : public QtControlPeer {
 public:
  QtStringGridPeer(StringGrid& grid, QWidget* parent);
  std::vector<QWidget*> EventWidgets() const override;

 protected:
  void ShowOwn(const Change& change) override;

 private:
  // Rows shown as the header (the first fixed row), not as table rows.
  int HeaderRows() const { return grid_.FixedRows() > 0 ? 1 : 0; }
  void ShowShape();
  void ShowCell(int col, int row);
  void ShowCurrent();

  StringGrid& grid_;
  GridWidget* widget_;
};

class EVALON_PLATFORM_QT_API QtListBoxPeer final : public QtControlPeer {
 public:
  QtListBoxPeer(ListBox& list, QWidget* parent);
  std::vector<QWidget*> EventWidgets() const override;

 protected:
  void ShowOwn(const Change& change) override;

 private:
  void ShowItems();
  void AppendItem(const std::string& item);
  void ShowItemIndex();
  int WidgetIndex() const;

  ListBox& list_;
  ListWidget* widget_;
};

class EVALON_PLATFORM_QT_API QtRadioGroupPeer final : public QtControlPeer {
 public:
  QtRadioGroupPeer(RadioGroup& radio, QWidget* parent);
  QWidget* FocusWidget() const override;
  std::vector<QWidget*> EventWidgets() const override;

 protected:
  void ShowOwn(const Change& change) override;

 private:
  void ShowItemIndex();

  RadioGroup& radio_;
  QGroupBox* box_;
  QButtonGroup* buttons_;
};

class EVALON_PLATFORM_QT_API QtColorSwatchPeer final : public QtControlPeer {
 public:
  QtColorSwatchPeer(ColorSwatch& swatch, QWidget* parent);

 protected:
  void ShowOwn(const Change& change) override;

 private:
  ColorSwatch& swatch_;
  SwatchWidget* widget_;
};

class EVALON_PLATFORM_QT_API QtButtonPeer final : public QtControlPeer {
 public:
  QtButtonPeer(Button& button, QWidget* parent);

 protected:
  void ShowOwn(const Change& change) override;

 private:
  Button& button_;
  QPushButton* widget_;
};

// A menu item as a QAction (a top-level menu's own action for a menu). Its
// short-cut is shown after a tab in the action's text; the key reaches the
// item through Form::UserKeyDown, not through Qt's short-cut map.
class EVALON_PLATFORM_QT_API QtMenuItemPeer final : public ControlPeer {
 public:
  QtMenuItemPeer(MenuItem& item, QAction* action);
  void Show(const Change& change) override;
  QAction* Action() const { return action_; }

 private:
  void ShowText();

  MenuItem& item_;
  QAction* action_;
};

}  // namespace platform::qt
