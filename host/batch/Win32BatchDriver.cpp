// The user's hands on the real Win32 dialog: window messages.
#include "host/batch/Win32BatchDriver.h"

#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "support/Text1251.h"

namespace hostbatch {
namespace {

using namespace dialogcontrols;
using support::operator""_w;

// The window class of the platform's forms on Windows.
constexpr const char* kFormClass = "EvalonForm";

// The hook and the timer callback are plain functions that carry no object, so they find the
// driver through this pointer. It holds one driver, so only one can be in use at a time.
Win32BatchDriver* activeDriver = nullptr;

using automation::ClassOf;
using automation::TextOf;

std::vector<HWND> ChildrenOf(HWND window) {
  std::vector<HWND> children;
  // Direct children only, in Z order from the top. ChooseItem and ReadState both use the position
  // in this list as the radio item's index, so a change of order would change what an index means.
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

// The up-down control of a spin edit's box.
HWND ArrowsOf(HWND edit) {
  for (HWND sibling : ChildrenOf(GetParent(edit)))
    if (ClassOf(sibling) == "msctls_updown32" &&
        reinterpret_cast<HWND>(SendMessageA(sibling, UDM_GETBUDDY, 0, 0)) == edit)
      return sibling;
  return nullptr;
}

// A notification as a control sends it to its parent.
template <class Notification>
void Notify(HWND control, Notification& n, UINT code) {
  // The header is filled as the control itself would fill it, so the parent's handler can tell the
  // sender by window or by id. SendMessageA returns only after the parent has handled it.
  n.hdr.hwndFrom = control;
  n.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  n.hdr.code = code;
  SendMessageA(GetParent(control), WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

void Command(HWND control, UINT code) {
  SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
               reinterpret_cast<LPARAM>(control));
}

// The menu items the actions choose, by the captions a person reads.
struct MenuPath {
  // The name used by the actions, from dialogcontrols; the other two fields lead to the same item
  // through the visible menu.
  const char* item;
  const char* menu;
  const char* caption;
};

class Win32Hands final : public DialogHands {
 public:
  explicit Win32Hands(HWND form) : form_(form) {}

  // A closed form may be destroyed or only hidden; either counts as closed and ends the playing.
  bool IsOpen() const override { return IsWindow(form_) && IsWindowVisible(form_); }

  bool SetText(std::string_view control, const std::string& text) override {
    HWND box = Find(control);
    const bool enabled = IsWindowEnabled(box) != FALSE;
    SetFocus(box);
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return enabled;
  }

  bool SetCaret(std::string_view control, int position) override {
    HWND box = Find(control);
    const bool enabled = IsWindowEnabled(box) != FALSE;
    SetFocus(box);
    // Equal start and end make an empty selection, which is the caret: 7 and 7 place it after the
    // seventh character.
    SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(position), static_cast<LPARAM>(position));
    return enabled;
  }

  bool Click(std::string_view control) override { return Press(Find(control)); }

  bool ChooseMenuItem(std::string_view item) override {
    static const MenuPath kItems[] = {
        {kSave, "Файл"_w, "Сохранить"_w},
        {kLoad, "Файл"_w, "Загрузить"_w},
        {kMenuAccept, "Файл"_w, "Принять"_w},
    };
    for (const MenuPath& path : kItems)
      if (item == path.item) return Choose(automation::FindMenuCommand(GetMenu(form_), {path.menu, path.caption}), item);
    throw MissingControl("no menu item " + std::string(item));
  }

  // Looks up the menu item that shows F9 and sends its command, so no keystroke has to pass
  // through a message loop, and a greyed item refuses it as it would a click.
  bool PressF9() override { return Choose(automation::FindMenuShortCut(GetMenu(form_), "F9"), "F9"); }

  bool ChooseItem(std::string_view radio, int index) override {
    const std::vector<HWND> buttons = ChildrenOf(Find(radio));
    if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
    return Press(buttons[static_cast<std::size_t>(index)]);
  }

  // No click leaves every radio button unchosen.
  bool ChooseNoItem(std::string_view radio) override {
    // Looked up only for the throw: a missing group is a script failure here too, not a mere
    // refusal.
    Find(radio);
    return false;
  }

  int Rows(std::string_view grid) override {
    HWND list = Find(grid);
    // A list view does not count its column header as an item. Adding it gives the numbering the
    // script expects: 4 signals under a header make 5 rows.
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) + HeaderRows(list);
  }

  bool PutRow(std::string_view grid, int row) override {
    HWND list = Find(grid);
    if (!IsWindowEnabled(list)) return false;
    SetFocus(list);
    NMITEMACTIVATE click{};
    // Back from script rows to list items: with a header shown, row 1 is item 0.
    click.iItem = row - HeaderRows(list);
    click.iSubItem = 0;
    // The parent gets the notifications directly, with no mouse input involved. The single click
    // comes first, as in a real double click.
    Notify(list, click, NM_CLICK);
    NMITEMACTIVATE twice = click;
    Notify(list, twice, NM_DBLCLK);
    return true;
  }

  std::vector<std::string> Items(std::string_view list) override {
    HWND box = Find(list);
    std::vector<std::string> items;
    // An error gives -1, so the loop does not run and the list comes back empty.
    const auto count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      const auto length = static_cast<int>(SendMessageA(box, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
      // LB_GETTEXT also writes a terminating zero, hence one byte more than the length: 3
      // characters need 4 bytes, and the resize below cuts the zero off again. A length of -1, the
      // error value, is treated as 0.
      std::string item(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
      SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
      item.resize(static_cast<std::size_t>(length > 0 ? length : 0));
      items.push_back(std::move(item));
    }
    return items;
  }

  bool PutItem(std::string_view list, int index) override {
    HWND box = Find(list);
    if (!IsWindowEnabled(box)) return false;
    SetFocus(box);
    // LB_SETCURSEL changes the selection without telling the parent, so the selection change is
    // sent by hand before the double click.
    SendMessageA(box, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    Command(box, LBN_SELCHANGE);
    Command(box, LBN_DBLCLK);
    return true;
  }

  DialogState ReadState() override {
    DialogState state;
    HWND memo = Find(kMemo);
    state.expr = TextOf(memo);
    DWORD start = 0, end = 0;
    // The positions are taken through the pointers because the return value has only 16 bits for
    // each. With text selected, the caret reported is the start of the selection.
    SendMessageA(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    state.caret = static_cast<int>(start);
    state.name = TextOf(Find(kLongName));
    HWND unit = Find(kUnit);
    state.unit = TextOf(unit);
    state.unitEnabled = IsWindowEnabled(unit) != FALSE;
    state.unitCaption = TextOf(Find(kUnitLabel));
    const std::string colour = TextOf(Find(kSwatch));
    // The swatch carries its colour as decimal window text. If it does not parse, from_chars
    // leaves the field at its initial 0.
    std::from_chars(colour.data(), colour.data() + colour.size(), state.color);
    // The number comes from the up-down control, not from the text in the box. Without such a
    // control the position stays 0.
    if (HWND arrows = ArrowsOf(Find(kPosition)))
      state.position = static_cast<int>(SendMessageA(arrows, UDM_GETPOS32, 0, 0));
    state.onError = -1;
    const std::vector<HWND> buttons = ChildrenOf(Find(kErrorChoice));
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (SendMessageA(buttons[i], BM_GETCHECK, 0, 0) == BST_CHECKED) state.onError = static_cast<int>(i);
    state.open = IsOpen();
    return state;
  }

 private:
  // Every lookup by control name goes through here, so a missing control throws MissingControl
  // instead of sending messages to a null window. PlayOpening turns that into the script's
  // failure.
  HWND Find(std::string_view name) const {
    HWND window = automation::FindNamed(form_, name);
    if (window == nullptr) throw MissingControl("no control " + std::string(name));
    return window;
  }

  static int HeaderRows(HWND list) { return (GetWindowLongA(list, GWL_STYLE) & LVS_NOCOLUMNHEADER) == 0 ? 1 : 0; }

  // A person clicks only what is enabled and shown.
  static bool Press(HWND button) {
    if (!IsWindowEnabled(button) || !IsWindowVisible(button)) return false;
    // BM_CLICK is sent, not posted: a click that opens a modal dialog returns only after that
    // dialog is gone. Play depends on this when it checks whether its prepared answer was taken.
    SendMessageA(button, BM_CLICK, 0, 0);
    return true;
  }

  bool Choose(UINT id, std::string_view what) {
    if (id == 0) throw MissingControl("no menu item " + std::string(what));
    // For an id the menu does not hold GetMenuState returns -1, in which the grey bit is set as
    // well, so that is refused too.
    if ((GetMenuState(GetMenu(form_), id, MF_BYCOMMAND) & MF_GRAYED) != 0) return false;
    SendMessageA(form_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return true;
  }

  HWND form_;
};

}  // namespace

// The hook is limited to the current thread, so the driver must be created on the thread that
// shows the forms. This kind of hook runs after the window procedure has handled the message.
Win32BatchDriver::Win32BatchDriver(BatchScript& script)
    : script_(script),
      formHook_(SetWindowsHookExA(WH_CALLWNDPROCRET, FormShown, nullptr, GetCurrentThreadId())),
      dialogs_(std::make_unique<automation::DialogWatch>([this](HWND dialog) { Dialog(dialog); })) {
  activeDriver = this;
}

Win32BatchDriver::~Win32BatchDriver() {
  // Cleared first, so that a timer callback still waiting finds no driver and does nothing.
  activeDriver = nullptr;
  if (formHook_ != nullptr) UnhookWindowsHookEx(formHook_);
}

// A form window shown: played from its own modal loop, once it runs.
LRESULT CALLBACK Win32BatchDriver::FormShown(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  // The message is looked at only for HC_ACTION. Of the windows being shown, those with a parent
  // or of another class are passed over.
  if (code == HC_ACTION && activeDriver != nullptr && sent->message == WM_SHOWWINDOW && sent->wParam != 0 &&
      GetParent(sent->hwnd) == nullptr && ClassOf(sent->hwnd) == kFormClass) {
    activeDriver->pendingForm_ = sent->hwnd;
    // A timer without a window fires from whichever message loop runs next on this thread. Playing
    // at once would block the call that is still showing the form.
    SetTimer(nullptr, 0, 0, PlayForm);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK Win32BatchDriver::PlayForm(HWND, UINT, UINT_PTR timer, DWORD) {
  // The timer would repeat, and the actions run message loops of their own that could fire it
  // again in the middle of the playing.
  KillTimer(nullptr, timer);
  Win32BatchDriver* self = activeDriver;
  if (self == nullptr || self->pendingForm_ == nullptr) return;
  // Emptied before the playing starts, so a form opened by one of the actions can leave its own
  // handle here.
  const HWND form = std::exchange(self->pendingForm_, nullptr);
  // The outer form's callback is still on the stack when an action opens another form, so the
  // inner one sees a depth of 2 and gets no actions.
  ++self->depth_;
  try {
    Win32Hands hands(form);
    self->script_.PlayOpening(hands, self->depth_ > 1);
    // A form still open after the actions is closed as by its close box.
    if (hands.IsOpen()) PostMessageA(form, WM_CLOSE, 0, 0);
  } catch (...) {
    // The script keeps what went wrong; nothing goes back into the module.
  }
  --self->depth_;
}

// Each branch that deals with a dialog returns; whatever leaves the switch by a break or a throw
// is cancelled at the end, so that the modal loop does not wait for a person.
void Win32BatchDriver::Dialog(HWND dialog) {
  try {
    switch (automation::KindOfDialog(dialog)) {
      case automation::DialogKind::MessageBox: {
        // The text is read before the button is pressed, because pressing it closes the box.
        const automation::MessageBoxText box = automation::ReadMessageBox(dialog);
        automation::PressButton(dialog, automation::DefaultButton(dialog));
        // A box of the system's own dialog (a file name it cannot take) is
        // no box of the module's: that dialog is given up.
        HWND owner = GetWindow(dialog, GW_OWNER);
        // An owner that is a colour or file dialog means that the system rejected the prepared
        // answer. The reason goes to the notes, not to the printed messages, and does not count as
        // an error shown.
        if (owner != nullptr && automation::KindOfDialog(owner) != automation::DialogKind::Other &&
            automation::KindOfDialog(owner) != automation::DialogKind::MessageBox) {
          script_.Refused(box.text);
          automation::PressButton(owner, IDCANCEL);
          return;
        }
        script_.BoxShown(platform::headless::MessageBoxRequest{box.caption, box.text, 0, box.icon});
        return;
      }
      case automation::DialogKind::Colour:
        // The first colour dialog of an action gets the prepared colour; with the slot empty the
        // branch breaks out and the dialog is cancelled.
        if (const std::optional<std::uint32_t> colour = script_.TakeColour()) {
          automation::ChooseColour(dialog, *colour);
          return;
        }
        break;
      case automation::DialogKind::File:
        if (const std::optional<std::string> path = script_.TakeFile()) {
          automation::ChooseFile(dialog, *path);
          return;
        }
        break;
      case automation::DialogKind::Other:
        break;
    }
  } catch (...) {
    // Cancelled below, as nothing else can answer it.
  }
  automation::PressButton(dialog, IDCANCEL);
}

}  // namespace hostbatch
