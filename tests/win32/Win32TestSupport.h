// Helpers of the tests that drive real windows under Wine: the modifiers a
// key message is sent with, where a cell or an item lies, the message
// boxes of the thread (read and answered from a CBT hook, as a UI-automation
// tool does), running code inside a modal loop, and the check that every
// window of a Win32 form shows its control's state.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/automation/Win32Automation.h"
#include "platform/Controls.h"
#include "platform/win32/Win32FormPeer.h"
#include "platform/win32/Win32Forms.h"
#include "platform/win32/WindowsApi.h"

namespace wintest {

// Holds the modifier keys down in the thread's keyboard state for its
// lifetime, as the system's input would (GetKeyState reads them).
class HeldModifiers {
 public:
  explicit HeldModifiers(unsigned modifiers);
  ~HeldModifiers();
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;

 private:
  BYTE saved_[256];
};

// The lParam of a key message: one repeat, the key's scan code, Alt held
// (bit 29), and for a release the previous state and the transition bits.
LPARAM KeyLParam(UINT vk, bool alt, bool up);

POINT Centre(HWND window);
// The window and the point (in its client area) of a grid's cell: the
// header for the header row, the list view for the others.
std::pair<HWND, POINT> CellPoint(HWND listView, const platform::StringGrid& grid, int col, int row);
// The middle of a list box's item.
POINT ItemPoint(HWND listBox, int index);

// Every message box the thread shows while this lives is read and answered
// with its default button, as a UI-automation tool does; any other dialog
// is cancelled.
class BoxAnswerer {
 public:
  BoxAnswerer();
  const std::vector<automation::MessageBoxText>& Boxes() const { return boxes_; }

 private:
  std::vector<automation::MessageBoxText> boxes_;
  automation::DialogWatch watch_;
};

// Runs action once, from the thread's message loop (whichever runs next:
// a form's modal loop, say). Exceptions must not leave action.
void WhenIdle(std::function<void()> action);

// Checks (with EXPECTs) that the windows of the control's view (of the
// menu item) show its state.
void ExpectShows(platform::win32::Win32FormPeer& peer, const platform::Control& control);
void ExpectShows(platform::win32::Win32FormPeer& peer, const platform::MenuItem& item);

}  // namespace wintest
