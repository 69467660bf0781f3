// The Qt form layer with a small form of its own, described as data: the
// window built from the description, keys, hints, events and the dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include "platform/Form.h"
#include "platform/qt/QtForms.h"
#include "platform/qt/QtFormPeer.h"
#include "platform/qt/QtText.h"
#include "support/Text1251.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using namespace platform;
using support::operator""_w;

// Builds a small form from nested descriptions and works its Qt widgets while the form's modal
// loop runs. The description names event handlers as strings; SmallForm registers functions under
// the same names, most of which just count their calls. ShowAndRun runs a test's lambda inside the
// loop, where it finds widgets by control name, sends them keys and clicks, and compares the
// widgets with the form's own controls and counters. A panel's one size is its width when it is
// docked left or right and its height otherwise.
ControlDescription PanelOf(std::string name, Align align, int size, std::vector<ControlDescription> children) {
  ControlDescription d{.name = std::move(name), .align = align, .settings = PanelSettings{},
                       .children = std::move(children)};
  (align == Align::Left || align == Align::Right ? d.width : d.height) = size;
  return d;
}

// The control names double as the Qt object names by which tests find the widgets, and each
// event's second string must match a name added in SmallForm::Handlers. The sizes are repeated as
// expected numbers in WindowIsBuiltFromTheDescription, so a change here has to be made there too.
FormDescription SmallFormDescription() {
  return FormDescription{
      .name = "FormSmall",
      .caption = "Проба"_w,
      .width = 400,
      .height = 300,
      .minWidth = 400,
      .minHeight = 300,
      .events = {{"OnClose", "FormClose"}},
      .applicationEvents = {{"OnShowHint", "ShowHint"}},
      .mainMenu = {.name = "Menu",
                   .menus = {MenuItemDescription{
                       .name = "MnuFile", .caption = "&Файл"_w,
                       .items = {MenuItemDescription{.name = "MnuRun", .caption = "&Выполнить"_w,
                                                     .shortCut = {Key::F9},
                                                     .events = {{"OnClick", "RunClick"}}},
                                 MenuSeparator(),
                                 MenuItemDescription{.name = "MnuCancel", .caption = "&Отменить"_w,
                                                     .shortCut = {Key::F4, kAlt},
                                                     .events = {{"OnClick", "CancelClick"}}}}}}},
      .controls = {
          PanelOf("PanelTop", Align::Top, 80,
                  {ControlDescription{.name = "LabExpr", .caption = "&Выражение"_w, .height = 13,
                                      .align = Align::Top,
                                      .settings = LabelSettings{.focusControl = "MemoExpr",
                                                                .alignment = TextAlign::Center}},
                   ControlDescription{.name = "MemoExpr", .hint = "Введите выражение"_w,
                                      .height = 60, .align = Align::Top,
                                      .events = {{"OnChange", "MemoChange"}},
                                      .settings = MemoSettings{.scrollBars = ScrollBars::Vertical,
                                                               .wantReturns = false}}}),
          PanelOf("PanelBottom", Align::Bottom, 28,
                  {ControlDescription{.name = "BtnOK", .caption = "&Принять"_w, .width = 100,
                                      .align = Align::Left, .events = {{"OnClick", "OkClick"}},
                                      .settings = ButtonSettings{.kind = ButtonKind::OK}},
                   ControlDescription{.name = "BtnCancel", .caption = "&Отменить"_w, .width = 100,
                                      .align = Align::Right,
                                      .settings = ButtonSettings{.kind = ButtonKind::Cancel}}}),
          PanelOf(
              "PanelMain", Align::Fill, 0,
              {ControlDescription{
                   .name = "Grid", .hint = "Сигналы"_w, .width = 150, .align = Align::Right,
                   .events = {{"OnDblClick", "GridDblClick"}, {"OnEnter", "GridEnter"}},
                   .settings = GridSettings{.colCount = 2, .rowCount = 3, .fixedCols = 0,
                                            .fixedRows = 1, .colWidths = {60, 80}, .rowHeight = 24,
                                            .rowSelect = true, .colSizing = true}},
               ControlDescription{.name = "EditName", .hint = "Имя сигнала"_w, .height = 21,
                                  .align = Align::Top, .settings = EditSettings{}},
               PanelOf("PanelRow", Align::Top, 30,
                       {ControlDescription{.name = "SpinPos", .left = 10, .top = 2, .width = 80,
                                           .height = 22,
                                           .anchors = kAnchorLeft | kAnchorTop | kAnchorRight,
                                           .settings = SpinSettings{.minValue = 0, .maxValue = 1000}},
                        ControlDescription{.name = "Swatch", .left = 100, .top = 2, .width = 26,
                                           .height = 25, .anchors = kAnchorTop | kAnchorRight,
                                           .events = {{"OnDblClick", "SwatchDblClick"}},
                                           .settings = SwatchSettings{}}}),
               ControlDescription{.name = "Radio", .caption = "При ошибке"_w, .height = 60,
                                  .align = Align::Bottom, .events = {{"OnClick", "RadioClick"}},
                                  .settings = RadioSettings{.items = {"Сообщить"_w, "Ноль"_w},
                                                            .itemIndex = 1}},
               ControlDescription{.name = "List", .align = Align::Fill,
                                  .events = {{"OnDblClick", "ListDblClick"}},
                                  .settings = ListSettings{.columns = 3,
                                                           .items = {"Abs", "Sign", "Sqr", "Sqrt",
                                                                     "Dif", "Int", "Lg"}}}})}};
}

class SmallForm final : public Form {
 public:
  // Handlers() runs before the counters and the colour dialog are initialised, because the base
  // class is built first. It may therefore capture this in its lambdas but must not read a member
  // itself.
  SmallForm() : Form(SmallFormDescription(), Handlers()) {}

  // Counts add up over the form's life, also when a test shows the same form more than once, so
  // later checks include the earlier showings.
  int ok = 0, run = 0, cancel = 0, changes = 0, gridDbl = 0, gridEnter = 0, listDbl = 0,
      radio = 0, closes = 0;
  ColorDialog colorDialog{this};

 private:
  FormHandlers Handlers() {
    // The action is left untouched, so a close goes ahead as usual and is merely counted.
    return FormHandlers()
        .Add("FormClose", [this](CloseAction&) { ++closes; })
        .Add("ShowHint", [this](HintInfo& info) {
          // Controls other than an Edit give null here and keep the hint from their description.
          auto* edit = dynamic_cast<Edit*>(info.control);
          // The text replaces the hint only when it measures wider than the box, that is, when
          // part of it is cut off.
          if (edit != nullptr && MeasureText(edit->Text()) > edit->Width()) info.text = edit->Text();
        })
        .Add("RunClick", [this] { ++run; })
        .Add("CancelClick", [this] { SetModalResult(ModalResult::Cancel); ++cancel; })
        .Add("OkClick", [this] { ++ok; })
        .Add("MemoChange", [this] { ++changes; })
        .Add("GridDblClick", [this] { ++gridDbl; })
        .Add("GridEnter", [this] { ++gridEnter; })
        .Add("ListDblClick", [this] { ++listDbl; })
        .Add("RadioClick", [this] { ++radio; })
        .Add("SwatchDblClick", [this] {
          // The dialog opens with the swatch's present colour, and the swatch is written only when
          // Execute returns true, so a cancelled dialog changes nothing.
          colorDialog.SetColor(Get<ColorSwatch>("Swatch").Color());
          if (colorDialog.Execute()) Get<ColorSwatch>("Swatch").SetColor(colorDialog.Color());
        });
  }
};

class QtForms : public ::testing::Test {
 protected:
  void SetUp() override { qttest::Backend(); }

  // Shows the form modally and runs act inside its modal loop; a form still
  // open afterwards is closed through its close box.
  ModalResult ShowAndRun(SmallForm& form, const std::function<void(QDialog*)>& act) {
    // Registered first because ShowModal blocks. Capturing by reference is fine: the callback runs
    // inside ShowModal, while form and act are still alive.
    qttest::WhenModal("FormSmall", [&](QWidget* window) {
      auto* dialog = static_cast<QDialog*>(window);
      act(dialog);
      // Without this the modal loop would go on when act leaves the form open. The check keeps a
      // form that act has already closed from being closed again.
      if (form.Showing()) dialog->close();
    });
    return form.ShowModal();
  }

  template <class T>
  static T* W(QDialog* dialog, const char* name) {
    // The lookup is checked with EXPECT because ASSERT needs a function that returns void; the
    // control's name goes into the failure message.
    T* widget = qttest::Child<T>(dialog, name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
};

TEST_F(QtForms, WindowIsBuiltFromTheDescription) {
  auto form = CreateForm<SmallForm>();
  ShowAndRun(*form, [&](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Проба"));
    EXPECT_EQ(dialog->size(), QSize(400, 300));
    EXPECT_EQ(dialog->minimumSize(), QSize(400, 300));
    EXPECT_TRUE(dialog->isModal());

    // The menu bar's height depends on the style and font, so it is read rather than written as a
    // number. Panels docked to the top start below it.
    const int menu = W<QMenuBar>(dialog, "Menu")->height();
    auto* top = W<QWidget>(dialog, "PanelTop");
    EXPECT_EQ(top->geometry(), QRect(0, menu, 400, 80));
    // Positions are relative to the parent panel. The label above takes 13 pixels, so the memo
    // starts at 13.
    EXPECT_EQ(W<QWidget>(dialog, "MemoExpr")->geometry(), QRect(0, 13, 400, 60));
    EXPECT_EQ(W<QWidget>(dialog, "PanelBottom")->geometry(), QRect(0, 300 - 28, 400, 28));
    // Docked right with a width of 100 in a panel 400 wide, the button starts at 300; its height
    // of 28 comes from the panel.
    EXPECT_EQ(W<QWidget>(dialog, "BtnCancel")->geometry(), QRect(300, 0, 100, 28));
    auto* grid = W<QTableWidget>(dialog, "Grid");
    EXPECT_EQ(grid->width(), 150);
    EXPECT_EQ(grid->columnWidth(0), 60);
    EXPECT_EQ(grid->columnWidth(1), 80);
    EXPECT_EQ(grid->rowHeight(0), 24);
    EXPECT_EQ(grid->rowCount(), 2);  // the fixed row is the header
    EXPECT_EQ(W<QWidget>(dialog, "Swatch")->size(), QSize(26, 25));

    // Anchored left and right, the spin box stretches with the window; the
    // swatch, anchored right, moves with it.
    auto* spin = W<QWidget>(dialog, "SpinPos");
    auto* swatch = W<QWidget>(dialog, "Swatch");
    const int spinWidth = spin->width(), swatchLeft = swatch->x();
    dialog->resize(500, 300);
    // Lets pending layout work finish before the new positions are read. The window grew from 400
    // to 500, hence the 100 below.
    QApplication::processEvents();
    EXPECT_EQ(spin->width(), spinWidth + 100);
    EXPECT_EQ(swatch->x(), swatchLeft + 100);

    // The label's focusControl has become its Qt buddy, so the label's mnemonic moves the focus to
    // the memo.
    EXPECT_EQ(W<QLabel>(dialog, "LabExpr")->buddy(), W<QWidget>(dialog, "MemoExpr"));
    // The ampersand is passed on as it stands, since Qt marks mnemonics the same way.
    EXPECT_EQ(W<QPushButton>(dialog, "BtnOK")->text(), QString::fromUtf8("&Принять"));
    EXPECT_TRUE(W<QPushButton>(dialog, "BtnOK")->isDefault());
    EXPECT_EQ(W<QGroupBox>(dialog, "Radio")->title(), QString::fromUtf8("При ошибке"));
    // Each button of a group is named after the group with a zero-based index, so itemIndex 1
    // means that Radio_1 is checked.
    EXPECT_TRUE(W<QRadioButton>(dialog, "Radio_1")->isChecked());
    EXPECT_EQ(W<QWidget>(dialog, "MemoExpr")->toolTip(), QString::fromUtf8("Введите выражение"));
    auto* run = dialog->findChild<QAction*>("MnuRun");
    ASSERT_NE(run, nullptr);
    // The menu shows the short-cut after a tab; the key is the form's to
    // route (Form::UserKeyDown), not Qt's short-cut map's.
    EXPECT_EQ(run->text(), QString::fromUtf8("&Выполнить\tF9"));
    EXPECT_TRUE(run->shortcut().isEmpty());
  });
}

TEST_F(QtForms, EnterInTheMemoPressesTheDefaultButtonAndCtrlEnterBreaksTheLine) {
  auto form = CreateForm<SmallForm>();
  auto& memo = form->Get<Memo>("MemoExpr");
  const ModalResult result = ShowAndRun(*form, [&](QDialog* dialog) {
    auto* edit = W<QPlainTextEdit>(dialog, "MemoExpr");
    form->FocusControl(memo);
    QTest::keyClicks(edit, "A");
    // The memo has wantReturns off, yet Ctrl+Enter still breaks the line; a plain Enter, sent at
    // the end, goes to the default button.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(edit, "B");
    EXPECT_EQ(memo.Text(), "A\r\nB");
    // The module counts the break as two characters: A, CR, LF and B make 4, although Qt counts
    // only 3.
    EXPECT_EQ(memo.SelStart(), 4);
    EXPECT_TRUE(memo.Modified());
    // One change for each key that altered the text: A, the line break and B.
    EXPECT_EQ(form->changes, 3);
    EXPECT_EQ(form->ok, 0);
    // This presses BtnOK, whose kind closes the form with OK, so ShowAndRun finds it already
    // closed and FormClose runs just once.
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(result, ModalResult::OK);
  EXPECT_EQ(form->ok, 1);
  EXPECT_EQ(form->closes, 1);
  EXPECT_EQ(memo.Text(), "A\r\nB");  // Enter did not break the line
}

TEST_F(QtForms, EscapeCancelsAndMenuShortCutsRunTheirItems) {
  auto form = CreateForm<SmallForm>();
  EXPECT_EQ(ShowAndRun(*form, [&](QDialog* dialog) {
              auto* edit = W<QLineEdit>(dialog, "EditName");
              edit->setFocus();
              // Sent to the edit, not to the menu: the short-cut has to work wherever the focus
              // is. The second press shows that the first left the form open and the item usable.
              QTest::keyClick(edit, Qt::Key_F9);
              QTest::keyClick(edit, Qt::Key_F9);
              EXPECT_EQ(form->run, 2);
              EXPECT_TRUE(form->Showing());
              // Escape ends the form with Cancel but does not run the menu's CancelClick, which is
              // why that counter is only 1 after Alt+F4 below.
              QTest::keyClick(edit, Qt::Key_Escape);
            }),
            ModalResult::Cancel);
  EXPECT_EQ(form->ok, 0);

  // The same form is shown a second time. Alt+F4 must reach the menu item, whose handler sets the
  // modal result; the counter tells this apart from a plain closing of the window.
  EXPECT_EQ(ShowAndRun(*form, [&](QDialog* dialog) {
              QTest::keyClick(W<QLineEdit>(dialog, "EditName"), Qt::Key_F4, Qt::AltModifier);
            }),
            ModalResult::Cancel);
  EXPECT_EQ(form->cancel, 1);

  // A disabled item's short-cut does nothing.
  form->Get<platform::MenuItem>("MnuRun").SetEnabled(false);
  ShowAndRun(*form, [&](QDialog* dialog) {
    QTest::keyClick(W<QLineEdit>(dialog, "EditName"), Qt::Key_F9);
    // Still 2 from the first showing, so the disabled item added nothing.
    EXPECT_EQ(form->run, 2);
  });
}

TEST_F(QtForms, EnterOnAFocusedButtonClicksThatButton) {
  auto form = CreateForm<SmallForm>();
  const ModalResult result = ShowAndRun(*form, [&](QDialog* dialog) {
    auto* cancel = W<QPushButton>(dialog, "BtnCancel");
    cancel->setFocus();
    // The focused button takes precedence over the default one: Return clicks BtnCancel, and
    // BtnOK's handler is not called.
    QTest::keyClick(cancel, Qt::Key_Return);
  });
  EXPECT_EQ(result, ModalResult::Cancel);
  EXPECT_EQ(form->ok, 0);
}

TEST_F(QtForms, WideEditTextIsShownAsTheHint) {
  auto form = CreateForm<SmallForm>();
  auto& edit = form->Get<Edit>("EditName");
  ShowAndRun(*form, [&](QDialog* dialog) {
    auto* widget = W<QLineEdit>(dialog, "EditName");
    // Sends the tooltip event directly instead of waiting for the mouse to rest. sendEvent returns
    // after the event is handled, so the tooltip's text can be read at once.
    auto hintNow = [&] {
      QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(widget, &event);
      return QToolTip::text();
    };
    // Two letters fit the box, so the hint from the description stays; the 200 wide letters below
    // do not fit and are shown instead.
    edit.SetText("Ua");
    EXPECT_EQ(hintNow(), QString::fromUtf8("Имя сигнала"));
    const std::string wide(200, 'W');
    edit.SetText(wide);
    EXPECT_EQ(hintNow(), QString::fromStdString(wide));
    // The tooltip belongs to the application, not to this form, so it is hidden before the form
    // goes.
    QToolTip::hideText();
  });
}

TEST_F(QtForms, GridListRadioAndSwatchReportTheUsersActions) {
  auto form = CreateForm<SmallForm>();
  auto& grid = form->Get<StringGrid>("Grid");
  // The arguments are column, then row. Row 0 is the fixed row and ends up in the table's header;
  // rows 1 and 2 hold the data.
  grid.SetCell(0, 0, "Обозначение"_w);
  grid.SetCell(0, 1, "U1");
  grid.SetCell(0, 2, "T");
  auto& list = form->Get<ListBox>("List");
  auto& radio = form->Get<RadioGroup>("Radio");
  auto& swatch = form->Get<ColorSwatch>("Swatch");
  ShowAndRun(*form, [&](QDialog* dialog) {
    auto* table = W<QTableWidget>(dialog, "Grid");
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QString::fromUtf8("Обозначение"));
    // The first row that can be selected is 1, just below the fixed row.
    EXPECT_EQ(grid.Row(), 1);
    // The table does not count the header as a row, so its row 1 is the module's row 2, the one
    // holding "T".
    const QRect cell = table->visualRect(table->model()->index(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Cell(grid.Col(), grid.Row()), "T");
    // The plain click before the double click is not counted.
    EXPECT_EQ(form->gridDbl, 1);
    // Entering is counted once; the later clicks find the grid already focused.
    EXPECT_EQ(form->gridEnter, 1);

    auto* qlist = W<QListWidget>(dialog, "List");
    // With nothing selected, the index is -1.
    EXPECT_EQ(list.ItemIndex(), -1);
    const QRect item = qlist->visualItemRect(qlist->item(4));
    EXPECT_GT(item.x(), 0);  // the fifth item stands in a column to the right
    QTest::mouseClick(qlist->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(qlist->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(list.ItemIndex(), 4);
    EXPECT_EQ(list.Item(list.ItemIndex()), "Dif");
    EXPECT_EQ(form->listDbl, 1);

    auto* first = W<QRadioButton>(dialog, "Radio_0");
    // The click lands near the left edge, on the round mark, because a radio button wider than its
    // label does not react everywhere.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(6, first->height() / 2));
    EXPECT_EQ(radio.ItemIndex(), 0);
    // This click alone is counted: creating the group with its second item checked raised no
    // OnClick.
    EXPECT_EQ(form->radio, 1);

    // This dialog opens inside the form's own modal loop. It is prepared first because the double
    // click below runs SwatchDblClick, which returns only once the colour dialog has been
    // accepted.
    qttest::WhenModal("ColorDialog", [](QWidget* colorWindow) {
      auto* colors = static_cast<QColorDialog*>(colorWindow);
      colors->setCurrentColor(QColor(255, 0, 0));
      colors->accept();
    });
    QTest::mouseDClick(W<QWidget>(dialog, "Swatch"), Qt::LeftButton);
    EXPECT_EQ(swatch.Color(), 0x0000FFu);  // red, in the lowest byte
  });
}

TEST_F(QtForms, ProgramChangesRaiseOnChangeOnlyWhenTheTextChanges) {
  auto form = CreateForm<SmallForm>();
  auto& memo = form->Get<Memo>("MemoExpr");
  // The form is never shown in this test: texts, selections and values have to work without a
  // visible window.
  memo.SetText("X\r\nY");
  memo.SetText("X\r\nY");
  // The second SetText brings the same text and raises no event, so the count stays at 1.
  EXPECT_EQ(form->changes, 1);
  // Modified tells of the user's typing; a text set by the program leaves it false.
  EXPECT_FALSE(memo.Modified());
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"X", "Y"}));
  // Offsets count CR and LF separately: X is 0, CR 1, LF 2, so Y stands at 3.
  memo.SetSelStart(3);
  memo.SetSelLength(1);
  EXPECT_EQ(memo.SelStart(), 3);
  EXPECT_EQ(memo.SelText(), "Y");

  auto& spin = form->Get<SpinEdit>("SpinPos");
  spin.SetValue(5000);
  // 5000 is cut to the maxValue of 1000, and the shown text follows the cut value.
  EXPECT_EQ(spin.Value(), 1000);
  EXPECT_EQ(spin.Text(), "1000");
}

TEST_F(QtForms, TheBoxesShowWhatTheModuleReadsOfTypedText) {
  auto form = CreateForm<SmallForm>();
  auto& edit = form->Get<Edit>("EditName");
  auto& memo = form->Get<Memo>("MemoExpr");
  ShowAndRun(*form, [&](QDialog* dialog) {
    // A character outside the code page reads as '?', and the box shows it
    // so: the caret counts what the module counts.
    auto* line = W<QLineEdit>(dialog, "EditName");
    line->setFocus();
    qttest::Type(line, QString::fromUtf8("Ж"));
    // The inserted character takes four bytes in UTF-8 and two units in a QString, but it must
    // become a single question mark.
    line->insert(QString::fromUtf8("\xF0\x9F\x98\x80Z"));  // as a paste does
    EXPECT_EQ(edit.Text(), "Ж?Z"_w);
    EXPECT_EQ(line->text(), QString::fromUtf8("Ж?Z"));
    // Ж, ? and Z make 3; counting the replaced character as two units would give 4.
    EXPECT_EQ(edit.SelStart(), 3);
    EXPECT_EQ(line->cursorPosition(), 3);
    // A lone line feed the program sets shows as a break and stays in the
    // text; the caret after it is where the module has it.
    memo.SetText("A\nB\r\nC");
    // In "A\nB\r\nC" the offsets are A 0, LF 1, B 2, CR 3, LF 4 and C 5, so the caret stands just
    // before C. Qt holds either kind of break as one character and so has the same place at 4.
    memo.SetSelStart(5);
    auto* plain = W<QPlainTextEdit>(dialog, "MemoExpr");
    EXPECT_EQ(plain->toPlainText(), QStringLiteral("A\nB\nC"));
    EXPECT_EQ(plain->textCursor().position(), 4);
    plain->setFocus();
    QTest::keyClicks(plain, "x");
    // Typing in the box must not rewrite the breaks: the lone line feed and the CR LF both come
    // back as they were set.
    EXPECT_EQ(memo.Text(), "A\nB\r\nxC");
    EXPECT_EQ(memo.SelStart(), 6);
  });
}

TEST_F(QtForms, FileDialogShowsTheRequestAndReturnsTheChosenPath) {
  FileDialogRequest request{.save = true,
                            .title = "Задание файла для сохранения выражения"_w,
                            .filter = "Выражение для вычисляемого сигнала|*.ezx|Все файлы|*.*"_w,
                            .defaultExtension = "ezx",
                            .fileName = "Выражение.ezx"_w};
  SaveDialog dialog(request);
  // The name has no extension, so the expected result also shows that the default one is added.
  // The test writes no file there.
  const QString target = QDir::temp().filePath(QString::fromUtf8("qt-forms-test-выражение"));
  qttest::WhenModal("SaveDialog", [&](QWidget* window) {
    auto* files = static_cast<QFileDialog*>(window);
    EXPECT_EQ(files->windowTitle(), QString::fromUtf8("Задание файла для сохранения выражения"));
    // The request's filter alternates descriptions and patterns, parted by bars. Each pair becomes
    // one Qt filter, and "*.*" turns into "*", which in Qt also matches names without a dot.
    EXPECT_EQ(files->nameFilters(),
              (QStringList{QString::fromUtf8("Выражение для вычисляемого сигнала (*.ezx)"),
                           QString::fromUtf8("Все файлы (*)")}));
    EXPECT_EQ(files->selectedNameFilter(), files->nameFilters().front());
    EXPECT_EQ(files->defaultSuffix(), QStringLiteral("ezx"));
    EXPECT_TRUE(files->testOption(QFileDialog::DontConfirmOverwrite));
    // This is the object name Qt gives the name box of its own file dialog; a native system dialog
    // would have no such child.
    auto* name = files->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(target);
    // QFileDialog::accept is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(files, "accept");
  });
  ASSERT_TRUE(dialog.Execute());
  // The path comes back in the module's text encoding, so the expected one is converted the same
  // way before comparing.
  EXPECT_EQ(dialog.FileName(), platform::qt::FromQString(target + QStringLiteral(".ezx")));
}

}  // namespace
