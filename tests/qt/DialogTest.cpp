// The module's formula dialog in real widgets: the host window runs the
// module (Evalon.so, loaded as the host loads it), its command opens the
// dialog over the Qt back-end, and the tests act through the widgets as a
// person would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QAbstractSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>

#include "host/gui/MainWindow.h"
#include "host/gui/ProcessWindow.h"
#include "host/gui/SignalPlot.h"
#include "platform/qt/HelpWindow.h"
#include "tests/qt/HostFixture.h"
#include "tests/qt/QtTestSupport.h"

namespace {

// The name under which WhenModal waits for the formula dialog.
const QString kDialog = QStringLiteral("FormEditFormula");

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The module is loaded once for the suite, while each test gets its own main window with a freshly
// written recording open. Tests act inside the dialog through InDialog and afterwards check the
// process and the plot of window_.
class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qttest::Backend();
    home_ = new qttest::ModuleHome();
    ASSERT_TRUE(home_->Initialized());
  }
  // This ends the module session and removes its folder. It runs after the last fixture is gone,
  // so no link_ still refers to the session.
  static void TearDownTestSuite() { delete home_; }

  void SetUp() override {
    main_ = std::make_unique<hostgui::MainWindow>(link_);
    main_->show();
    window_ = main_->OpenRecording(qttest::WriteFeeder(home_->Path(), "feeder.json"));
    ASSERT_NE(window_, nullptr);
    // InDialog and the tests take the front action without looking further, so exactly one command
    // must be there.
    ASSERT_EQ(main_->CommandActions().size(), 1u);
  }
  // The window goes while link_, which it was built on, still exists. window_ must not be used
  // after this.
  void TearDown() override { main_.reset(); }

  // Runs the module's command from the menu and act inside its dialog; a
  // dialog still open afterwards is closed through its close box.
  void InDialog(const std::function<void(QDialog*)>& act) {
    bool opened = false;
    // The handler has to be set up before the command is triggered: the dialog is modal, so
    // trigger() returns only after it has closed, and act runs in between.
    qttest::WhenModal(kDialog, [&](QWidget* window) {
      opened = true;
      auto* dialog = static_cast<QDialog*>(window);
      act(dialog);
      // Without this a dialog left open by act would keep trigger() from returning. A failed
      // ASSERT inside act leaves only act itself, so this line is still reached.
      if (dialog->isVisible()) dialog->close();
    });
    QAction* command = main_->CommandActions().front();
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    // If the dialog never came, none of the checks in act would have run; this makes such a test
    // fail instead of passing empty.
    EXPECT_TRUE(opened);
  }

  template <class T>
  static T* W(QDialog* dialog, const char* name) {
    // EXPECT is used because the ASSERT macros work only in functions that return void; the name
    // in the message tells which widget was not found.
    T* widget = qttest::Child<T>(dialog, name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  std::size_t Created() const { return quandle::CreatedSignals(window_->Process()).size(); }
  std::vector<QString> Strips() const {
    std::vector<QString> names;
    for (const auto& strip : window_->Plot().Signals()) names.push_back(strip.shortName);
    return names;
  }

  static qttest::ModuleHome* home_;
  // Built from home_ when the fixture is constructed, which works because SetUpTestSuite has run
  // by then. It stands before main_ so that it is destroyed after it.
  hostgui::SessionLink link_{home_->Session()};
  std::unique_ptr<hostgui::MainWindow> main_;
  hostgui::ProcessWindow* window_ = nullptr;
};

qttest::ModuleHome* DialogTest::home_ = nullptr;

TEST_F(DialogTest, OpensWithTheLayoutControlsAndCaptionsOfTheForm) {
  InDialog([&](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), U("Задание выражения для вычичсляемого сигнала"));
    EXPECT_EQ(dialog->size(), QSize(590, 409));
    EXPECT_EQ(dialog->minimumSize(), QSize(590, 409));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The centre may be off by up to 40 pixels, horizontal and vertical distance added, which
    // leaves room for a window frame and rounding.
    EXPECT_LE((dialog->geometry().center() - screen.center()).manhattanLength(), 40);
    EXPECT_EQ(dialog->font().families().value(0), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(dialog->font().pointSize(), 8);

    EXPECT_EQ(W<QLabel>(dialog, "LabFormula")->text(), U("&Выражение"));
    EXPECT_EQ(W<QLabel>(dialog, "LabFormula")->buddy(), W<QWidget>(dialog, "MemoExpr"));
    auto* memo = W<QPlainTextEdit>(dialog, "MemoExpr");
    EXPECT_EQ(memo->height(), 60);
    EXPECT_EQ(memo->width(), 590);
    EXPECT_EQ(memo->toolTip(),
              U("Введите выражение (4 действия, скобки, стандартные функции). Ctrl+Enter - навая строка)"));
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(W<QWidget>(dialog, "PanelSignals")->width(), 266);
    EXPECT_EQ(W<QWidget>(dialog, "PanelButtons")->height(), 28);

    auto* grid = W<QTableWidget>(dialog, "StringGridSignalList");
    EXPECT_EQ(grid->columnWidth(0), 84);
    EXPECT_EQ(grid->columnWidth(1), 170);
    EXPECT_EQ(grid->rowHeight(0), 24);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), U("Обозначение"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), U("Наименование"));
    // The recording has two signals, U1 and I1; the third row, T, is not among those WriteFeeder
    // writes.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("U1"));
    EXPECT_EQ(grid->item(1, 1)->text(), U("Ток фазы A"));
    EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("T"));

    auto* functions = W<QListWidget>(dialog, "ListBoxFunc");
    ASSERT_EQ(functions->count(), 15);
    EXPECT_EQ(functions->item(0)->text(), QStringLiteral("Abs"));
    EXPECT_EQ(functions->item(14)->text(), QStringLiteral("Arctg"));
    // The last function must start in the right half of the list, which shows that the items are
    // laid out in more than one column.
    EXPECT_GT(functions->visualItemRect(functions->item(14)).x(), functions->viewport()->width() / 2);

    EXPECT_EQ(W<QLabel>(dialog, "LabEdIzm")->text(), U("&Единицы измерения (первичные)"));
    EXPECT_TRUE(W<QLineEdit>(dialog, "EditEdIzm")->isEnabled());
    EXPECT_EQ(W<QAbstractSpinBox>(dialog, "SpinEditPos")->text(), QStringLiteral("0"));
    EXPECT_EQ(W<QGroupBox>(dialog, "RadioGroupDivZero")->title(), U("При ошибке"));
    EXPECT_EQ(W<QRadioButton>(dialog, "RadioGroupDivZero_0")->text(), U("Сообщить"));
    EXPECT_TRUE(W<QRadioButton>(dialog, "RadioGroupDivZero_1")->isChecked());
    EXPECT_EQ(W<QWidget>(dialog, "LabColorDemo")->size(), QSize(26, 25));
    EXPECT_EQ(W<QPushButton>(dialog, "BitBtnColor")->text(), QStringLiteral(",,,"));
    EXPECT_EQ(W<QPushButton>(dialog, "BitBtnOK")->text(), U("&Принять"));
    EXPECT_TRUE(W<QPushButton>(dialog, "BitBtnOK")->isDefault());
    EXPECT_EQ(W<QPushButton>(dialog, "BitBtnCansel")->text(), U("&Отменить"));
    EXPECT_EQ(W<QPushButton>(dialog, "BitBtnLastExpression")->text(), U("&Прошлое выраж."));
    EXPECT_EQ(W<QPushButton>(dialog, "BitBtnPut")->text(), U("&Занести обоз."));

    // Each item shows its short-cut after a tab.
    const std::pair<const char*, const char*> shortCuts[] = {
        {"MnuSave", "&Сохранить\tF3"},   {"MnuLoad", "&Загрузить\tF2"},
        {"MnuLast", "Прошлое в&ыраж.\tF4"}, {"MnuOK", "&Принять\tF9"},
        {"MnuCancel", "&Отменить\tAlt+F4"}, {"MnuCont", "&Содержание\tF1"},
        {"MnuIndex", "&Индекс"},           {"MnuAbout", "&О программе"}};
    for (const auto& [name, text] : shortCuts) {
      auto* action = dialog->findChild<QAction*>(name);
      ASSERT_NE(action, nullptr) << name;
      EXPECT_EQ(action->text(), U(text)) << name;
    }
    // Escape must close the dialog without accepting, so no signal exists afterwards.
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
  });
  EXPECT_EQ(Created(), 0u);
}

TEST_F(DialogTest, TheCommandIsEnabledOnlyWhileAProcessIsCurrent) {
  QAction* command = main_->CommandActions().front();
  EXPECT_TRUE(command->isEnabled());
  main_->CloseAll();
  EXPECT_FALSE(command->isEnabled());
  // CloseAll has closed the window that window_ pointed to, so the pointer is set again from the
  // new recording.
  window_ = main_->OpenRecording(qttest::WriteFeeder(home_->Path(), "again.json"));
  ASSERT_NE(window_, nullptr);
  EXPECT_TRUE(command->isEnabled());
}

// Three ways to press a key in the expression box are told apart: Ctrl+Enter only breaks the line,
// F9 creates a signal and keeps the dialog, and Enter creates one and closes it.
TEST_F(DialogTest, CtrlEnterBreaksTheLineF9AcceptsAndStaysEnterAcceptsAndCloses) {
  InDialog([&](QDialog* dialog) {
    auto* memo = W<QPlainTextEdit>(dialog, "MemoExpr");
    QTest::keyClicks(memo, "X=U1*2");
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(memo, "X+1");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("X=U1*2\nX+1"));
    // The long name follows the expression, its lines joined by "; ".
    EXPECT_EQ(W<QLineEdit>(dialog, "EditSgnNameLong")->text(), QStringLiteral("X=U1*2; X+1"));

    QTest::keyClick(memo, Qt::Key_F9);
    EXPECT_TRUE(dialog->isVisible());
    // Counted while the dialog is still open, so the signal must exist as soon as F9 has been
    // handled.
    EXPECT_EQ(Created(), 1u);

    // With everything selected, the next typing replaces the first expression, and the second
    // signal comes from I1*3 alone.
    memo->selectAll();
    QTest::keyClicks(memo, "I1*3");
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
  });
  EXPECT_EQ(Created(), 2u);
  // The host window shows both at once.
  EXPECT_EQ(Strips().size(), 4u);
  EXPECT_NE(std::find(Strips().begin(), Strips().end(), U("ВС-2")), Strips().end());
}

TEST_F(DialogTest, AcceptWithTheButtonCreatesTheSignalInTheHostWindow) {
  InDialog([&](QDialog* dialog) {
    QTest::keyClicks(W<QPlainTextEdit>(dialog, "MemoExpr"), "U1*I1");
    auto* name = W<QLineEdit>(dialog, "EditSgnNameLong");
    // The long name box already holds a text that follows the expression; selecting it lets the
    // typed name replace it.
    name->selectAll();
    qttest::Type(name, U("Мощность"));
    QTest::mouseClick(W<QPushButton>(dialog, "BitBtnOK"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
  });
  ASSERT_EQ(Created(), 1u);
  const auto& strips = window_->Plot().Signals();
  // Two recorded signals and the new one.
  ASSERT_EQ(strips.size(), 3u);
  EXPECT_EQ(strips[0].shortName, U("ВС-1"));  // position 0: on top
  EXPECT_EQ(strips[0].longName, U("Мощность"));
  // The operands' prefixes are applied (10 "кВ" times 400 "А" is 4 MW at
  // most), and the result is scaled to its prefix.
  EXPECT_EQ(strips[0].unit, QStringLiteral("MW"));
}

TEST_F(DialogTest, AnErrorIsShownInABoxAndTheDialogStaysOpen) {
  InDialog([&](QDialog* dialog) {
    QTest::keyClicks(W<QPlainTextEdit>(dialog, "MemoExpr"), "U1+");
    QString caption, text;
    // Set up before the click, because the click does not return until the message box is closed.
    // Caption and text are copied out here and checked after the box has gone.
    qttest::WhenModal(QStringLiteral("MessageBox"), [&](QWidget* window) {
      auto* box = static_cast<QMessageBox*>(window);
      caption = box->windowTitle();
      text = box->text();
      EXPECT_EQ(box->icon(), QMessageBox::Critical);
      box->buttons().front()->click();
    });
    QTest::mouseClick(W<QPushButton>(dialog, "BitBtnOK"), Qt::LeftButton);
    EXPECT_EQ(caption, U("Ошибка!"));
    EXPECT_EQ(text, U("Ошибка синтаксиса!"));
    // The failed accept must leave the dialog for the user to correct; InDialog closes it
    // afterwards.
    EXPECT_TRUE(dialog->isVisible());
  });
  EXPECT_EQ(Created(), 0u);
}

// Where the error is, in the widget: after the box the expression box has
// the focus with the undefined name of the second line selected.
TEST_F(DialogTest, AfterAnErrorTheExpressionBoxSelectsWhereItIs) {
  InDialog([&](QDialog* dialog) {
    auto* memo = W<QPlainTextEdit>(dialog, "MemoExpr");
    // The spaces are typed on purpose. Accepting removes them, which moves the second line: Q9
    // starts at position 11 in the typed text but at 9 in the cleaned one, so the selection has to
    // fit the cleaned text.
    QTest::keyClicks(memo, "X = U1*2");
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(memo, "X+Q9*2");
    QString text;
    qttest::WhenModal(QStringLiteral("MessageBox"), [&](QWidget* window) {
      auto* box = static_cast<QMessageBox*>(window);
      text = box->text();
      box->buttons().front()->click();
    });
    QTest::mouseClick(W<QPushButton>(dialog, "BitBtnOK"), Qt::LeftButton);
    EXPECT_EQ(text, U("Переменная Q9 не определена!"));
    // The checks that follow are about the state of the open dialog, so they are skipped if it has
    // closed.
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("X=U1*2\nX+Q9*2"));  // cleaned
    EXPECT_EQ(dialog->focusWidget(), memo);  // the window's focus, whenever it is active
    EXPECT_EQ(memo->textCursor().selectedText(), QStringLiteral("Q9"));
  });
  EXPECT_EQ(Created(), 0u);
}

TEST_F(DialogTest, AWideTextInANameBoxIsShownAsItsHint) {
  InDialog([&](QDialog* dialog) {
    auto* name = W<QLineEdit>(dialog, "EditSgnNameLong");
    auto hint = [&] {
      // The tooltip event is sent straight to the box, so the test needs neither a resting mouse
      // pointer nor the delay before a hint appears.
      QHelpEvent event(QEvent::ToolTip, QPoint(4, 4), name->mapToGlobal(QPoint(4, 4)));
      QApplication::sendEvent(name, &event);
      return QToolTip::text();
    };
    name->setFocus();
    QTest::keyClicks(name, "P");
    // A text that fits leaves the box's own hint in place; the wide one below takes its place.
    EXPECT_EQ(hint(), U("Введите полное наименование вычисляемого сигнала "));
    const QString wide = U("Мгновенная активная мощность присоединения фидера номер 12 секции шин 6 кВ");
    name->selectAll();
    qttest::Type(name, wide);
    EXPECT_EQ(hint(), wide);
    // The tooltip is shared by the whole application and would otherwise stay up after this test.
    QToolTip::hideText();
  });
}

TEST_F(DialogTest, PuttingASignalAndAFunctionAndOpeningHelp) {
  InDialog([&](QDialog* dialog) {
    auto* memo = W<QPlainTextEdit>(dialog, "MemoExpr");
    auto* grid = W<QTableWidget>(dialog, "StringGridSignalList");
    // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the table
    // itself. Row 1 is I1.
    const QPoint row = grid->visualRect(grid->model()->index(1, 0)).center();
    // A single click comes first, as with a real mouse, so the row is already current when the
    // double click puts its signal into the expression.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("I1"));
    auto* functions = W<QListWidget>(dialog, "ListBoxFunc");
    const QPoint sin = functions->visualItemRect(functions->item(9)).center();
    QTest::mouseClick(functions->viewport(), Qt::LeftButton, {}, sin);
    QTest::mouseDClick(functions->viewport(), Qt::LeftButton, {}, sin);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("I1Sin()"));
    // "I1Sin(" is six characters long, so position 6 is where the argument is to be typed.
    EXPECT_EQ(memo->textCursor().position(), 6);  // between the parentheses

    QTest::keyClick(memo, Qt::Key_F1);
    auto* help = platform::qt::HelpWindow::Current();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Topic(), QStringLiteral("context-22000"));
    EXPECT_TRUE(help->Browser()->toPlainText().contains(U("Стандартные функции")));
    dialog->findChild<QAction*>("MnuIndex")->trigger();
    // Current() is asked again instead of using help, so the check holds whether the index opens
    // in the same window or in a new one.
    EXPECT_EQ(platform::qt::HelpWindow::Current()->Topic(), QStringLiteral("index"));
    // Closed here so that the help window does not stay open into the next test.
    platform::qt::HelpWindow::Current()->close();
  });
}

}  // namespace
