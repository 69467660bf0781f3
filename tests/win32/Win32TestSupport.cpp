/*
 * Reads the state of live Win32 windows back through window messages and compares it with the
 * platform controls that own them, and supplies the input pieces tests need to drive those
 * windows. The two ExpectShows overloads are the checking side: one picks the comparison by the
 * control's dynamic type and hands text boxes and grids to local helpers, the other reads a menu
 * item. The input side forges keyboard state and key parameters, finds points to click, and
 * answers dialogs. WhenIdle and its timer callback share one stored action, so the thread must
 * pump messages before that action runs.
 */
#include "tests/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Form.h"
#include "platform/win32/Win32Views.h"

namespace wintest {

using namespace platform;
using win32::Win32FormPeer;
using win32::Win32View;
using win32::WindowText;

namespace {

// A single slot: a second WhenIdle before the first action has run replaces that action.
std::function<void()>& IdleAction() {
  static std::function<void()> action;
  return action;
}

// The timer would repeat, so it is killed first; the slot is emptied before the call because
// action may itself pump messages or call WhenIdle again.
void CALLBACK RunIdleAction(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  std::function<void()> action = std::exchange(IdleAction(), nullptr);
  if (action) action();
}

std::string MenuString(HMENU menu, UINT item, UINT by) {
  char text[256] = {};
  GetMenuStringA(menu, item, text, sizeof text, by);
  return text;
}

// Where a menu holds the item that opens popup.
int PositionOf(HMENU menu, HMENU popup) {
  // GetSubMenu gives null for an item that opens nothing, so popup must not be null or the first
  // plain item would match.
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (GetSubMenu(menu, i) == popup) return i;
  return -1;
}

void ExpectShowsText(const TextControl& box, const Win32View& view) {
  HWND edit = view.Window();
  EXPECT_EQ(WindowText(edit), box.Text()) << box.Name();
  DWORD start = 0, end = 0;
  // The end is exclusive: a selection from 2 to 5 is checked as SelStart 2 and SelLength 3.
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(static_cast<int>(start), box.SelStart()) << box.Name();
  EXPECT_EQ(static_cast<int>(end - start), box.SelLength()) << box.Name();
  // A spin edit's view has a second window, the up-down control, whose position must agree with
  // the value as well as the text.
  if (const auto* spin = dynamic_cast<const SpinEdit*>(&box)) {
    EXPECT_EQ(SendMessageA(view.Windows().at(1), UDM_GETPOS32, 0, 0), spin->Value()) << box.Name();
  }
}

std::string ListViewText(HWND list, int item, int sub) {
  char text[256] = {};
  LVITEMA lv{};
  lv.iSubItem = sub;
  lv.pszText = text;
  lv.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  return text;
}

std::string HeaderText(HWND header, int col) {
  char text[256] = {};
  HDITEMA hd{};
  hd.mask = HDI_TEXT;
  hd.pszText = text;
  hd.cchTextMax = sizeof text;
  SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&hd));
  return text;
}

// At most one fixed row is shown as the list view's header; the remaining rows are its items. A
// grid of 4 rows with a header must therefore have 3 items, and grid row 2 is item 1.
void ExpectShowsGrid(const StringGrid& grid, HWND list) {
  const std::string& name = grid.Name();
  const int headerRows = grid.FixedRows() > 0 ? 1 : 0;
  EXPECT_EQ((GetWindowLongA(list, GWL_STYLE) & LVS_NOCOLUMNHEADER) == 0, headerRows > 0) << name;
  const auto items = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // A failed ASSERT returns from this helper, so the cell loops run only when the counts agree.
  ASSERT_EQ(items + headerRows, grid.RowCount()) << name;
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  ASSERT_EQ(static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)), grid.ColCount()) << name;
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col) {
      const std::string shown =
          row < headerRows ? HeaderText(header, col) : ListViewText(list, row - headerRows, col);
      EXPECT_EQ(shown, grid.Cell(col, row)) << name << " " << col << "," << row;
    }
  // The search starts before the first item and yields -1 when nothing is selected; with a header
  // that becomes row 0, the header row.
  const auto selected = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  EXPECT_EQ(selected + headerRows, grid.Row()) << name;
  EXPECT_EQ(static_cast<int>(SendMessageA(list, LVM_GETSELECTEDCOLUMN, 0, 0)), grid.Col()) << name;
}

}  // namespace

// Modifiers missing from the mask are forced up, not left as they were. The full table is saved
// first so that the destructor can put it back; nested holders must end in reverse order.
HeldModifiers::HeldModifiers(unsigned modifiers) {
  GetKeyboardState(saved_);
  BYTE state[256];
  std::copy(std::begin(saved_), std::end(saved_), std::begin(state));
  const auto hold = [&state](bool down, int key, int left) {
    // The high bit of a key's byte means it is down. The generic and the left-hand key change
    // together, so code asking for either sees the same answer.
    const BYTE value = down ? 0x80 : 0;
    state[key] = value;
    state[left] = value;
  };
  hold((modifiers & kShift) != 0, VK_SHIFT, VK_LSHIFT);
  hold((modifiers & kCtrl) != 0, VK_CONTROL, VK_LCONTROL);
  hold((modifiers & kAlt) != 0, VK_MENU, VK_LMENU);
  SetKeyboardState(state);
}

HeldModifiers::~HeldModifiers() { SetKeyboardState(saved_); }

// For Return, scan code 0x1C, a press gives 0x001C0001 and a release 0xC01C0001.
LPARAM KeyLParam(UINT vk, bool alt, bool up) {
  const UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  LPARAM l = 1 | static_cast<LPARAM>(scan << 16);
  if (alt) l |= 1 << 29;
  if (up) l |= static_cast<LPARAM>(0xC0000000u);
  return l;
}

POINT Centre(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return POINT{r.right / 2, r.bottom / 2};
}

// The point is relative to the returned window, so the mouse message must go to that window, not
// always to the list view.
std::pair<HWND, POINT> CellPoint(HWND listView, const StringGrid& grid, int col, int row) {
  const int headerRows = grid.FixedRows() > 0 ? 1 : 0;
  RECT r{};
  if (row < headerRows) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(listView, LVM_GETHEADER, 0, 0));
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&r));
    return {header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
  }
  // The rectangle is also the input here: top carries the column and left the part wanted. Column
  // 0's bounds span the whole row, so its label is asked for to keep the middle inside that
  // column.
  r.top = col;
  r.left = col == 0 ? LVIR_LABEL : LVIR_BOUNDS;
  SendMessageA(listView, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row - headerRows), reinterpret_cast<LPARAM>(&r));
  return {listView, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
}

POINT ItemPoint(HWND listBox, int index) {
  RECT r{};
  SendMessageA(listBox, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The text is read before the button is pressed, since the press closes the box. Cancelled dialogs
// leave no entry in boxes_. As watch_ is declared after boxes_, it is destroyed first, while the
// vector its callback fills still exists.
BoxAnswerer::BoxAnswerer()
    : watch_([this](HWND dialog) {
        if (automation::KindOfDialog(dialog) != automation::DialogKind::MessageBox) {
          automation::PressButton(dialog, IDCANCEL);
          return;
        }
        boxes_.push_back(automation::ReadMessageBox(dialog));
        automation::PressButton(dialog, automation::DefaultButton(dialog));
      }) {}

// The action is stored before the timer starts. With no window, the timer's messages reach the
// callback through whichever loop dispatches them on this thread.
void WhenIdle(std::function<void()> action) {
  IdleAction() = std::move(action);
  SetTimer(nullptr, 0, 0, RunIdleAction);
}

void ExpectShows(Win32FormPeer& peer, const Control& control) {
  const std::string& name = control.Name();
  Win32View* view = peer.ViewOf(control);
  ASSERT_NE(view, nullptr) << name;
  HWND window = view->Window();
  EXPECT_EQ(IsWindowEnabled(window) != FALSE, control.Enabled()) << name;
  // The style bit is the window's own; IsWindowVisible would also be false for a visible control
  // on a hidden form.
  EXPECT_EQ((GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0, control.Visible()) << name;
  // The hint the tooltip is given is the form's (its hint hook's) word.
  if (control.Kind() != ControlKind::Panel) {
    // Sends the form the request the tooltip would send, so the hint is checked without hovering.
    // The tool is identified by the handle of the view's focus window.
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = peer.Tooltip();
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(view->FocusWindow());
    info.hdr.code = TTN_GETDISPINFOA;
    SendMessageA(peer.Window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    const std::optional<std::string> hint = control.Owner().HintFor(const_cast<Control&>(control));
    EXPECT_EQ(std::string(info.lpszText != nullptr ? info.lpszText : ""), hint.value_or("")) << name;
  }
  if (const auto* label = dynamic_cast<const Label*>(&control)) {
    EXPECT_EQ(WindowText(window), label->Caption()) << name;
  } else if (const auto* box = dynamic_cast<const TextControl*>(&control)) {
    ExpectShowsText(*box, *view);
  } else if (const auto* grid = dynamic_cast<const StringGrid*>(&control)) {
    ExpectShowsGrid(*grid, window);
  } else if (const auto* list = dynamic_cast<const ListBox*>(&control)) {
    ASSERT_EQ(static_cast<int>(SendMessageA(window, LB_GETCOUNT, 0, 0)), list->Count()) << name;
    for (int i = 0; i < list->Count(); ++i) {
      char text[256] = {};
      SendMessageA(window, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      EXPECT_EQ(std::string(text), list->Item(i)) << name;
    }
    // A list box without a selection answers -1, which ItemIndex must then equal.
    EXPECT_EQ(static_cast<int>(SendMessageA(window, LB_GETCURSEL, 0, 0)), list->ItemIndex()) << name;
  } else if (const auto* radio = dynamic_cast<const RadioGroup*>(&control)) {
    EXPECT_EQ(WindowText(window), radio->Caption()) << name;
    for (std::size_t i = 0; i < radio->Items().size(); ++i) {
      // Window 0 is the group itself, so item 0's button is window 1.
      HWND button = view->Windows().at(i + 1);
      EXPECT_EQ(WindowText(button), radio->Items()[i]) << name;
      EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED, static_cast<int>(i) == radio->ItemIndex())
          << name << " item " << i;
    }
  } else if (const auto* swatch = dynamic_cast<const ColorSwatch*>(&control)) {
    EXPECT_EQ(WindowText(window), std::to_string(swatch->Color())) << name;
    // What it paints, while it is on the screen.
    if (IsWindowVisible(window)) {
      // Pixels can be read only from a window on the screen. GetPixel returns three colour bytes,
      // hence the mask on the control's value.
      HDC dc = GetDC(window);
      const POINT middle = Centre(window);
      EXPECT_EQ(GetPixel(dc, middle.x, middle.y), swatch->Color() & 0xFFFFFF) << name;
      ReleaseDC(window, dc);
    }
  } else if (const auto* button = dynamic_cast<const Button*>(&control)) {
    EXPECT_EQ(WindowText(window), button->Caption()) << name;
    // The low four bits hold the button type as one value, not as flags, so they are masked and
    // compared whole.
    EXPECT_EQ((GetWindowLongA(window, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON, button->IsDefault()) << name;
  }
}

// The text is compared with the view's MenuText, the enabled state with the item itself.
void ExpectShows(Win32FormPeer& peer, const MenuItem& item) {
  if (item.IsSeparator()) return;
  win32::Win32MenuItemView* view = peer.MenuViewOf(item);
  ASSERT_NE(view, nullptr) << item.Name();
  // An item that opens a menu is found by its position, the others by id.
  const UINT position = view->Popup() != nullptr ? static_cast<UINT>(PositionOf(view->Menu(), view->Popup()))
                                                 : view->Id();
  const UINT by = view->Popup() != nullptr ? MF_BYPOSITION : MF_BYCOMMAND;
  EXPECT_EQ(MenuString(view->Menu(), position, by), view->MenuText()) << item.Name();
  EXPECT_EQ((GetMenuState(view->Menu(), position, by) & MF_GRAYED) != 0, !item.Enabled()) << item.Name();
}

}  // namespace wintest
