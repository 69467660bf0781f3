// The table of control cases on the Qt back-end: the user's actions are real
// key presses and mouse clicks on the widgets (offscreen), and after every
// case each widget must show its control's state.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "platform/qt/QtText.h"
#include "tests/platform/cases/ControlCases.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using namespace platform;
using controlcases::CaseForm;
using qt::ToQString;

// Plays the shared control cases on a real Qt dialog. The test shows the form modally, and a
// callback that runs while the dialog is up wraps form and window in a QtBench and hands it to the
// case. The bench turns the case's actions into Qt key and mouse events on widgets found by their
// control's name. Afterwards it compares the widgets with the form's model, and the dialog is
// closed so that ShowModal can return. Grid rows in the cases count the header row while Qt's
// table does not, so clicks and checks both allow for it.
Qt::Key ToQtKey(Key key) {
  const auto code = static_cast<int>(key);
  // Function keys are mapped by their distance from F1, so F3 becomes Qt::Key_F1 + 2. This needs
  // both enumerations to list them without gaps.
  if (key >= Key::F1 && key <= Key::F12) return static_cast<Qt::Key>(Qt::Key_F1 + (code - static_cast<int>(Key::F1)));
  // Qt's codes for capital letters and digits are their ASCII codes, so these pass through
  // unchanged.
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return static_cast<Qt::Key>(code);
  switch (key) {
    case Key::Backspace: return Qt::Key_Backspace;
    case Key::Tab: return Qt::Key_Tab;
    // Qt calls the main key Return; its Key_Enter is the one on the number pad.
    case Key::Enter: return Qt::Key_Return;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Space: return Qt::Key_Space;
    case Key::PageUp: return Qt::Key_PageUp;
    case Key::PageDown: return Qt::Key_PageDown;
    case Key::Home: return Qt::Key_Home;
    case Key::End: return Qt::Key_End;
    case Key::Left: return Qt::Key_Left;
    case Key::Right: return Qt::Key_Right;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::Delete: return Qt::Key_Delete;
    default: break;
  }
  // A key missing from the table fails the case here, instead of looking like a control that
  // ignored it.
  ADD_FAILURE() << "no Qt key for " << code;
  return Qt::Key_unknown;
}

// The modifiers are bits of one mask, so kShift and kCtrl together give both Qt flags.
Qt::KeyboardModifiers ToQtModifiers(unsigned modifiers) {
  Qt::KeyboardModifiers qt;
  if (modifiers & kShift) qt |= Qt::ShiftModifier;
  if (modifiers & kCtrl) qt |= Qt::ControlModifier;
  if (modifiers & kAlt) qt |= Qt::AltModifier;
  return qt;
}

// Owns neither the form nor the window. It is created inside the modal callback and must not
// outlive either.
class QtBench final : public controlcases::Bench {
 public:
  QtBench(CaseForm& form, QDialog* window) : form_(form), window_(window) {}

  CaseForm& Form() override { return form_; }

  // The reason matters: a QLineEdit selects its whole text when the focus comes by Tab, but not
  // when it comes by mouse, and the cases compare selections.
  void Focus(const std::string& control) override { FocusTarget(control)->setFocus(Qt::MouseFocusReason); }

  void Type(const std::string& control, const std::string& text) override {
    Focus(control);
    QWidget* target = QApplication::focusWidget();
    // A box that cannot take the focus gets the keys itself (and drops them).
    if (target == nullptr || !form_.Get<Control>(control).CanFocus()) target = FocusTarget(control);
    // The case's text is read as UTF-8 here, while captions and texts of the controls go through
    // ToQString.
    QTest::keyClicks(target, QString::fromStdString(text));
  }

  void PressKey(Key key, unsigned modifiers) override {
    QTest::keyClick(KeyTarget(), ToQtKey(key), ToQtModifiers(modifiers));
  }

  void PressAccelerator(char character) override {
    // A letter's key is its capital's code, Cyrillic ones too.
    const QChar upper = ToQString(std::string(1, character)).at(0).toUpper();
    // Key code and text are given separately, because the code may lie outside the Latin keys: ф
    // gives the code U+0424 and the text Ф.
    QTest::sendKeyEvent(QTest::Click, KeyTarget(), static_cast<Qt::Key>(upper.unicode()), QString(upper),
                        Qt::AltModifier);
  }

  void Click(const std::string& name) override {
    // A menu item has no widget of its own to click, so its QAction, found by the item's name, is
    // triggered directly.
    if (dynamic_cast<MenuItem*>(form_.Find(name)) != nullptr) {
      window_->findChild<QAction*>(QString::fromStdString(name))->trigger();
      return;
    }
    QTest::mouseClick(W(name), Qt::LeftButton);
  }

  void DoubleClick(const std::string& name) override { DoubleClickAt(W(name), W(name)->rect().center()); }

  void ClickCell(const std::string& grid, int col, int row) override {
    const auto [widget, point] = CellAt(grid, col, row);
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
  }

  void DoubleClickCell(const std::string& grid, int col, int row) override {
    const auto [widget, point] = CellAt(grid, col, row);
    DoubleClickAt(widget, point);
  }

  void ClickItem(const std::string& control, int index) override {
    // Two kinds of control have items to click. A list draws its items itself, so the click goes
    // to a rectangle in its viewport; a radio group has a button widget for each item.
    if (auto* list = qobject_cast<QListWidget*>(W(control))) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
      return;
    }
    // The buttons of a group are found by the group's name and the index, so item 1 of a group
    // Mode is Mode_1.
    auto* button = W<QRadioButton>(control + "_" + std::to_string(index));
    // The click lands near the left edge, on the round mark. The middle of a button stretched
    // wider than its text may lie outside the part that reacts.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }

  void DoubleClickItem(const std::string& list, int index) override {
    auto* widget = W<QListWidget>(list);
    DoubleClickAt(widget->viewport(), widget->visualItemRect(widget->item(index)).center());
  }

  void ExpectErrorReport(const std::function<void()>& action) override {
    // Every box the action shows is answered and counted, so a second one
    // fails the case instead of waiting for an answer for ever.
    int reports = 0;
    // The box runs its own event loop inside action(), so the answer has to come from a timer that
    // fires within that loop.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&reports] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      ++reports;
      // Clicking any button ends the box's loop and lets action() go on; the first one is used,
      // whatever its label.
      box->buttons().front()->click();
    });
    // Must start before action(), which does not return until its box has been answered.
    answerer.start(5);
    action();
    answerer.stop();
    EXPECT_EQ(reports, 1);
    // What a window manager does when a box closes: the form is active again.
    if (window_->isVisible()) QApplication::setActiveWindow(window_);
  }

  void ExpectViewsShowTheModel() override {
    for (const Control* control : form_.Controls()) ExpectShows(*control);
    for (const MenuItem* item : form_.MenuItems()) {
      // A separator has no caption or state to compare, so no action is looked up for it.
      if (item->IsSeparator()) continue;
      auto* action = window_->findChild<QAction*>(QString::fromStdString(item->Name()));
      ASSERT_NE(action, nullptr) << item->Name();
      QString text = ToQString(item->Caption());
      // Qt shows what follows a tab in an action's text in the shortcut column, so the expected
      // text has the form caption, tab, shortcut.
      if (item->ShortCut()) text += QChar('\t') + ToQString(ShortCutText(item->ShortCut()));
      EXPECT_EQ(action->text(), text) << item->Name();
      EXPECT_EQ(action->isEnabled(), item->Enabled()) << item->Name();
    }
  }

 private:
  // A missing widget is noted as a failure, but null is still returned; ExpectShows, for one, then
  // leaves its remaining checks out.
  template <class T = QWidget>
  T* W(const std::string& name) const {
    T* widget = qttest::Child<T>(window_, QString::fromStdString(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // A group box stands for a radio group, and the focus belongs on one of its buttons: the checked
  // one, else the first. A group without buttons falls back to the box itself.
  QWidget* FocusTarget(const std::string& control) const {
    QWidget* widget = W(control);
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      const auto buttons = box->findChildren<QRadioButton*>();
      for (QRadioButton* button : buttons)
        if (button->isChecked()) return button;
      return buttons.isEmpty() ? widget : buttons.first();
    }
    return widget;
  }

  QWidget* KeyTarget() const {
    QWidget* focused = QApplication::focusWidget();
    // With nothing focused the keys go to the dialog, so shortcuts and the default button can
    // still be tried.
    return focused != nullptr ? focused : window_;
  }

  // A person's double-click: a click, then the second press (a double-click)
  // and its release.
  static void DoubleClickAt(QWidget* widget, QPoint point) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
  }

  // Where a cell of a grid is: a section of the header for the header row.
  std::pair<QWidget*, QPoint> CellAt(const std::string& grid, int col, int row) const {
    auto* table = W<QTableWidget>(grid);
    QHeaderView* header = table->horizontalHeader();
    // A hidden header takes up no row. With a visible one, row 0 is the header and row 2 is the
    // table's row 1.
    const int headerRows = header->isHidden() ? 0 : 1;
    if (row < headerRows)
      return {header->viewport(),
              QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2)};
    // visualRect gives viewport coordinates, so the viewport and not the table has to receive the
    // click.
    return {table->viewport(), table->visualRect(table->model()->index(row - headerRows, col)).center()};
  }

  void ExpectShows(const Control& control) const {
    const std::string& name = control.Name();
    QWidget* widget = W(name);
    if (widget == nullptr) return;
    EXPECT_EQ(widget->isEnabled(), control.Enabled()) << name;
    // isHidden tells the widget's own state; isVisible would also be false because of a hidden
    // parent.
    EXPECT_EQ(widget->isHidden(), !control.Visible()) << name;
    EXPECT_EQ(widget->toolTip(), ToQString(control.Hint())) << name;
    // The first type that matches decides, so a derived class has to be asked for before its base.
    // A control of no type listed here gets the common checks above and no others.
    if (const auto* label = dynamic_cast<const Label*>(&control)) {
      const QString text = static_cast<QLabel*>(widget)->text();
      EXPECT_TRUE(text == ToQString(label->Caption()) || text == qt::WithoutAccelerator(label->Caption()))
          << name << ": " << text.toStdString();
    } else if (const auto* memo = dynamic_cast<const Memo*>(&control)) {
      const auto* edit = static_cast<QPlainTextEdit*>(widget);
      EXPECT_EQ(edit->toPlainText(), qt::ToQtLines(memo->Text())) << name;
      const QTextCursor cursor = edit->textCursor();
      // The memo's text is converted for Qt's line breaks, so its positions are translated as well
      // instead of being compared as they are.
      EXPECT_EQ(cursor.selectionStart(), qt::QtPositionOf(memo->Text(), memo->SelStart())) << name;
      EXPECT_EQ(cursor.selectionEnd(), qt::QtPositionOf(memo->Text(), memo->SelStart() + memo->SelLength()))
          << name;
    } else if (const auto* box = dynamic_cast<const TextControl*>(&control)) {
      const auto* line = qobject_cast<QLineEdit*>(widget);
      // Some boxes are not a line edit themselves but contain one, as a spin box does.
      if (line == nullptr) line = widget->findChild<QLineEdit*>();
      ASSERT_NE(line, nullptr) << name;
      EXPECT_EQ(line->text(), ToQString(box->Text())) << name;
      // With a selection the cursor may stand at its far end: for two characters selected from
      // position 1 it can be at 3, so the selection's own start is used. Without one,
      // selectionStart is -1 and the cursor gives the position.
      const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
      EXPECT_EQ(start, box->SelStart()) << name;
      EXPECT_EQ(line->selectedText().size(), box->SelLength()) << name;
    } else if (const auto* grid = dynamic_cast<const StringGrid*>(&control)) {
      ExpectShowsGrid(*grid, static_cast<QTableWidget*>(widget));
    } else if (const auto* list = dynamic_cast<const ListBox*>(&control)) {
      auto* view = static_cast<QListWidget*>(widget);
      ASSERT_EQ(view->count(), list->Count()) << name;
      for (int i = 0; i < list->Count(); ++i) EXPECT_EQ(view->item(i)->text(), ToQString(list->Item(i))) << name;
      const auto selected = view->selectedItems();
      // No selected row is compared as -1, the index a list without a selection must report.
      EXPECT_EQ(selected.isEmpty() ? -1 : view->row(selected.first()), list->ItemIndex()) << name;
    } else if (const auto* radio = dynamic_cast<const RadioGroup*>(&control)) {
      EXPECT_EQ(static_cast<QGroupBox*>(widget)->title(), ToQString(radio->Caption())) << name;
      for (int i = 0; i < static_cast<int>(radio->Items().size()); ++i) {
        auto* button = W<QRadioButton>(name + "_" + std::to_string(i));
        EXPECT_EQ(button->text(), ToQString(radio->Items()[static_cast<std::size_t>(i)])) << name;
        EXPECT_EQ(button->isChecked(), i == radio->ItemIndex()) << name << " item " << i;
      }
    } else if (const auto* swatch = dynamic_cast<const ColorSwatch*>(&control)) {
      // The colour is painted and not held in a property, so the widget is rendered and its middle
      // pixel read, away from any border.
      const QImage shown = widget->grab().toImage();
      EXPECT_EQ(shown.pixelColor(shown.rect().center()), qt::ToQColor(swatch->Color())) << name;
    } else if (const auto* button = dynamic_cast<const Button*>(&control)) {
      auto* push = static_cast<QPushButton*>(widget);
      EXPECT_EQ(push->text(), ToQString(button->Caption())) << name;
      EXPECT_EQ(push->isDefault(), button->IsDefault()) << name;
    }
  }

  static void ExpectShowsGrid(const StringGrid& grid, QTableWidget* table) {
    const std::string& name = grid.Name();
    // At most one fixed row goes to the header. With two fixed rows, row 0 is the header and row 1
    // an ordinary table row that cannot be selected.
    const int headerRows = grid.FixedRows() > 0 ? 1 : 0;
    EXPECT_EQ(table->horizontalHeader()->isHidden(), headerRows == 0) << name;
    ASSERT_EQ(table->rowCount() + headerRows, grid.RowCount()) << name;
    ASSERT_EQ(table->columnCount(), grid.ColCount()) << name;
    for (int row = 0; row < grid.RowCount(); ++row) {
      for (int col = 0; col < grid.ColCount(); ++col) {
        const QTableWidgetItem* item =
            row < headerRows ? table->horizontalHeaderItem(col) : table->item(row - headerRows, col);
        // Empty cells need an item too, since their text and flags are read next.
        ASSERT_NE(item, nullptr) << name << " " << col << "," << row;
        EXPECT_EQ(item->text(), ToQString(grid.Cell(col, row))) << name << " " << col << "," << row;
        if (row >= headerRows) {
          const bool fixed = row < grid.FixedRows() || col < grid.FixedCols();
          EXPECT_EQ((item->flags() & Qt::ItemIsSelectable) == 0, fixed) << name << " " << col << "," << row;
        }
      }
    }
    // The table counts from below the header, so its current row 0 is grid row 1 when a header is
    // shown.
    EXPECT_EQ(table->currentRow() + headerRows, grid.Row()) << name;
    EXPECT_EQ(table->currentColumn(), grid.Col()) << name;
  }

  CaseForm& form_;
  QDialog* window_;
};

class QtControlCases : public ::testing::TestWithParam<controlcases::Case> {
 protected:
  // Runs before the test body, so the Qt back-end is in place when the form is created.
  void SetUp() override { qttest::Backend(); }
};

TEST_P(QtControlCases, Plays) {
  auto form = CreateForm<CaseForm>();
  // If the callback never ran, the checks inside it would be skipped silently; this flag makes
  // that a failure.
  bool played = false;
  // Has to be arranged before ShowModal, which blocks until the dialog closes.
  qttest::WhenModal(CaseForm::kName, [&](QWidget* window) {
    played = true;
    QtBench bench(*form, static_cast<QDialog*>(window));
    GetParam().play(bench);
    bench.ExpectViewsShowTheModel();
    // A case may have closed the form itself. Otherwise it is closed here, as ShowModal would not
    // return.
    if (form->Showing()) window->close();
  });
  form->ShowModal();
  EXPECT_TRUE(played);
}

INSTANTIATE_TEST_SUITE_P(Cases, QtControlCases, ::testing::ValuesIn(controlcases::Cases()),
                         controlcases::CaseName());

}  // namespace
