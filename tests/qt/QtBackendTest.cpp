// The Qt back-end's services: message boxes, the gated message pump and its
// quit requests, the busy cursor and the help window.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include "platform/Paths.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/QtText.h"
#include "support/Text1251.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using namespace platform;
using support::operator""_w;

// Drives the back-end returned by qttest::Backend() through its public calls and checks what Qt
// then shows or reports. A modal box is answered from inside: the test registers a callback with
// qttest::WhenModal, makes the blocking call, and the callback inspects the window and presses a
// button so that the call can return. Pump tests go through PumpOnce, which waits out the interval
// and checks that exactly one round ran. The override cursor and the current help window are
// shared by the whole process, so a test that changes them also puts them back or closes them.
class QtBackendTest : public ::testing::Test {
 protected:
  void SetUp() override { qttest::Backend(); }
  platform::qt::QtBackend& backend() { return qttest::Backend(); }

  // Lets the pump's interval pass, then calls it until it runs one round.
  bool PumpOnce() {
    // The extra two milliseconds put the next clock check past the interval even if a round ended
    // just now.
    std::this_thread::sleep_for(platform::qt::QtBackend::kPumpInterval + std::chrono::milliseconds(2));
    const auto before = backend().PumpRounds();
    bool quit = false;
    // One batch of this length is enough for a clock check to fall inside it. ProcessMessages
    // stands left of the || on purpose: the other way round, the calls after a quit would be
    // skipped.
    for (unsigned i = 0; i < platform::qt::QtBackend::kCallsPerClockCheck; ++i)
      quit = backend().ProcessMessages() || quit;
    EXPECT_EQ(backend().PumpRounds(), before + 1);
    return quit;
  }
};

TEST_F(QtBackendTest, MessageBoxShowsCaptionTextIconAndButtons) {
  struct Case {
    unsigned flags;
    QMessageBox::Icon icon;
    QStringList buttons;
    int clicked;  // index of the button the user presses
    int result;
  };
  // In the last case the default button is the second, "Нет", but the test clicks the first and
  // expects IDYES: the result follows the click, not the default.
  const Case cases[] = {
      {MB_OK | MB_ICONHAND | MB_TOPMOST, QMessageBox::Critical, {"ОК"}, 0, IDOK},
      {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Information, {"ОК", "Отмена"}, 1, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Question, {"Да", "Нет"}, 0, IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Registered before the call to MessageBox below, which blocks until this callback has clicked
    // a button.
    qttest::WhenModal("MessageBox", [&](QWidget* window) {
      auto* box = static_cast<QMessageBox*>(window);
      EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Ошибка!"));
      EXPECT_EQ(box->text(), QString::fromUtf8("Строка 1\nСтрока 2"));
      EXPECT_EQ(box->icon(), c.icon);
      EXPECT_EQ((box->windowFlags() & Qt::WindowStaysOnTopHint) != 0, (c.flags & MB_TOPMOST) != 0);
      QStringList texts;
      for (QAbstractButton* button : box->buttons()) texts << button->text();
      // The box may list its buttons in an order of its own, so both lists are sorted before they
      // are compared.
      std::sort(texts.begin(), texts.end());
      QStringList expected;
      for (const QString& t : c.buttons) expected << QString::fromUtf8(t.toUtf8());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(texts, expected);
      if ((c.flags & MB_DEFMASK) == MB_DEFBUTTON2) {
        EXPECT_EQ(box->defaultButton()->text(), QString::fromUtf8("Нет"));
      }
      QAbstractButton* press = nullptr;
      for (QAbstractButton* button : box->buttons())
        if (button->text() == c.buttons[c.clicked]) press = button;
      ASSERT_NE(press, nullptr);
      press->click();
    });
    // The text goes in with CR LF; the callback expects it in the box with a plain line feed.
    EXPECT_EQ(backend().MessageBox("Строка 1\r\nСтрока 2"_w, "Ошибка!"_w, c.flags), c.result);
  }
}

TEST_F(QtBackendTest, PumpRunsARoundOnlyWhenItsIntervalHasPassed) {
  PumpOnce();
  // Right after a round, a burst of calls (one every 256 samples) runs none.
  const auto rounds = backend().PumpRounds();
  for (int i = 0; i < 1000; ++i) backend().ProcessMessages();
  // One extra round is allowed because the interval may run out during the burst on a slow
  // machine.
  EXPECT_LE(backend().PumpRounds(), rounds + 1);

  // What is pending runs in the next round.
  bool ran = false;
  QTimer::singleShot(0, qApp, [&] { ran = true; });
  EXPECT_FALSE(PumpOnce());
  EXPECT_TRUE(ran);
}

TEST_F(QtBackendTest, QuitRequestMetByThePumpIsTakenOutAndReported) {
  // Clears whatever is pending first, so that the quit reported next is the one posted here.
  PumpOnce();
  backend().PostQuit();
  EXPECT_TRUE(PumpOnce());
  // Taken out of the queue: the next round meets none.
  EXPECT_FALSE(PumpOnce());
}

TEST_F(QtBackendTest, BusyCursorIsTheOverrideCursorForItsLifetime) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    BusyCursor busy;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(backend().CurrentCursor(), Cursor::Busy);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(backend().CurrentCursor(), Cursor::Default);
}

TEST_F(QtBackendTest, HelpOpensTheFileAtAContextOrItsIndex) {
  const std::string path = (QDir::tempPath() + "/qt-backend-test-help.hlp").toStdString();
  {
    // The end of this block closes the stream, so the whole page is on disk before Help reads it.
    std::ofstream html(path, std::ios::binary);
    html << "<html><head><meta charset=\"utf-8\"></head><body>"
            "<h1>Справка</h1><a name=\"context-22000\"></a><h2>Диалог</h2>"
            "<a name=\"index\"></a><h2>Указатель</h2></body></html>";
  }
  const std::string file1251 = FromNativePath(path);
  ASSERT_TRUE(backend().Help(file1251, HELP_CONTEXT, 22000));
  auto* window = platform::qt::HelpWindow::Current();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // The context number becomes an anchor name: 22000 gives "context-22000". HELP_FINDER below
  // leads to the anchor "index" instead.
  EXPECT_EQ(window->Topic(), QStringLiteral("context-22000"));
  EXPECT_TRUE(window->Browser()->toPlainText().contains(QString::fromUtf8("Диалог")));

  ASSERT_TRUE(backend().Help(file1251, HELP_FINDER, 0));
  EXPECT_EQ(platform::qt::HelpWindow::Current()->Topic(), QStringLiteral("index"));

  EXPECT_FALSE(backend().Help(file1251 + ".missing", HELP_CONTEXT, 22000));
  EXPECT_FALSE(backend().Help("", HELP_CONTEXT, 22000));
  platform::qt::HelpWindow::Current()->close();
  std::remove(path.c_str());
}

}  // namespace
