// The Qt back-end.
#include "platform/qt/QtBackend.h"

#include <stdexcept>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTranslator>

#include "platform/Paths.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/QtForms.h"
#include "platform/qt/QtText.h"
#include "support/Text1251.h"

namespace platform::qt {

using support::operator""_w;

namespace {

// Room beside a message box's caption for the title bar's icon and buttons.
constexpr int kTitleBarRoom = 110;

// Qt's own texts (the buttons and labels of its standard dialogs) in
// Russian, the language of every text the module shows, from Qt's
// translations where the system has them; numbers and dates in the Russian
// way. Once per application.
void SpeakRussian(QCoreApplication& app) {
  const char* const kDone = "evalonRussian";
  if (app.property(kDone).toBool()) return;
  app.setProperty(kDone, true);
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  QLocale::setDefault(russian);
  auto* translator = new QTranslator(&app);
  if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

// Carries out the platform's message pumping, quit requests, message boxes, cursor, sleep and help
// through Qt Widgets. A quit travels as an event with a type number registered for it: PostQuit
// queues it to the receiver object, which looks at inPump_ to choose between telling
// ProcessMessages through quitSeen_ and exiting the application. ProcessMessages runs Qt's events
// in short rounds held apart by a call counter and a clock. Install needs a QApplication to exist
// already, and it hands back the installed back-end or throws.
const QEvent::Type kQuitRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

struct BoxButton {
  QMessageBox::StandardButton button;
  int result;
  const char* caption;  // 1251
};

// The buttons of a box type, in the platform's order.
std::vector<BoxButton> ButtonsOf(unsigned flags) {
  const BoxButton ok{QMessageBox::Ok, IDOK, "ОК"_w};
  const BoxButton cancel{QMessageBox::Cancel, IDCANCEL, "Отмена"_w};
  const BoxButton abort{QMessageBox::Abort, IDABORT, "Прервать"_w};
  const BoxButton retry{QMessageBox::Retry, IDRETRY, "Повтор"_w};
  const BoxButton ignore{QMessageBox::Ignore, IDIGNORE, "Пропустить"_w};
  const BoxButton yes{QMessageBox::Yes, IDYES, "Да"_w};
  const BoxButton no{QMessageBox::No, IDNO, "Нет"_w};
  // The button type shares the word with icon and default-button bits, so it is masked out first.
  // Plain OK and unknown types take the default branch, so the list is never empty; MessageBox
  // indexes element 0 on the strength of that.
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
  }
}

QMessageBox::Icon QtIcon(unsigned flags) {
  switch (IconOf(flags)) {
    case MessageIcon::Stop: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// Receives the quit requests posted to the queue.
class QuitReceiver final : public QObject {
 public:
  explicit QuitReceiver(QtBackend& backend) : backend_(backend) {}

  bool event(QEvent* event) override {
    if (event->type() != kQuitRequest) return QObject::event(event);
    // inPump_ is true only around the processEvents call in ProcessMessages, so it tells which
    // loop delivered the event.
    if (backend_.inPump_)
      backend_.quitSeen_ = true;
    else
      backend_.QuitRequestArrived();
    return true;
  }

 private:
  QtBackend& backend_;
};

// The receiver gets a reference to a back-end still under construction; that works because its
// constructor just stores the reference.
QtBackend::QtBackend()
    : forms_(std::make_unique<QtForms>()), quitReceiver_(std::make_unique<QuitReceiver>(*this)) {
  // Where the platform's dialog font is not installed, the nearest in width
  // stands in for it, so that captions fit the sizes the forms were laid
  // out for.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                              QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed"),
                              QStringLiteral("Liberation Sans")});
}

// Defined here because the header only forward-declares QtForms and QObject, and a unique_ptr
// needs the complete type to delete it.
QtBackend::~QtBackend() = default;

QtBackend& QtBackend::Install() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    throw std::logic_error("the Qt back-end needs a QApplication, made before it is installed");
  if (!HasBackend()) {
    try {
      InstallBackend(std::make_unique<QtBackend>());
    } catch (const std::logic_error&) {
      // Installed by someone else in between: take what is there.
    }
  }
  auto* qt = dynamic_cast<QtBackend*>(&CurrentBackend());
  if (qt == nullptr) throw std::logic_error("a platform back-end other than the Qt one is installed");
  SpeakRussian(*QCoreApplication::instance());
  return *qt;
}

bool QtBackend::ProcessMessages() {
  // With a limit of 16, calls 1 to 15 skip the clock and call 16 reads it and restarts the count.
  if (++callsSinceCheck_ >= kCallsPerClockCheck) {
    callsSinceCheck_ = 0;
    const auto now = std::chrono::steady_clock::now();
    // The inPump_ test stops an event handler that itself calls ProcessMessages from starting a
    // round inside the round. lastPump_ is set before the events run, so the interval counts from
    // start to start.
    if (now - lastPump_ >= kPumpInterval && !inPump_) {
      lastPump_ = now;
      ++pumpRounds_;
      inPump_ = true;
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      inPump_ = false;
    }
  }
  // Cleared as it is read, so a request is reported once.
  const bool quit = quitSeen_;
  quitSeen_ = false;
  return quit;
}

// The queue takes ownership of the event, hence the plain new.
void QtBackend::PostQuit() { QCoreApplication::postEvent(quitReceiver_.get(), new QEvent(kQuitRequest)); }

void QtBackend::QuitRequestArrived() { QCoreApplication::exit(0); }

int QtBackend::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox box(QtIcon(flags), ToQString(caption), ToQtLines(text), QMessageBox::NoButton, nullptr);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setTextFormat(Qt::PlainText);
  // A box of a short text would be narrower than its caption, which the
  // window manager then cuts: room for the caption in a bold title font
  // beside the title bar's icon and buttons.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont title = box.font();
    title.setBold(true);
    const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  if ((flags & MB_TOPMOST) != 0) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  const std::vector<BoxButton> buttons = ButtonsOf(flags);
  std::vector<QPushButton*> made;
  for (const BoxButton& b : buttons) {
    QPushButton* button = box.addButton(b.button);
    button->setText(ToQString(b.caption));
    made.push_back(button);
  }
  const auto defaultIndex = static_cast<std::size_t>((flags & MB_DEFMASK) >> 8);
  box.setDefaultButton(made[defaultIndex < made.size() ? defaultIndex : 0]);
  // Esc and the close box answer as the platform's box does: Cancel where
  // the box has one, OK on a box of OK alone.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i].result == IDCANCEL || buttons.size() == 1) box.setEscapeButton(made[i]);
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == made[i]) return buttons[i].result;
  return buttons.size() == 1 ? buttons.front().result : IDCANCEL;
}

void QtBackend::MessageBeep(unsigned type) {
  static_cast<void>(type);  // Qt has one system sound
  QApplication::beep();
}

void QtBackend::SetCursor(Cursor cursor) {
  // Qt keeps override cursors on a stack. Skipping repeated requests keeps one restore for each
  // set; two Busy calls in a row would otherwise need two restores.
  if (cursor == cursor_) return;
  if (cursor == Cursor::Busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  cursor_ = cursor;
}

void QtBackend::Sleep(unsigned ms) {
  if (ms == 0)
    slice_.Yield();  // gated by time: a real yield costs ~1 µs
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool QtBackend::Help(const std::string& helpFile, std::uint32_t command, std::uintptr_t data) {
  if (helpFile.empty()) return false;
  return HelpWindow::Run(NativePath(helpFile), command, data);
}

FormBackend& QtBackend::Forms() { return *forms_; }

}  // namespace platform::qt
