// The host's main window.
#include "host/gui/MainWindow.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "host/app/RecordingProcess.h"
#include "host/gui/ProcessWindow.h"
#include "host/recordings/RecordingFiles.h"
#include "platform/qt/QtText.h"

namespace hostgui {

namespace {

// Keeps three things in step: the sub-windows Qt shows, the list of open processes, and what the
// module has been told about them. Opening, activation and closing all pass through small handlers
// that update the maps first and then call the link. Those handlers drop repeats, because Qt may
// report a change late, twice or not at all. The plug-in part of the menu bar is derived from the
// shell's items and is rebuilt from the shell's change hook.
constexpr std::int32_t kAtEnd = 100;

// The order is fixed: placements index this table, kServiceMenu points into it, and BuildHostMenus
// fills menus 0, 2, 4 and 6 by number.
const char* const kMenuTitles[kHostMenuCount] = {"&Файл", "&Правка", "&Вид", "&Процесс",
                                                 "&Окно", "&Сервис", "&Справка"};

QString RecordingFilters() {
  return QString::fromUtf8(
      "Записи (*.cfg *.cff *.json *.csv);;COMTRADE (*.cfg *.cff);;JSON (*.json);;CSV (*.csv);;"
      "Все файлы (*)");
}

// Which host menu and which place among its plug-in items a shell item asks for.
std::pair<int, std::int32_t> PlaceOf(const host::MenuItem& item) {
  // Position 6 ignores placeA. Otherwise placeA 3 gives menu 3, while placeA 7 is out of range and
  // gives kServiceMenu.
  if (item.placePosition == 6) return {kServiceMenu, item.placeB};
  const int menu = item.placeA < static_cast<std::uint32_t>(kHostMenuCount) ? static_cast<int>(item.placeA)
                                                                            : kServiceMenu;
  return {menu, item.placeB};
}

// The shape of the plug-ins' part of the menu: which items, where.
std::vector<std::tuple<std::uint32_t, int, std::int32_t, std::uint32_t>> Layout(const host::Shell& shell) {
  // Keeps the shell's item order, which RebuildCommands relies on when it compares handles index
  // by index and when it inserts items one after another.
  std::vector<std::tuple<std::uint32_t, int, std::int32_t, std::uint32_t>> layout;
  for (const host::MenuItem& item : shell.Items()) {
    if (!item.placed) continue;
    const auto [menu, place] = PlaceOf(item);
    layout.emplace_back(item.handle, menu, place, item.type);
  }
  return layout;
}

}  // namespace

// The host menus must exist before RebuildCommands and UpdateActions run, since both use the
// members that BuildHostMenus fills. The explicit first rebuild picks up items that the module
// placed before this window set its hook.
MainWindow::MainWindow(ModuleLink& link, QWidget* parent)
    : QMainWindow(parent), link_(link), area_(new QMdiArea(this)) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QString::fromUtf8("evalon-host — записи сигналов"));
  area_->setObjectName(QStringLiteral("ProcessArea"));
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);
  resize(1000, 700);
  BuildHostMenus();
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { WindowActivated(sub); });
  link_.Shell().SetChangeHook([this] { RebuildCommands(); });
  RebuildCommands();
  UpdateActions();
}

// The hook captures this, so it is removed before anything else. Closing the windows here, not in
// the base class destructor, means the event filter and the link still work for their stop events.
MainWindow::~MainWindow() {
  link_.Shell().SetChangeHook({});
  CloseAll();
}

void MainWindow::BuildHostMenus() {
  for (const char* title : kMenuTitles) menus_.push_back(menuBar()->addMenu(QString::fromUtf8(title)));
  for (int i = 0; i < kHostMenuCount; ++i) menus_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("HostMenu%1").arg(i));

  QMenu* file = menus_[0];
  file->addAction(QString::fromUtf8("&Открыть…"), QKeySequence::Open, this, [this] { OpenFromDialog(); });
  saveAction_ = file->addAction(QString::fromUtf8("&Сохранить как…"), QKeySequence::Save, this,
                                [this] { SaveFromDialog(); });
  closeAction_ = file->addAction(QString::fromUtf8("&Закрыть"), QKeySequence(Qt::CTRL | Qt::Key_F4), this,
                                 [this] { CloseWindow(ActiveWindow()); });
  file->addSeparator();
  file->addAction(QString::fromUtf8("В&ыход"), QKeySequence::Quit, this, [this] { close(); });

  QMenu* scale = menus_[2]->addMenu(QString::fromUtf8("&Шкала значений"));
  scaleGroup_ = new QActionGroup(this);
  const char* const scales[] = {"&Кванты", "&Первичные величины", "&Вторичные величины"};
  // The loop index is the value scale itself (0 quanta, 1 primary, 2 secondary), and UpdateActions
  // compares by the same index.
  for (int s = 0; s < 3; ++s) {
    QAction* action = scale->addAction(QString::fromUtf8(scales[s]), this, [this, s] { SetValueScale(s); });
    action->setCheckable(true);
    action->setObjectName(QStringLiteral("Scale%1").arg(s));
    scaleGroup_->addAction(action);
    scaleActions_.push_back(action);
  }

  QMenu* windows = menus_[4];
  windows->addAction(QString::fromUtf8("&Каскадом"), area_, &QMdiArea::cascadeSubWindows);
  windows->addAction(QString::fromUtf8("&Мозаикой"), area_, &QMdiArea::tileSubWindows);

  menus_[6]->addAction(QString::fromUtf8("&О программе"), this, [this] {
    QMessageBox::about(this, QString::fromUtf8("О программе"),
                       QString::fromUtf8("evalon-host: записи сигналов и модуль вычисления сигналов "
                                         "по заданным выражениям."));
  });
  // Null marks a menu without host commands, such as "Правка"; RebuildCommands then puts no
  // separator before the plug-in items. This must run after all host commands are added.
  for (QMenu* menu : menus_) hostActions_.push_back(menu->actions().isEmpty() ? nullptr : menu->actions().last());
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

// Runs in two steps: rebuild the actions if the set of items differs, then refresh captions and
// states in either case. A change of caption alone therefore keeps the existing QAction objects.
void MainWindow::RebuildCommands() {
  const host::Shell& shell = link_.Shell();
  const auto layout = Layout(shell);
  // Same items in the same places: only captions and states change (an
  // action may be the one whose click is running now).
  bool same = layout.size() == commandActions_.size();
  for (std::size_t i = 0; same && i < layout.size(); ++i)
    same = commandActions_[i]->data().toUInt() == std::get<0>(layout[i]);
  if (!same) {
    for (QAction* action : commandActions_) {
      // An action does not record its menu here, so it is removed from all of them; removing it
      // from a menu that lacks it does nothing.
      for (QMenu* menu : menus_) menu->removeAction(action);
      // Deletion is deferred because this rebuild may have been started by the action's own click.
      action->deleteLater();
    }
    commandActions_.clear();
    // These separators are not in commandActions_, so they are found by object name. actions()
    // returns a copy of the list, which makes removal inside the loop possible.
    for (QMenu* menu : menus_)
      for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("PluginSeparator")) {
          menu->removeAction(action);
          action->deleteLater();
        }
    std::vector<std::vector<QAction*>> perMenu(menus_.size());
    for (const auto& [handle, menuIndex, place, type] : layout) {
      auto* action = new QAction(this);
      // Separators carry their handle too, so that they count in the comparison with the layout.
      action->setData(handle);
      if (type == 9) {
        action->setSeparator(true);
      } else {
        const std::uint32_t id = handle;
        // Captures the handle, not a pointer to the item, so the click does not depend on where
        // the shell keeps its items.
        connect(action, &QAction::triggered, this, [this, id] { link_.Shell().Invoke(id); });
      }
      auto& items = perMenu[static_cast<std::size_t>(menuIndex)];
      // The place counts only the plug-in items already inserted in this menu. Two items with
      // place 0 end up in reverse order of arrival; place 5 in a list of two, a negative place and
      // 100 all append.
      const auto at = place < 0 || place >= kAtEnd || static_cast<std::size_t>(place) > items.size()
                          ? items.size()
                          : static_cast<std::size_t>(place);
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), action);
      commandActions_.push_back(action);
    }
    for (std::size_t m = 0; m < menus_.size(); ++m) {
      if (perMenu[m].empty()) continue;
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
  // Visibility is set on the menu's own action, as that is what the menu bar shows. An empty menu
  // reappears once an item is placed in it.
  for (QMenu* menu : menus_) menu->menuAction()->setVisible(!menu->actions().isEmpty());
}

// Reading and creating the process come first, inside the try block, so a failure leaves the
// handle counter, the maps and the module untouched.
ProcessWindow* MainWindow::OpenRecording(const std::filesystem::path& path, int scale, std::string* error) {
  QProcess process = 0;
  recordings::Recording recording;
  try {
    recording = recordings::ReadRecording(path);
    if (scale < 0) scale = recording.scale;
    // The stored recording gets the chosen scale too, so it agrees with the process opened from
    // it.
    recording.scale = scale;
    process = hostapp::OpenProcess(recording, scale);
  } catch (const std::exception& e) {
    const std::string message = "cannot open " + path.string() + ": " + e.what();
    if (error != nullptr)
      *error = message;
    else
      ShowError(QString::fromUtf8("Не удалось открыть запись %1:\n%2")
                    .arg(QString::fromStdString(path.string()), QString::fromStdString(e.what())));
    return nullptr;
  }
  // Counting starts at 1 because 0 in activeHandle_ means that no window is active.
  const std::uint32_t handle = nextHandle_++;
  auto* window = new ProcessWindow(handle, process, std::move(recording), path);
  QMdiSubWindow* sub = area_->addSubWindow(window);
  // Closing the sub-window also deletes the ProcessWindow inside it, whose destructor destroys the
  // process.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(window->Title());
  sub->setObjectName(QStringLiteral("ProcessSubWindow%1").arg(handle));
  // Registered before the window is shown, because WindowActivated ignores sub-windows that it
  // cannot find in this map.
  windows_[sub] = window;
  order_.push_back(window);
  // Closing a sub-window closes its inner widget as well, and that close event is how
  // WindowClosing learns of it.
  window->installEventFilter(this);
  connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
  // The start event first: the module knows the process before it is current.
  link_.OpenWindow(handle, process);
  sub->resize(area_->size() * 0.9);
  sub->show();
  area_->setActiveSubWindow(sub);
  // Qt may put off the activation signal, for example while the main window is not shown yet. The
  // direct call makes sure the change event is sent, and the handle check keeps it from being sent
  // twice.
  if (activeHandle_ != handle) WindowActivated(sub);
  UpdateActions();
  return window;
}

std::vector<ProcessWindow*> MainWindow::Windows() const { return order_; }

// Asks Qt first. While a dialog has the focus Qt may name no active sub-window, so the window last
// reported to the module is used instead; null means neither is found.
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
  if (window->Handle() != activeHandle_) {
    activeHandle_ = window->Handle();
    link_.ActivateWindow(window->Handle(), window->Process());
  }
  UpdateActions();
}

// Only observes: the close event is still passed on, so the widget closes as usual after the
// bookkeeping.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close)
    if (auto* window = dynamic_cast<ProcessWindow*>(watched)) WindowClosing(window);
  return QMainWindow::eventFilter(watched, event);
}

// Can be reached from the event filter and from CloseAll for the same window; the lookup in order_
// lets only the first call send a stop event. The process still exists at that point, since it is
// destroyed with the widget later.
void MainWindow::WindowClosing(ProcessWindow* window) {
  const auto it = std::find(order_.begin(), order_.end(), window);
  if (it == order_.end()) return;
  order_.erase(it);
  for (auto sub = windows_.begin(); sub != windows_.end(); ++sub)
    if (sub->second == window) {
      windows_.erase(sub);
      break;
    }
  // Cleared before UpdateActions, so that ActiveWindow cannot fall back to the window being
  // closed.
  if (activeHandle_ == window->Handle()) activeHandle_ = 0;
  link_.CloseWindow(window->Handle());
  UpdateActions();
}

void MainWindow::CloseWindow(ProcessWindow* window) {
  if (window == nullptr) return;
  for (const auto& [sub, w] : windows_)
    if (w == window) {
      sub->close();
      // Must leave the loop at once: close() runs WindowClosing, which erases this entry from
      // windows_ and invalidates the iterator.
      return;
    }
}

// Closes from the newest window to the oldest. Each pass must shorten order_, and the size check
// forces that even if a close has no effect, so the loop ends.
void MainWindow::CloseAll() {
  closing_ = true;
  while (!order_.empty()) {
    const std::size_t before = order_.size();
    CloseWindow(order_.back());
    if (order_.size() == before) WindowClosing(order_.back());  // a window that would not close
  }
  closing_ = false;
  // The windows go now, and their processes with them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindow::SetValueScale(int scale) {
  if (ProcessWindow* window = ActiveWindow()) window->SetValueScale(scale);
  UpdateActions();
}

void MainWindow::UpdateActions() {
  ProcessWindow* active = ActiveWindow();
  saveAction_->setEnabled(active != nullptr);
  closeAction_->setEnabled(active != nullptr);
  // setChecked does not emit triggered, so ticking the current scale here does not call
  // SetValueScale again.
  for (std::size_t s = 0; s < scaleActions_.size(); ++s) {
    scaleActions_[s]->setEnabled(active != nullptr);
    scaleActions_[s]->setChecked(active != nullptr && active->ValueScale() == static_cast<int>(s));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Done before the event is accepted, so the stop events go out while the main window is still
  // whole.
  CloseAll();
  event->accept();
}

void MainWindow::OpenFromDialog() {
  const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8("Открыть запись"), QString(),
                                                    RecordingFilters(), nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  // An empty path means the dialog was cancelled. The default scale of -1 keeps the recording's
  // own.
  if (!path.isEmpty()) OpenRecording(std::filesystem::path(path.toStdString()));
}

void MainWindow::SaveFromDialog() {
  ProcessWindow* window = ActiveWindow();
  if (window == nullptr) return;
  const std::filesystem::path current = window->Path();
  // For /data/run1.cfg the suggestion is /data/run1-evalon.json, so the source file is not the
  // default target.
  const QString suggested = QString::fromStdString(
      (current.parent_path() / (current.stem().string() + "-evalon.json")).string());
  QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("Сохранить запись"), suggested,
                                              RecordingFilters(), nullptr, QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return;
  // A typed name without an extension, such as "result", becomes "result.json".
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".json");
  try {
    window->SaveAs(std::filesystem::path(path.toStdString()));
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8("Не удалось сохранить запись %1:\n%2").arg(path, QString::fromStdString(e.what())));
  }
}

void MainWindow::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8("Ошибка"), text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("HostErrorBox"));
  // Blocks until the box is dismissed, so a failed OpenRecording returns null only after the user
  // has seen the reason.
  box.exec();
}

}  // namespace hostgui
