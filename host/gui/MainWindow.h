// MainWindow: the host's main window. Every open recording is a process in a
// window of its own inside a multiple-document area; opening, activating and
// closing these windows tell the module (through ModuleLink) with the start,
// change and stop events, in that order of life: a window's start event comes
// before its first change event, its stop event before the change event of
// the window that becomes active after it (or the change event with process
// 0 when none is left).
//
// The menu: the host's own commands (open, save, close, exit; the value scale
// of the active window; the window list) and the commands that plug-ins
// placed through the host shell object, rebuilt whenever its menu model
// changes. A placement names the host menu (Place1: 0 "Файл", 1 "Правка",
// 2 "Вид", 3 "Процесс", 4 "Окно", 5 "Сервис", 6 "Справка"; any other value
// "Сервис") and the index in it (Place2; 100 or past the end: at the end);
// position 6 of the shell's table places in "Сервис" at Place2. A menu with
// nothing in it is not shown. A command is enabled and disabled as the
// module says; choosing it calls its click procedure through the shell.
//
// Window handles are 32-bit numbers from 1 on, never reused while the host
// runs. Failures to read or write a recording are shown in a message box
// and change nothing else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include <QMainWindow>

#include "host/gui/ModuleLink.h"

class QAction;
class QActionGroup;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace hostgui {

class ProcessWindow;

// The host menus a placement can name, in menu-bar order.
inline constexpr int kHostMenuCount = 7;
inline constexpr int kServiceMenu = 5;

class MainWindow final : public QMainWindow {
 public:
  explicit MainWindow(ModuleLink& link, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens a recording in a new window (start event, then it becomes active).
  // scale -1 takes the recording's own value scale. Null when the file cannot
  // be read (the reason is shown, or returned in error when given).
  ProcessWindow* OpenRecording(const std::filesystem::path& path, int scale = -1,
                               std::string* error = nullptr);
  // Every open process window, in the order they were opened.
  std::vector<ProcessWindow*> Windows() const;
  ProcessWindow* ActiveWindow() const;
  void Activate(ProcessWindow* window);
  // Closes a window (stop event); all of them before the host ends.
  void CloseWindow(ProcessWindow* window);
  void CloseAll();
  // The value scale of the active window, as the View menu switches it.
  void SetValueScale(int scale);

  QMdiArea& Area() const { return *area_; }
  // The menu that a placement's Place1 names (built on demand).
  QMenu* HostMenu(int index) const;
  // The actions of the plug-ins' commands, in menu order.
  std::vector<QAction*> CommandActions() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildHostMenus();
  void RebuildCommands();
  void WindowActivated(QMdiSubWindow* sub);
  void WindowClosing(ProcessWindow* window);
  void UpdateActions();
  void OpenFromDialog();
  void SaveFromDialog();
  void ShowError(const QString& text);

  ModuleLink& link_;
  QMdiArea* area_;
  std::vector<QMenu*> menus_;               // by Place1
  std::vector<QAction*> hostActions_;       // per menu: where plug-in items follow
  std::vector<QAction*> commandActions_;
  std::map<QMdiSubWindow*, ProcessWindow*> windows_;
  std::vector<ProcessWindow*> order_;
  QActionGroup* scaleGroup_ = nullptr;
  std::vector<QAction*> scaleActions_;
  QAction* saveAction_ = nullptr;
  QAction* closeAction_ = nullptr;
  std::uint32_t nextHandle_ = 1;
  std::uint32_t activeHandle_ = 0;  // the window the module was last told of
  bool closing_ = false;
};

}  // namespace hostgui
