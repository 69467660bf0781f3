// The batch mode's driver on Windows: the module shows its dialog as a real
// window of the Win32 back-end (Evalon.dll carries its own platform), and
// the script (BatchScript.h) plays it the way a UI-automation tool does, with
// window messages:
//
//   typing        WM_SETTEXT into the box (after a click into it, SetFocus);
//                 the caret by EM_SETSEL
//   buttons       BM_CLICK; the error choice's radio buttons too
//   menu items    WM_COMMAND with the item's id, found by its captions (the
//                 accept of the menu by the item that shows F9)
//   grid, list    the notifications the controls send when a person clicks
//                 and double-clicks a row or an item: NM_CLICK and NM_DBLCLK
//                 from the signal grid, LBN_SELCHANGE and LBN_DBLCLK from the
//                 function list, to their parents
//   --dump        read back with WM_GETTEXT, EM_GETSEL, BM_GETCHECK,
//                 UDM_GETPOS32 and the swatch's window text
//
// Controls are found by the names their windows carry (Win32Automation.h).
// Hooks on the thread see each form window shown and each dialog opened:
// the script plays a form from inside the form's own modal loop, and a form
// still open after it is closed as by its close box; message boxes are
// read, shown to the script and answered with their default button; the
// colour and file dialogs get what the running action prepared, or are
// cancelled. What a person cannot do with the dialog's controls (leave no
// item of the error choice chosen) is noted and left undone.
//
// One driver at a time, on the thread that runs the module. Nothing it does
// throws into the module or a window procedure.
#pragma once

#include <memory>

#include "host/automation/Win32Automation.h"
#include "host/batch/BatchScript.h"

namespace hostbatch {

class Win32BatchDriver {
 public:
  explicit Win32BatchDriver(BatchScript& script);
  ~Win32BatchDriver();
  Win32BatchDriver(const Win32BatchDriver&) = delete;
  Win32BatchDriver& operator=(const Win32BatchDriver&) = delete;

 private:
  static LRESULT CALLBACK FormShown(int code, WPARAM wParam, LPARAM lParam);
  static void CALLBACK PlayForm(HWND, UINT, UINT_PTR timer, DWORD);
  void Dialog(HWND dialog);

  BatchScript& script_;
  HHOOK formHook_ = nullptr;
  std::unique_ptr<automation::DialogWatch> dialogs_;
  HWND pendingForm_ = nullptr;
  int depth_ = 0;
};

}  // namespace hostbatch
