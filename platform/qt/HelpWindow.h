// The help system of the Qt back-end: a window of ours that shows a help file
// written as HTML (whatever its extension) in a QTextBrowser. A context
// number opens the topic whose anchor is "context-<number>"; the finder
// (index) command opens the anchor "index"; the contents command the top of
// the file. A file that cannot be read is refused (false): a box says where it
// was looked for, and no help window opens.
//
// One window per process, made on first use. It belongs to the window that
// is modal when it opens (so that it stays usable beside a modal dialog, as
// a separate help program would be) and goes with it. Not thread-safe.
#pragma once

#include <cstdint>
#include <string>

#include <QWidget>

#include "platform/qt/Export.h"

class QTextBrowser;

namespace platform::qt {

class EVALON_PLATFORM_QT_API HelpWindow final : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent);
  QTextBrowser* Browser() const { return browser_; }
  // The anchor the last command opened ("" for the top of the file).
  const QString& Topic() const { return topic_; }

  // Runs a help command (platform/Dialogs.h) on the file at native path.
  static bool Run(const std::string& nativePath, std::uint32_t command, std::uintptr_t data);
  // The window now open, or null.
  static HelpWindow* Current();

 private:
  QTextBrowser* browser_;
  QString topic_;
};

}  // namespace platform::qt
