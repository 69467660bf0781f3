// UI automation on Windows: what a UI-automation tool does with the windows
// of a program, done from the thread that owns them (the host stand-in runs
// the module's dialog on its own thread, and the tests run the platform's).
//
// - Controls are found by the name a window of theirs carries in the window
//   property "EvalonName" (a global atom), menu commands by the captions of
//   the menu bar's menus and items (accelerator marks and short-cut texts
//   aside).
// - Dialogs (window class #32770: message boxes, the colour dialog, the file
//   dialogs) are met by a hook on the thread's window procedures: once a
//   dialog has set itself up (WM_INITDIALOG returned), the watcher is told
//   of it from the dialog's own message loop, where it may read it and
//   answer it as a person would: a message box by its button, the colour
//   dialog by its red, green and blue boxes, a file dialog by its file name
//   box, each followed by the OK button.
//
// Texts are Windows-1251 (the ANSI functions); nothing here throws but
// std::bad_alloc.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/win32/WindowsApi.h"

namespace automation {

// A message box as it is shown.
struct MessageBoxText {
  std::string caption;
  std::string text;
  platform::MessageIcon icon = platform::MessageIcon::None;
};

// A window's class name, and its text (WM_GETTEXT).
std::string ClassOf(HWND window);
std::string TextOf(HWND window);

// What kind of standard dialog a #32770 window is.
enum class DialogKind { MessageBox, Colour, File, Other };
DialogKind KindOfDialog(HWND dialog);

MessageBoxText ReadMessageBox(HWND box);
// The id of a dialog's default button (IDOK when it names none).
int DefaultButton(HWND dialog);
// Presses a dialog's button by its id, through the dialog's queue.
void PressButton(HWND dialog, int id);
// The colour dialog: types the colour (red in the lowest byte) into its
// red, green and blue boxes and presses OK.
void ChooseColour(HWND dialog, std::uint32_t rgb);
// A file dialog: types the path into its file name box (forward slashes
// as the system's backslashes) and presses OK.
void ChooseFile(HWND dialog, const std::string& path);

// Tells onDialog of every dialog window (not a dialog inside another) the
// thread opens while it lives (see the header comment). Watchers nest: the newest one is told.
class DialogWatch {
 public:
  explicit DialogWatch(std::function<void(HWND dialog)> onDialog);
  ~DialogWatch();
  DialogWatch(const DialogWatch&) = delete;
  DialogWatch& operator=(const DialogWatch&) = delete;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  static void CALLBACK Deliver(HWND, UINT, UINT_PTR timer, DWORD);

  std::function<void(HWND)> onDialog_;
  HHOOK hook_;
  DialogWatch* previous_;
};

// The window of window (or window itself) named name; null when none is.
HWND FindNamed(HWND window, std::string_view name);
// The command id of the menu bar's item reached through the captions (the
// menu's, then the item's, ...), compared without accelerator marks and
// short-cut text; 0 when there is none.
UINT FindMenuCommand(HMENU bar, std::initializer_list<std::string_view> captions);
// The command id of the menu bar's item that shows the short-cut ("F9"),
// wherever it is in the menus; 0 when there is none.
UINT FindMenuShortCut(HMENU bar, std::string_view shortCut);
// The thread's visible top-level window of that class; null when none is.
HWND FindThreadWindow(const char* windowClass);

}  // namespace automation
