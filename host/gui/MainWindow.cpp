// The host's main window.
#include "host/gui/MainWindow.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iostream>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "host/gui/AppIcon.h"
#include "host/gui/ProcessWindow.h"
#include "host/gui/SignalPlot.h"
#include "host/recordings/RecordingFiles.h"
#include "host/session/RecordingProcess.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/qt/QtText.h"
#include "plugin/HostShell.h"

namespace hostgui {

namespace {

// A place of this value or more puts a plug-in item at the end of its menu, as a negative place
// does.
constexpr std::int32_t kAtEnd = 100;
constexpr int kCascadeStep = 28;
constexpr int kBusyPollMs = 200;

const char* const kMenuTitles[kHostMenuCount] = {"&Файл", "&Правка", "&Вид", "&Процесс",
                                                 "&Окно", "&Сервис", "&Справка"};

QString RecordingFilters() {
  return QString::fromUtf8(
      "Записи (*.cfg *.cff *.json *.csv *.CFG *.CFF);;COMTRADE (*.cfg *.cff *.CFG *.CFF);;JSON (*.json);;"
      "CSV (*.csv);;Все файлы (*)");
}

bool IsRecordingFile(const QString& path) {
  // Lower case is enough, since the suffix is lowered before the lookup: FAULT.CFG is accepted as
  // cfg.
  static const QStringList kSuffixes = {QStringLiteral("cfg"), QStringLiteral("cff"), QStringLiteral("json"),
                                        QStringLiteral("csv")};
  return kSuffixes.contains(QFileInfo(path).suffix().toLower());
}

QSettings HostSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("evalon"), QStringLiteral("evalon-host"));
}

// Which host menu and which place among its plug-in items a shell item asks for.
std::pair<int, std::int32_t> PlaceOf(const host::MenuItem& item) {
  // Position 6 goes to the service menu whatever placeA holds. Otherwise placeA is the menu's
  // index, and a value beyond the last menu falls back to the service menu too.
  if (item.placePosition == 6) return {kServiceMenu, item.placeB};
  const int menu = item.placeA < static_cast<std::uint32_t>(kHostMenuCount) ? static_cast<int>(item.placeA)
                                                                            : kServiceMenu;
  return {menu, item.placeB};
}

// The shape of the plug-ins' part of the menu: which items, where.
std::vector<std::tuple<std::uint32_t, int, std::int32_t, std::uint32_t>> Layout(const host::Shell& shell) {
  // Items the shell has not placed are left out. The shell's order is kept, and RebuildCommands
  // relies on it when it compares this list with its actions one by one.
  std::vector<std::tuple<std::uint32_t, int, std::int32_t, std::uint32_t>> layout;
  for (const host::MenuItem& item : shell.Items()) {
    if (!item.placed) continue;
    const auto [menu, place] = PlaceOf(item);
    layout.emplace_back(item.handle, menu, place, item.type);
  }
  return layout;
}

// Why a file cannot be opened for reading, in the system's (Russian) words;
// empty when it can.
QString UnreadableReason(const std::filesystem::path& path) {
  std::error_code ec;
  // Asked first because on Linux a directory can be opened as a stream without an error, and the
  // probe below would then call it readable.
  if (std::filesystem::is_directory(path, ec))
    return platform::qt::ToQString(platform::SystemErrorText(EISDIR));
  std::ifstream probe(path, std::ios::binary);
  if (probe) return {};
  // A stream need not set errno when it fails; ENOENT then gives the user a reason all the same.
  const int error = errno != 0 ? errno : ENOENT;
  return platform::qt::ToQString(platform::SystemErrorText(static_cast<std::uint32_t>(error)));
}

// Why a file cannot be written at path, in the system's (Russian) words;
// empty when it can. The writer examines the destination (a folder, a
// device, a file or a folder the user may not write) without making a file.
QString UnwritableReason(const std::filesystem::path& path) {
  // The WriteLock is a temporary that ends with this statement; only its error number is kept.
  const int error = platform::WriteLock(path.string()).Error();
  if (error == 0) return {};
  return platform::qt::ToQString(platform::SystemErrorText(static_cast<std::uint32_t>(error)));
}

}  // namespace

// The order matters: the area, the status label and the recent list exist before BuildHostMenus
// and UpdateActions, which use them, and the host menus exist before the plug-in items are added
// to them.
MainWindow::MainWindow(ModuleLink& link, QWidget* parent)
    : QMainWindow(parent), link_(link), area_(new QMdiArea(this)), loader_(this) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QString::fromUtf8("evalon-host — записи сигналов"));
  setWindowIcon(AppIcon());
  setAcceptDrops(true);
  area_->setObjectName(QStringLiteral("ProcessArea"));
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("StatusSummary"));
  statusBar()->addWidget(status_, 1);
  busyWatch_ = new QTimer(this);
  busyWatch_->setInterval(kBusyPollMs);
  // Ticks only while RunCommand is running and only if something runs an event loop meanwhile. The
  // message shows while the wait cursor is up and goes when it does, for instance while a dialog
  // of the module waits for the user.
  connect(busyWatch_, &QTimer::timeout, this, [this] {
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor != nullptr && cursor->shape() == Qt::WaitCursor && !runningCommand_.isEmpty())
      statusBar()->showMessage(runningCommand_);
    else
      statusBar()->clearMessage();
  });
  resize(1100, 760);
  recent_ = HostSettings().value(QStringLiteral("recent")).toStringList();
  BuildHostMenus();
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { WindowActivated(sub); });
  // The hook reports later changes only. In RunGui the module has placed its items before this
  // window exists, so one rebuild follows at once.
  link_.Shell().SetChangeHook([this] { RebuildCommands(); });
  RebuildCommands();
  UpdateActions();
}

MainWindow::~MainWindow() {
  // The hook holds this pointer, so it is taken off before closing the windows can make the module
  // change its menu.
  link_.Shell().SetChangeHook({});
  CloseAll();
}

void MainWindow::BuildHostMenus() {
  for (const char* title : kMenuTitles) menus_.push_back(menuBar()->addMenu(QString::fromUtf8(title)));
  for (int i = 0; i < kHostMenuCount; ++i)
    menus_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("HostMenu%1").arg(i));
  // Hands the action back, so that naming it can stand inside a push_back.
  auto named = [](QAction* action, const char* name) {
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };

  QMenu* file = menus_[0];
  named(file->addAction(QString::fromUtf8("&Открыть…"), QKeySequence::Open, this, [this] { OpenFromDialog(); }),
        "ActionOpen");
  recentMenu_ = file->addMenu(QString::fromUtf8("Последние &записи"));
  recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
  RebuildRecentMenu();
  // Actions in windowActions_ need an open recording; UpdateActions greys them out together when
  // there is none.
  windowActions_.push_back(named(file->addAction(QString::fromUtf8("&Сохранить как…"), QKeySequence::Save, this,
                                                 [this] { SaveFromDialog(ActiveWindow()); }),
                                 "ActionSave"));
  windowActions_.push_back(named(file->addAction(QString::fromUtf8("&Экспорт рисунка…"),
                                                 QKeySequence(Qt::CTRL | Qt::Key_E), this,
                                                 [this] { ExportFromDialog(); }),
                                 "ActionExport"));
  windowActions_.push_back(named(file->addAction(QString::fromUtf8("&Закрыть"), QKeySequence(Qt::CTRL | Qt::Key_F4),
                                                 this, [this] { CloseWindow(ActiveWindow()); }),
                                 "ActionClose"));
  file->addSeparator();
  named(file->addAction(QString::fromUtf8("В&ыход"), QKeySequence::Quit, this, [this] { close(); }), "ActionQuit");

  BuildViewMenu(menus_[kViewMenu]);

  QMenu* windows = menus_[kWindowMenu];
  // The list of windows is made anew each time the menu opens. The call below fills it once
  // beforehand, so that its shortcut works before the first opening and the menu counts as one
  // with items of its own.
  connect(windows, &QMenu::aboutToShow, this, [this] { RebuildWindowMenu(); });
  RebuildWindowMenu();

  menus_[6]->addAction(QString::fromUtf8("&О программе"), this, [this] {
    QMessageBox::about(this, QString::fromUtf8("О программе"),
                       QString::fromUtf8("evalon-host %1: записи сигналов и модуль вычисления сигналов "
                                         "по заданным выражениям.")
                           .arg(QString::fromLatin1(EVALON_HOST_VERSION)));
  });
  // Taken before any plug-in item is added. A null entry marks a menu with no items of the host's,
  // where RebuildCommands needs no separator. Only null or not is tested later; the window menu
  // deletes its items on each rebuild, so its entry is not to be dereferenced.
  for (QMenu* menu : menus_) hostActions_.push_back(menu->actions().isEmpty() ? nullptr : menu->actions().last());
}

void MainWindow::BuildViewMenu(QMenu* view) {
  // The active window is looked up when the action runs, not when the menu is built, so one action
  // serves whichever recording is in front and does nothing without one.
  auto onPlot = [this](auto act) {
    return [this, act] {
      if (ProcessWindow* window = ActiveWindow()) act(window->Plot());
    };
  };
  auto add = [&](const char* name, const char* text, QList<QKeySequence> keys, std::function<void()> run) {
    QAction* action = view->addAction(QString::fromUtf8(text), this, std::move(run));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    windowActions_.push_back(action);
    return action;
  };
  add("ActionZoomIn", "&Увеличить по времени", {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)},
      onPlot([](SignalPlot& plot) { plot.ZoomTime(0.5); }));
  add("ActionZoomOut", "У&меньшить по времени", {QKeySequence(Qt::Key_Minus)},
      onPlot([](SignalPlot& plot) { plot.ZoomTime(2.0); }));
  add("ActionFit", "Показать &всё", {QKeySequence(Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_0)},
      onPlot([](SignalPlot& plot) { plot.Fit(); }));
  // The lambda reads autoscaleAction_ through this when it runs, long after add has returned and
  // set it. Qt flips the check mark before it emits triggered, so isChecked() is already the new
  // state.
  autoscaleAction_ = add("ActionAutoscale", "&Автомасштаб по Y", {QKeySequence(Qt::Key_A)}, [this] {
    if (ProcessWindow* window = ActiveWindow()) window->Plot().SetAutoscale(autoscaleAction_->isChecked());
  });
  autoscaleAction_->setCheckable(true);
  autoscaleAction_->setChecked(true);
  add("ActionClearCursors", "Убрать &курсоры", {QKeySequence(Qt::Key_Escape)},
      onPlot([](SignalPlot& plot) { plot.ClearCursors(); }));
  view->addSeparator();
  add("ActionHideSteady", "Скрыть &неизменные дискретные сигналы", {},
      onPlot([](SignalPlot& plot) { plot.HideSteadyDigital(); }));
  add("ActionShowAll", "Показать все &сигналы", {}, onPlot([](SignalPlot& plot) { plot.ShowEverySignal(); }));
  view->addSeparator();

  QMenu* scale = view->addMenu(QString::fromUtf8("&Шкала значений"));
  scaleGroup_ = new QActionGroup(this);
  const char* const scales[] = {"&Кванты", "&Первичные величины", "&Вторичные величины"};
  // The index is the scale's number: it goes to SetValueScale and is compared with ValueScale() in
  // UpdateActions, so the order of the captions must match 0 quanta, 1 primary, 2 secondary.
  for (int s = 0; s < 3; ++s) {
    QAction* action = scale->addAction(QString::fromUtf8(scales[s]), this, [this, s] { SetValueScale(s); });
    action->setCheckable(true);
    action->setObjectName(QStringLiteral("Scale%1").arg(s));
    scaleGroup_->addAction(action);
    scaleActions_.push_back(action);
  }
}

// Searches all descendants, since the actions belong to menus as well as to this window; null when
// no action has that name.
QAction* MainWindow::HostAction(const QString& objectName) const {
  return findChild<QAction*>(objectName);
}

QMenu* MainWindow::HostMenu(int index) const {
  return index >= 0 && index < kHostMenuCount ? menus_[static_cast<std::size_t>(index)] : nullptr;
}

std::vector<QAction*> MainWindow::CommandActions() const {
  std::vector<QAction*> out;
  for (QAction* action : commandActions_)
    if (!action->isSeparator()) out.push_back(action);
  return out;
}

// Runs at the start and whenever the shell reports a change, possibly in the middle of a command.
// The actions are remade only if the set of items differs; captions and enabled states are
// refreshed in either case.
void MainWindow::RebuildCommands() {
  const host::Shell& shell = link_.Shell();
  const auto layout = Layout(shell);
  // Same items in the same places: only captions and states change (an
  // action may be the one whose click is running now).
  bool same = layout.size() == commandActions_.size();
  // Separators carry handles as well, so they take part in the comparison like the commands.
  for (std::size_t i = 0; same && i < layout.size(); ++i)
    same = commandActions_[i]->data().toUInt() == std::get<0>(layout[i]);
  if (!same) {
    for (QAction* action : commandActions_) {
      // Which menu holds the action is not recorded; removing it from a menu that lacks it does
      // nothing.
      for (QMenu* menu : menus_) menu->removeAction(action);
      // Deleted later because this may be running inside that very action's triggered signal,
      // which still needs the object when the call returns.
      action->deleteLater();
    }
    commandActions_.clear();
    for (QMenu* menu : menus_)
      for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("PluginSeparator")) {
          menu->removeAction(action);
          action->deleteLater();
        }
    std::vector<std::vector<QAction*>> perMenu(menus_.size());
    for (const auto& [handle, menuIndex, place, type] : layout) {
      auto* action = new QAction(this);
      action->setData(handle);
      if (type == hostshell::kSeparatorItem) {
        action->setSeparator(true);
      } else {
        // The click keeps the handle, not a pointer to the shell's item; RunCommand looks the item
        // up again and copes with its absence.
        const std::uint32_t id = handle;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
      }
      auto& items = perMenu[static_cast<std::size_t>(menuIndex)];
      // The place counts among the plug-in items already collected for that menu. Two items that
      // both ask for place 0 end up with the later one in front; place 5 in a menu holding two
      // items means the end.
      const auto at = place < 0 || place >= kAtEnd || static_cast<std::size_t>(place) > items.size()
                          ? items.size()
                          : static_cast<std::size_t>(place);
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), action);
      // Kept in the shell's order, not in menu order, so that the comparison above works on the
      // next change.
      commandActions_.push_back(action);
    }
    for (std::size_t m = 0; m < menus_.size(); ++m) {
      if (perMenu[m].empty()) continue;
      // The separator divides the host's items from the module's; a menu that held nothing would
      // otherwise start with a line.
      if (hostActions_[m] != nullptr) {
        QAction* separator = menus_[m]->addSeparator();
        separator->setObjectName(QStringLiteral("PluginSeparator"));
      }
      for (QAction* action : perMenu[m]) menus_[m]->addAction(action);
    }
  }
  for (QAction* action : commandActions_) {
    const host::MenuItem* item = shell.FindItem(action->data().toUInt());
    if (item == nullptr || action->isSeparator()) continue;
    action->setText(platform::qt::ToQString(item->caption));
    action->setEnabled(item->enabled);
  }
  // A menu without any action is hidden, so one that the host leaves empty appears once the module
  // puts an item there and goes again with the last one.
  for (QMenu* menu : menus_) menu->menuAction()->setVisible(!menu->actions().isEmpty());
}

// Runs the command to its end before returning. The message is put together first, because the
// caption is copied from an item that the command itself may change or remove.
void MainWindow::RunCommand(std::uint32_t id) {
  const host::MenuItem* item = link_.Shell().FindItem(id);
  QString caption = item != nullptr ? platform::qt::ToQString(item->caption) : QString();
  // The ampersand marks the keyboard mnemonic in a menu and would show as a character in the
  // status bar.
  caption.remove(QChar('&'));
  ProcessWindow* window = ActiveWindow();
  runningCommand_ = QString::fromUtf8("Модуль вычисляет сигнал («%1»)").arg(caption);
  if (window != nullptr)
    runningCommand_ += QString::fromUtf8(" для записи ") + QString::fromStdString(window->Path().filename().string());
  runningCommand_ += QString::fromUtf8("…");
  busyWatch_->start();
  link_.Shell().Invoke(id);
  busyWatch_->stop();
  // An empty text also tells the timer's function that no command is running.
  runningCommand_.clear();
  statusBar()->clearMessage();
  // The command may have added a signal to the recording, which can alter its summary.
  UpdateStatus();
}

// --- windows ---------------------------------------------------------------

QPoint MainWindow::CascadePosition(const QSize& size) const {
  // The number of steps is what fits both ways, then the cascade starts over. With 1000 × 700 of
  // room and a window of 850 × 595, 5 steps fit across and 3 down, so the offsets run 0, 28, 56,
  // 84 and back to 0. The new window must already be in order_, since the count less one is its
  // index.
  const QSize room = area_->viewport()->size();
  const int fitX = std::max(0, room.width() - size.width()) / kCascadeStep;
  const int fitY = std::max(0, room.height() - size.height()) / kCascadeStep;
  const int steps = std::max(1, std::min(fitX, fitY) + 1);
  const int k = static_cast<int>(order_.size() - 1) % steps;
  return {k * kCascadeStep, k * kCascadeStep};
}

// Returns null on failure and on cancelling. A caller that passes error gets the reason there and
// no message box is shown; on cancelling, error stays as it was, so the two can be told apart.
ProcessWindow* MainWindow::OpenRecording(const std::filesystem::path& path, int scale, std::string* error) {
  QProcess process = 0;
  std::optional<LoadedRecording> loaded;
  auto fail = [&](const QString& reason) {
    if (error != nullptr)
      *error = "cannot open " + path.string() + ": " + reason.toStdString();
    else
      ShowError(QString::fromUtf8("Не удалось открыть запись %1:\n%2").arg(QString::fromStdString(path.string()), reason));
    return nullptr;
  };
  // Checked before the loader starts, so that a missing or locked file is explained in the
  // system's own words.
  if (const QString reason = UnreadableReason(path); !reason.isEmpty()) return fail(reason);
  try {
    loaded = loader_.Load(path);
    if (!loaded) return nullptr;  // cancelled
    // The scale in force is written back into the recording, so that the recording and the process
    // opened from it agree.
    if (scale < 0) scale = loaded->recording.scale;
    loaded->recording.scale = scale;
    // The last step that is expected to fail. Until it succeeds no window, handle or recent entry
    // exists, so a failed opening leaves the main window as it was.
    process = hostsession::OpenProcess(loaded->recording, scale);
    if (const std::string note = hostsession::SamplingNote(loaded->recording); !note.empty())
      std::cerr << "evalon-host: " << path.string() << ": " << note << '\n';
  } catch (const std::exception& e) {
    return fail(QString::fromStdString(e.what()));
  }
  const std::uint32_t handle = nextHandle_++;
  auto* window = new ProcessWindow(handle, process, std::move(loaded->recording), path, std::move(loaded->pyramids));
  QMdiSubWindow* sub = area_->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(window->Title());
  sub->setWindowIcon(windowIcon());
  sub->setObjectName(QStringLiteral("ProcessSubWindow%1").arg(handle));
  // Registered before the window is shown, because WindowActivated ignores a subwindow it does not
  // find here.
  windows_[sub] = window;
  order_.push_back(window);
  // The filter sees the close event of the recording's own widget, which a subwindow closes first;
  // refusing it there keeps the subwindow open.
  window->installEventFilter(this);
  connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
  // The start event first: the module knows the process before it is current.
  link_.OpenWindow(handle, process);
  const QSize room = area_->viewport()->size();
  // 85 % of the room, but at least 480 × 320: a room of 1000 × 700 gives 850 × 595, and one of 400
  // × 300 gives 480 × 320 with scroll bars.
  const QSize size(std::max(480, room.width() * 85 / 100), std::max(320, room.height() * 85 / 100));
  sub->resize(size.boundedTo(room.expandedTo(QSize(480, 320))));
  sub->move(CascadePosition(sub->size()));
  sub->show();
  area_->setActiveSubWindow(sub);
  // Qt may not report the activation at once, for instance while the application is not in front.
  // The direct call makes sure the module learns of its current process; if the signal did come,
  // the handles match and nothing is sent twice.
  if (activeHandle_ != handle) WindowActivated(sub);
  RememberRecent(path);
  UpdateActions();
  return window;
}

std::vector<ProcessWindow*> MainWindow::Windows() const { return order_; }

// Asks the area first, then falls back on the last activated handle, because the area may report
// no active window while a dialog has the focus. Commands and status text thus keep their
// recording.
ProcessWindow* MainWindow::ActiveWindow() const {
  if (QMdiSubWindow* sub = area_->activeSubWindow()) {
    const auto it = windows_.find(sub);
    if (it != windows_.end()) return it->second;
  }
  for (ProcessWindow* window : order_)
    if (window->Handle() == activeHandle_) return window;
  return nullptr;
}

void MainWindow::Activate(ProcessWindow* window) {
  // Compares pointers only, so a null or unknown window is simply not found.
  for (const auto& [sub, w] : windows_)
    if (w == window) area_->setActiveSubWindow(sub);
}

void MainWindow::WindowActivated(QMdiSubWindow* sub) {
  // Qt reports "none active" also when the whole application loses the
  // focus (a modal dialog of the module opens): the module's current process
  // stays. Only a real window change is an event.
  if (sub == nullptr || closing_) return;
  const auto it = windows_.find(sub);
  if (it == windows_.end()) return;
  ProcessWindow* window = it->second;
  // Qt can report the same window again, as when focus returns from a dialog; the module hears
  // only of a real change.
  if (window->Handle() != activeHandle_) {
    activeHandle_ = window->Handle();
    link_.ActivateWindow(window->Handle(), window->Process());
  }
  UpdateActions();
}

// Every way of closing a single recording passes here: its close box, the menu and CloseAll.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close)
    if (auto* window = dynamic_cast<ProcessWindow*>(watched)) {
      // While CloseAll runs nothing is asked: its callers have either put the question already or
      // can no longer stop.
      if (!closing_ && window->HasUnsavedSignals() && !ConfirmDiscard({window})) {
        // Ignoring the event makes close() return false, and returning true keeps it from the
        // widget, which would accept it.
        event->ignore();
        return true;
      }
      WindowClosing(window);
    }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::WindowClosing(ProcessWindow* window) {
  const auto it = std::find(order_.begin(), order_.end(), window);
  // A window already taken out is skipped, so a second call for it sends the module no second stop
  // event.
  if (it == order_.end()) return;
  // Both lists forget the window before the module is told, so that nothing called back during the
  // stop event can get it from ActiveWindow.
  order_.erase(it);
  for (auto sub = windows_.begin(); sub != windows_.end(); ++sub)
    if (sub->second == window) {
      windows_.erase(sub);
      // The erased iterator is no longer valid, so the loop must not step on from it.
      break;
    }
  // Zero stands for no active recording; whichever window Qt brings forward next then counts as a
  // change and is reported.
  if (activeHandle_ == window->Handle()) activeHandle_ = 0;
  link_.CloseWindow(window->Handle());
  UpdateActions();
}

// True only if the window did close; the user may refuse when asked about unsaved signals.
bool MainWindow::CloseWindow(ProcessWindow* window) {
  if (window == nullptr) return false;
  // Returns straight after close(), because the event filter has erased the entry this loop stands
  // on.
  for (const auto& [sub, w] : windows_)
    if (w == window) return sub->close();
  return false;
}

// Closes the newest first and without questions; closeEvent asks before calling it. A second call
// finds the list empty, so closeEvent, RunGui and the destructor may all call it.
void MainWindow::CloseAll() {
  closing_ = true;
  while (!order_.empty()) {
    // Each pass must shorten the list or the loop would not end; a window that stays is taken off
    // the lists by force, and the module still gets its stop event.
    const std::size_t before = order_.size();
    CloseWindow(order_.back());
    if (order_.size() == before) WindowClosing(order_.back());  // a window that would not close
  }
  closing_ = false;
  // The windows go now, and their processes with them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// True means the windows may close: nothing was unsaved, the user discarded it, or every file was
// saved.
bool MainWindow::ConfirmDiscard(const std::vector<ProcessWindow*>& windows) {
  std::vector<ProcessWindow*> unsaved;
  for (ProcessWindow* window : windows)
    if (window->HasUnsavedSignals()) unsaved.push_back(window);
  if (unsaved.empty()) return true;
  QStringList names;
  for (ProcessWindow* window : unsaved) names.append(QString::fromStdString(window->Path().filename().string()));
  QMessageBox box(QMessageBox::Question, QString::fromUtf8("Несохранённые сигналы"),
                  QString::fromUtf8("Вычисленные сигналы не сохранены: %1.\nСохранить их?").arg(names.join(", ")),
                  QMessageBox::NoButton, this);
  box.setObjectName(QStringLiteral("UnsavedSignalsQuestion"));
  QPushButton* save = box.addButton(QString::fromUtf8("&Сохранить…"), QMessageBox::AcceptRole);
  save->setObjectName(QStringLiteral("Save"));
  QPushButton* discard = box.addButton(QString::fromUtf8("&Не сохранять"), QMessageBox::DestructiveRole);
  discard->setObjectName(QStringLiteral("Discard"));
  QPushButton* cancel = box.addButton(QString::fromUtf8("Отмена"), QMessageBox::RejectRole);
  cancel->setObjectName(QStringLiteral("Cancel"));
  box.setDefaultButton(save);
  // Escape and the box's close button count as Cancel, which falls under the second test below and
  // keeps the windows.
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == discard) return true;
  if (box.clickedButton() != save) return false;
  for (ProcessWindow* window : unsaved) {
    // Brought to the front so that the file dialog stands over the recording it asks about.
    // Cancelling one dialog stops the whole closing, but files saved before it stay saved.
    Activate(window);
    if (!SaveFromDialog(window)) return false;
  }
  return true;
}

void MainWindow::SetValueScale(int scale) {
  if (ProcessWindow* window = ActiveWindow()) window->SetValueScale(scale);
  // Run even without a window, to set the check marks by the real state and not by the click.
  UpdateActions();
}

void MainWindow::UpdateActions() {
  ProcessWindow* active = ActiveWindow();
  // Called after each opening, closing, activation and change of scale, as nothing else keeps
  // these actions in step with the active window.
  for (QAction* action : windowActions_) action->setEnabled(active != nullptr);
  for (std::size_t s = 0; s < scaleActions_.size(); ++s) {
    scaleActions_[s]->setEnabled(active != nullptr);
    scaleActions_[s]->setChecked(active != nullptr && active->ValueScale() == static_cast<int>(s));
  }
  // setChecked does not emit triggered, so showing the plot's setting does not set it again. With
  // no window open the mark keeps its last state.
  if (active != nullptr) autoscaleAction_->setChecked(active->Plot().Autoscale());
  UpdateStatus();
}

void MainWindow::UpdateStatus() {
  ProcessWindow* active = ActiveWindow();
  status_->setText(active != nullptr ? active->Summary()
                                     : QString::fromUtf8("Откройте запись (Файл → Открыть или перетащите файл в окно)"));
}

QString MainWindow::StatusText() const { return status_->text(); }

void MainWindow::RebuildWindowMenu() {
  QMenu* menu = menus_[kWindowMenu];
  menu->clear();
  menu->addAction(QString::fromUtf8("&Каскадом"), area_, &QMdiArea::cascadeSubWindows);
  menu->addAction(QString::fromUtf8("&Мозаикой"), area_, &QMdiArea::tileSubWindows);
  menu->addAction(QString::fromUtf8("&Следующее"), QKeySequence(Qt::CTRL | Qt::Key_F6), area_,
                  &QMdiArea::activateNextSubWindow);
  if (order_.empty()) return;
  menu->addSeparator();
  ProcessWindow* active = ActiveWindow();
  int n = 0;
  for (ProcessWindow* window : order_) {
    ++n;
    QString title = window->Title();
    // Qt replaces the [*] mark in window titles only; in a menu it would appear as written, so it
    // is turned into a star or removed here.
    title.replace(QStringLiteral("[*]"), window->HasUnsavedSignals() ? QStringLiteral("*") : QString());
    // The first nine windows get their number as a mnemonic; from the tenth on a single digit no
    // longer tells them apart.
    const QString text = n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title;
    QAction* action = menu->addAction(text, this, [this, window] { Activate(window); });
    action->setObjectName(QStringLiteral("WindowItem%1").arg(n));
    action->setCheckable(true);
    action->setChecked(window == active);
  }
}

// --- files -----------------------------------------------------------------

void MainWindow::RememberRecent(const std::filesystem::path& path) {
  std::error_code ec;
  // The error code form does not throw; if the absolute path cannot be had, the path is remembered
  // as given.
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  const QString text = QString::fromStdString((ec ? path : full).string());
  // Removing before prepending moves a recording opened again to the top instead of listing it
  // twice.
  recent_.removeAll(text);
  recent_.prepend(text);
  while (recent_.size() > kRecentFiles) recent_.removeLast();
  HostSettings().setValue(QStringLiteral("recent"), recent_);
  RebuildRecentMenu();
}

void MainWindow::RebuildRecentMenu() {
  recentMenu_->clear();
  int n = 0;
  for (const QString& path : recent_) {
    ++n;
    // The path is captured by value, because opening the recording rewrites recent_ and this menu.
    QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(n).arg(path), this, [this, path] {
      OpenRecording(std::filesystem::path(path.toStdString()));
    });
    action->setObjectName(QStringLiteral("RecentItem%1").arg(n));
  }
  recentMenu_->setEnabled(!recent_.isEmpty());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // One suitable file is enough to accept the drag; dropEvent sorts out the rest, so a .cfg
  // dropped with its .dat opens once.
  const bool any = std::any_of(urls.begin(), urls.end(),
                               [](const QUrl& url) { return url.isLocalFile() && IsRecordingFile(url.toLocalFile()); });
  if (any)
    event->acceptProposedAction();
  else
    event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile() && IsRecordingFile(url.toLocalFile())) paths.append(url.toLocalFile());
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Opened after the drop has ended: an open may run a loop of its own.
  QTimer::singleShot(0, this, [this, paths] {
    for (const QString& path : paths) OpenRecording(std::filesystem::path(path.toStdString()));
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // One question covers all open recordings; CloseAll then closes them without asking for each
  // again.
  if (!ConfirmDiscard(order_)) {
    event->ignore();
    return;
  }
  CloseAll();
  event->accept();
}

void MainWindow::OpenFromDialog() {
  const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8("Открыть запись"), QString(),
                                                    RecordingFilters(), nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  if (!path.isEmpty()) OpenRecording(std::filesystem::path(path.toStdString()));
}

// True only after the file has been written. ConfirmDiscard depends on this: false from a
// cancelled dialog or an error keeps the recordings open.
bool MainWindow::SaveFromDialog(ProcessWindow* window) {
  if (window == nullptr) return false;
  const std::filesystem::path current = window->Path();
  // For fault.cfg the dialog suggests fault-evalon.json in the same folder, a name different from
  // the recording's own.
  const QString suggested = QString::fromStdString(
      (current.parent_path() / (current.stem().string() + "-evalon.json")).string());
  QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("Сохранить запись"), suggested,
                                              RecordingFilters(), nullptr, QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return false;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".json");
  // Tested before anything is written, so that the usual obstacles are named in the system's
  // words; SaveAs may still throw for others.
  if (const QString reason = UnwritableReason(path.toStdString()); !reason.isEmpty()) {
    ShowError(QString::fromUtf8("Не удалось сохранить запись %1:\n%2").arg(path, reason));
    return false;
  }
  try {
    window->SaveAs(std::filesystem::path(path.toStdString()));
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8("Не удалось сохранить запись %1:\n%2").arg(path, QString::fromStdString(e.what())));
    return false;
  }
  // The star of unsaved signals in the window list may be out of date after a save.
  RebuildWindowMenu();
  return true;
}

bool MainWindow::ExportPicture(const QString& path) {
  ProcessWindow* window = ActiveWindow();
  if (window == nullptr) return false;
  QString reason = UnwritableReason(path.toStdString());
  // The picture is drawn only if the destination can be written; either step leaves its
  // explanation in reason for the message below.
  if (reason.isEmpty() && window->Plot().SavePicture(path, &reason)) return true;
  ShowError(QString::fromUtf8("Не удалось сохранить рисунок %1:\n%2").arg(path, reason));
  return false;
}

void MainWindow::ExportFromDialog() {
  ProcessWindow* window = ActiveWindow();
  if (window == nullptr) return;
  const std::filesystem::path current = window->Path();
  const QString suggested = QString::fromStdString((current.parent_path() / (current.stem().string() + ".png")).string());
  QString filter;
  QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("Экспорт рисунка"), suggested,
                                              QString::fromUtf8("Рисунок PNG (*.png);;Рисунок SVG (*.svg)"), &filter,
                                              QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return;
  // A name typed without a suffix gets that of the chosen filter: .svg if the filter mentions svg,
  // otherwise .png.
  if (QFileInfo(path).suffix().isEmpty()) path += filter.contains(QStringLiteral("svg")) ? ".svg" : ".png";
  ExportPicture(path);
}

void MainWindow::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8("Ошибка"), text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("HostErrorBox"));
  box.exec();
}

}  // namespace hostgui
