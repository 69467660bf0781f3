// MainWindow: the host's main window. Every open recording is a process in a
// window of its own inside a multiple-document area; opening, activating and
// closing these windows tell the module (through ModuleLink) with the start,
// change and stop events, in that order of life: a window's start event comes
// before its first change event, its stop event before the change event of
// the window that becomes active after it (or the change event with process
// 0 when none is left).
//
// The menu: the host's own commands (open, recent files, save, export
// picture or PDF, print, close, exit; the view: zoom, fit, the trigger, Y
// autoscale, cursors, value scale; the window list; help: contents (F1, the
// help file beside the program) and about) and the commands that plug-ins placed through the
// host shell object, rebuilt whenever its menu model changes. A placement
// names the host menu (Place1: 0 "Файл", 1 "Правка", 2 "Вид", 3 "Процесс",
// 4 "Окно", 5 "Сервис", 6 "Справка"; any other value "Сервис") and the index
// in it (Place2; 100 or past the end: at the end); position 6 of the shell's
// table places in "Сервис" at Place2. A menu with nothing in it is not shown.
// A command is enabled and disabled as the module says; choosing it calls its
// click procedure through the shell, and while the module computes (its busy
// cursor is up) the status bar says so.
//
// The main window opens at the screen's work area; new windows open in a
// cascade that stays inside the visible area, and each takes the plot view
// its recording was last left in (ViewMemory.h). A window's plot takes
// signals dragged from the other windows' lists (SignalPlot::findSignal). Files
// dropped on the window open as recordings; the last opened ones are in
// "Последние записи" (kept in the user's settings, QSettings "evalon"/
// "evalon-host"). Closing a window, or quitting, with computed signals not
// saved asks first (a box with the object name "UnsavedSignalsQuestion":
// save, discard, cancel). Long opens show a progress bar (RecordingLoader).
//
// Window handles are 32-bit numbers from 1 on, never reused while the host
// runs. Failures to read or write a recording are shown in a message box
// (a reading error in Russian, ReadingErrorText.h) and change nothing else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include <QMainWindow>
#include <QStringList>

#include "host/gui/ModuleLink.h"
#include "host/gui/RecordingLoader.h"

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;

namespace hostgui {

class ProcessWindow;

// The host menus a placement can name, in menu-bar order.
inline constexpr int kHostMenuCount = 7;
inline constexpr int kViewMenu = 2;
inline constexpr int kWindowMenu = 4;
inline constexpr int kServiceMenu = 5;
inline constexpr int kRecentFiles = 8;

class MainWindow final : public QMainWindow {
 public:
  explicit MainWindow(ModuleLink& link, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens a recording in a new window (start event, then it becomes active).
  // scale -1 takes the recording's own value scale. Null when the file cannot
  // be read (the reason is shown, or returned in error when given) or the
  // user cancelled a long open (error stays empty).
  ProcessWindow* OpenRecording(const std::filesystem::path& path, int scale = -1,
                               std::string* error = nullptr);
  // Every open process window, in the order they were opened.
  std::vector<ProcessWindow*> Windows() const;
  ProcessWindow* ActiveWindow() const;
  void Activate(ProcessWindow* window);
  // Closes a window (stop event), asking first when it holds unsaved
  // computed signals; false when it stays open.
  bool CloseWindow(ProcessWindow* window);
  // Closes every window without asking (before the host ends).
  void CloseAll();
  // Asks about the windows with unsaved computed signals, saves them if the
  // user wants; false when the user cancels (or a save fails).
  bool ConfirmDiscard(const std::vector<ProcessWindow*>& windows);
  // The value scale of the active window, as the View menu switches it.
  void SetValueScale(int scale);
  // Writes the active window's plot as a picture (PNG or SVG by suffix), or
  // its page (header, plot, readout) as PDF.
  bool ExportPicture(const QString& path);

  QMdiArea& Area() const { return *area_; }
  // The menu that a placement's Place1 names (built on demand).
  QMenu* HostMenu(int index) const;
  // The actions of the plug-ins' commands, in menu order.
  std::vector<QAction*> CommandActions() const;
  // The host's own action with that object name (null if none).
  QAction* HostAction(const QString& objectName) const;
  QStringList RecentFiles() const { return recent_; }
  RecordingLoader& Loader() { return loader_; }
  // The permanent text of the status bar.
  QString StatusText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildHostMenus();
  void BuildViewMenu(QMenu* view);
  void RebuildCommands();
  void RebuildWindowMenu();
  void RebuildRecentMenu();
  void RememberRecent(const std::filesystem::path& path);
  void RunCommand(std::uint32_t id);
  void WindowActivated(QMdiSubWindow* sub);
  void WindowClosing(ProcessWindow* window);
  void UpdateActions();
  void UpdateStatus();
  void OpenFromDialog();
  bool SaveFromDialog(ProcessWindow* window);
  void ExportFromDialog();
  void PrintFromDialog();
  void ShowError(const QString& text);
  QPoint CascadePosition(const QSize& size) const;

  ModuleLink& link_;
  QMdiArea* area_;
  RecordingLoader loader_;
  std::vector<QMenu*> menus_;               // by Place1
  std::vector<QAction*> hostActions_;       // per menu: where plug-in items follow
  std::vector<QAction*> commandActions_;
  std::map<QMdiSubWindow*, ProcessWindow*> windows_;
  std::vector<ProcessWindow*> order_;
  QActionGroup* scaleGroup_ = nullptr;
  std::vector<QAction*> scaleActions_;
  std::vector<QAction*> windowActions_;     // need an active window
  QAction* autoscaleAction_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer* busyWatch_ = nullptr;
  QString runningCommand_;
  QStringList recent_;
  std::uint32_t nextHandle_ = 1;
  std::uint32_t activeHandle_ = 0;  // the window the module was last told of
  bool closing_ = false;            // closing without asking
};

}  // namespace hostgui
