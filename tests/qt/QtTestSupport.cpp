// Shared set-up of the Qt tests.
#include "tests/qt/QtTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qttest {

platform::qt::QtBackend& Backend() {
  static QApplication* app = [] {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they are static to outlive this lambda.
    static int argc = 1;
    static char name[] = "evalon-qt-test";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  static_cast<void>(app);
  return platform::qt::QtBackend::Install();
}

void WhenModal(const QString& objectName, std::function<void(QWidget*)> act, int timeoutMs) {
  WhenModalMatches([objectName](QWidget* modal) { return modal->objectName() == objectName; }, std::move(act),
                   timeoutMs, true, objectName);
}

void WhenModalMatches(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act, int timeoutMs,
                      bool required, const QString& what) {
  auto* timer = new QTimer(qApp);
  // Held by pointer because the lambda's by-value captures are const copies; whichever branch ends
  // the polling deletes it.
  auto* clock = new QElapsedTimer();
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && matches(modal) && modal->isVisible()) {
      // Stopped before act runs: act may spin an event loop, and another tick would then read the
      // deleted clock.
      timer->stop();
      timer->deleteLater();
      delete clock;
      QApplication::setActiveWindow(modal);
      act(modal);
      return;
    }
    if (clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      if (!required) return;
      ADD_FAILURE() << "no modal window " << what.toStdString() << " appeared";
      // Closing whichever other modal is active lets its blocked event loop return, so the test
      // fails instead of hanging.
      if (modal != nullptr) modal->close();
    }
  });
  timer->start(5);
}

void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    // Key code 0 leaves only the text to carry the character; one outside the BMP arrives as two
    // presses, one per UTF-16 unit.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) QTest::qWait(5);
  // Asked again, so a condition met during the last wait still counts; done must therefore
  // tolerate repeated calls.
  return done();
}

}  // namespace qttest
