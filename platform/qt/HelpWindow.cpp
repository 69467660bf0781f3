// The help window.
#include "platform/qt/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/qt/QtText.h"
#include "support/Text1251.h"

namespace platform::qt {

using support::operator""_w;

namespace {

constexpr std::uint32_t kHelpQuit = 0x2;
constexpr std::uint32_t kHelpContents = 0x3;
constexpr std::uint32_t kHelpKey = 0x101;

// The guarded pointer turns null by itself when the window is destroyed, whether by its own close
// or along with its parent, so no caller meets a dead window.
QPointer<HelpWindow>& Instance() {
  static QPointer<HelpWindow> window;
  return window;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(ToQString("Справка"_w));
  setAttribute(Qt::WA_DeleteOnClose);
  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(640, 520);
}

HelpWindow* HelpWindow::Current() { return Instance().data(); }

bool HelpWindow::Run(const std::string& nativePath, std::uint32_t command, std::uintptr_t data) {
  // Quitting comes before the checks of the file, so it succeeds with an empty path and with no
  // window open.
  if (command == kHelpQuit) {
    if (HelpWindow* open = Current()) open->close();
    return true;
  }
  QString anchor;
  if (command == HELP_CONTEXT)
    anchor = QStringLiteral("context-%1").arg(static_cast<qulonglong>(data));
  else if (command == HELP_FINDER || command == kHelpKey)
    anchor = QStringLiteral("index");
  else if (command != kHelpContents)
    return false;

  const QFileInfo file(QString::fromStdString(nativePath));
  // Checked before any window is touched: a file refused here leaves the window now open, and its
  // topic, as they were.
  if (nativePath.empty() || !file.isFile() || !file.isReadable()) return false;

  // Owned by the window that is modal now, so that it is not blocked by it.
  QWidget* owner = QApplication::activeModalWidget();
  QPointer<HelpWindow>& window = Instance();
  if (window && window->parentWidget() != owner) {
    // With WA_DeleteOnClose, close() only schedules the deletion. Deleting at once clears the
    // shared pointer, so that the next step makes a window under the new owner.
    window->close();
    delete window.data();
  }
  if (!window) window = new HelpWindow(owner);
  QFile html(file.absoluteFilePath());
  if (!html.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = html.readAll();
  // The decoder follows a byte order mark or the charset named in the HTML; it is invalid when
  // that charset is unsupported, and the bytes are then read as UTF-8.
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  const QString text = decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes);

  window->show();
  window->raise();
  window->activateWindow();
  // Read anew each time: the file may have changed since it was last shown.
  window->browser_->setSearchPaths({file.absolutePath()});
  window->browser_->setHtml(text);
  // The final slash makes the folder the base: beside /help/ the link a.png means /help/a.png,
  // while beside /help it would mean /a.png.
  window->browser_->document()->setBaseUrl(QUrl::fromLocalFile(file.absolutePath() + QChar('/')));
  window->topic_ = anchor;
  // Anchors are looked up in the loaded text, so this must follow setHtml.
  if (!anchor.isEmpty()) window->browser_->scrollToAnchor(anchor);
  return true;
}

}  // namespace platform::qt
