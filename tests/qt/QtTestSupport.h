// What the Qt tests share: one offscreen QApplication per test process with
// the Qt back-end installed, and a way to act on a modal window once it is
// open (message boxes, forms and dialogs run their own event loops, so a
// test schedules its part before it opens them).
#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "platform/qt/QtBackend.h"

namespace qttest {

// The application (QT_QPA_PLATFORM=offscreen) and the installed back-end.
platform::qt::QtBackend& Backend();

// Runs act(window) once a modal window with this object name is the active
// modal window. A window that never comes within the timeout fails the test;
// one still open after act is left to whoever owns it.
void WhenModal(const QString& objectName, std::function<void(QWidget*)> act, int timeoutMs = 10000);
// The same for the first active modal window that matches; one that never
// comes fails the test only when it is required.
void WhenModalMatches(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act,
                      int timeoutMs, bool required, const QString& what);

// Processes events until done() or the timeout; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// Types text into widget as key presses (any characters, not only ASCII,
// which QTest::keyClicks is limited to).
void Type(QWidget* widget, const QString& text);

// The child of window with this object name, of type T (null if none).
template <class T>
T* Child(QWidget* window, const QString& name) {
  return window->findChild<T*>(name);
}

}  // namespace qttest
