// Headless forms: building the in-memory controls, the driver-played modal
// loop, keyboard routing, the common dialogs and the fixed font metric.
#include "platform/headless/HeadlessForms.h"

#include <algorithm>
#include <array>

#include "platform/Form.h"
#include "platform/headless/HeadlessBackend.h"

namespace platform::headless {

namespace {

// Widths of the printable ASCII characters 32..126 (see CharWidth).
constexpr std::array<unsigned char, 95> kAsciiWidths = {
    3, 3, 4, 6, 6, 8, 7, 2, 3, 3, 4, 6, 3, 3, 3, 3,   // blank ! " # $ % & ' ( ) * + , - . /
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6,                     // 0..9
    3, 3, 6, 6, 6, 6, 11,                             // : ; < = > ? @
    7, 7, 8, 8, 7, 6, 8, 8, 2, 5, 7, 6, 8,            // A..M
    8, 8, 7, 8, 8, 7, 6, 8, 7, 10, 7, 7, 6,           // N..Z
    3, 3, 3, 5, 6, 3,                                 // [ \ ] ^ _ `
    6, 6, 5, 6, 6, 3, 6, 6, 2, 2, 5, 2, 8,            // a..m
    6, 6, 6, 6, 3, 5, 3, 6, 5, 8, 5, 5, 5,            // n..z
    3, 2, 3, 6,                                       // { | } ~
};

// Cyrillic letters of 1251 wider or narrower than their case's usual width.
int CyrillicWidth(unsigned char c) {
  // These exceptions must be matched before the range tests below, since most of them also lie in
  // a range: 0xC3 gives 6 here but would give 7 as a capital. Codes not listed, signs as well as
  // small letters, end at 6.
  switch (c) {
    case 0xC3: return 6;   // Г
    case 0xC4: case 0xCC: case 0xD4: return 8;  // Д М Ф
    case 0xC6: case 0xD8: case 0xDE: return 10;  // Ж Ш Ю
    case 0xD9: return 11;  // Щ
    case 0xDB: return 9;   // Ы
    case 0xE3: case 0xFC: return 5;  // г ь
    case 0xE6: case 0xF8: case 0xFE: return 8;  // ж ш ю
    case 0xF9: return 9;   // щ
    case 0xEC: case 0xFB: return 7;  // м ы
    default: break;
  }
  if (c >= 0xC0 && c <= 0xDF) return 7;
  // This capital lies outside 0xC0..0xDF, so the range test above misses it. Its small form 0xB8
  // takes the final 6.
  if (c == 0xA8) return 7;  // Ё
  return 6;
}

// Upper case of a 1251 letter, for accelerators (ASCII, А..Я, Ё).
unsigned char UpperAccelerator(char c) {
  // Plain char may be signed, and then a Cyrillic letter would be negative and fail the
  // comparisons with 0xE0 and 0xB8.
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<unsigned char>(u - 0x20);
  // The small letters 0xE0..0xFF sit 0x20 above their capitals, as in ASCII: 0xE6 becomes 0xC6.
  // The pair 0xB8/0xA8 is only 0x10 apart and needs its own line.
  if (u >= 0xE0) return static_cast<unsigned char>(u - 0x20);
  if (u == 0xB8) return 0xA8;
  return u;
}

// A kind that matches no case ends in the throw, so the result is never null. The key routing
// relies on that when it dereferences the entries of controls_ unchecked.
std::unique_ptr<Control> MakeControl(Form& form, const ControlDescription& d) {
  switch (d.Kind()) {
    case ControlKind::Panel: return std::make_unique<HeadlessPanel>(form, d);
    case ControlKind::Label: return std::make_unique<HeadlessLabel>(form, d);
    case ControlKind::Memo: return std::make_unique<HeadlessMemo>(form, d);
    case ControlKind::Edit: return std::make_unique<HeadlessEdit>(form, d);
    case ControlKind::StringGrid: return std::make_unique<HeadlessStringGrid>(form, d);
    case ControlKind::ListBox: return std::make_unique<HeadlessListBox>(form, d);
    case ControlKind::SpinEdit: return std::make_unique<HeadlessSpinEdit>(form, d);
    case ControlKind::RadioGroup: return std::make_unique<HeadlessRadioGroup>(form, d);
    case ControlKind::ColorSwatch: return std::make_unique<HeadlessColorSwatch>(form, d);
    case ControlKind::Button: return std::make_unique<HeadlessButton>(form, d);
  }
  throw FormError("control " + d.name + " is of an unknown kind");
}

// Flattens the tree depth first, each parent before its children: a panel holding A and B,
// followed by C, gives panel, A, B, C. This order settles ties in MoveTab and decides which
// control PressAccelerator finds first.
void BuildControls(Form& form, const std::vector<ControlDescription>& descriptions,
                   std::vector<std::unique_ptr<Control>>& out) {
  for (const auto& d : descriptions) {
    out.push_back(MakeControl(form, d));
    BuildControls(form, d.children, out);
  }
}

// Flattens submenus in the same way, so RunShortCut reaches nested items with one plain loop.
void BuildMenu(Form& form, const std::vector<MenuItemDescription>& descriptions,
               std::vector<std::unique_ptr<MenuItem>>& out) {
  for (const auto& d : descriptions) {
    out.push_back(std::make_unique<HeadlessMenuItem>(form, d));
    BuildMenu(form, d.items, out);
  }
}

// Calls f with the control as the headless text box it is, if it is one.
template <class F>
bool WithTextBox(Control& control, F&& f) {
  // The generic f is compiled once for each of these three classes, so a method called on the box
  // in EditKey must exist in all of them. False for other controls reads as "the key did nothing".
  if (auto* memo = dynamic_cast<HeadlessMemo*>(&control)) return f(*memo);
  if (auto* edit = dynamic_cast<HeadlessEdit*>(&control)) return f(*edit);
  if (auto* spin = dynamic_cast<HeadlessSpinEdit*>(&control)) return f(*spin);
  return false;
}

// The character a letter or digit key types.
char TypedChar(Key key, unsigned modifiers) {
  // Relies on letter and digit keys having their ASCII codes. Key 'A' (65) gives 'a' (97) without
  // Shift and 'A' with it; digits ignore Shift, so Shift+1 still types 1. Other keys give '\0',
  // which callers test for.
  const auto code = static_cast<std::uint16_t>(key);
  if (code >= 'A' && code <= 'Z')
    return static_cast<char>((modifiers & kShift) ? code : code + ('a' - 'A'));
  if (code >= '0' && code <= '9') return static_cast<char>(code);
  return '\0';
}

}  // namespace

int CharWidth(unsigned char c) {
  // Codes below 32 would index before the table and 127 just past its end, as the last entry, for
  // 126, has index 94. 'A' (65) reads entry 33, which is 7.
  if (c < 32 || c == 127) return 0;
  if (c < 127) return kAsciiWidths[c - 32];
  return CyrillicWidth(c);
}

int TextWidth(std::string_view text) {
  int width = 0;
  // Widths are simply added, without kerning: "A1" is 7 + 6 = 13. A line break adds 0, so several
  // lines measure as if joined into one.
  for (const char c : text) width += CharWidth(static_cast<unsigned char>(c));
  return width;
}

HeadlessForm::HeadlessForm(HeadlessBackend& backend, Form& form)
    : backend_(backend), form_(form), caption_(form.Description().caption) {
  BuildControls(form, form.Description().controls, controls_);
  BuildMenu(form, form.Description().mainMenu.menus, menuItems_);
}

HeadlessForm::~HeadlessForm() = default;

// The pointers are borrowed: controls_ keeps ownership, and they are valid only while this peer
// lives.
std::vector<Control*> HeadlessForm::Controls() {
  std::vector<Control*> out;
  for (auto& control : controls_) out.push_back(control.get());
  return out;
}

std::vector<MenuItem*> HeadlessForm::MenuItems() {
  std::vector<MenuItem*> out;
  for (auto& item : menuItems_) out.push_back(item.get());
  return out;
}

void HeadlessForm::RunModal() {
  // The cast holds only while the back-end's form layer is a HeadlessForms, whose private modal_
  // is open to this class as a friend.
  auto& forms = static_cast<HeadlessForms&>(backend_.Forms());
  forms.modal_.push_back(&form_);
  try {
    // The whole modal session happens inside this call. A form shown from within it pushes and
    // pops its own entry before returning, so the pop_back below removes this form and not
    // another.
    backend_.Driver().OnModalForm(form_);
  } catch (...) {
    // Popped before CancelModal, so ModalForms no longer lists the form while it is being
    // cancelled. The normal path below keeps the same order.
    forms.modal_.pop_back();
    form_.CancelModal();
    throw;
  }
  forms.modal_.pop_back();
  // The driver is done: a form still open is closed as by its close box.
  if (form_.Showing()) form_.CancelModal();
}

bool HeadlessForm::RunShortCut(Key key, unsigned modifiers) {
  const ShortCut pressed{key, modifiers};
  // The first item with this short-cut decides, even if it is disabled and a later one with the
  // same keys is enabled. Separators are passed over. When the click itself returns false,
  // PressKey also goes on routing the key.
  for (auto& item : menuItems_) {
    auto& headless = static_cast<HeadlessMenuItem&>(*item);
    if (!headless.IsSeparator() && headless.ShortCut() == pressed) {
      // A disabled item swallows nothing: the key goes on as if unbound.
      if (!headless.Enabled()) return false;
      return headless.UserClick();
    }
  }
  return false;
}

bool HeadlessForm::PressEnter(Control* focused, unsigned modifiers) {
  // A null focus fails both casts and goes on to the default button, as does a memo that refuses
  // the key.
  if (auto* memo = dynamic_cast<HeadlessMemo*>(focused)) {
    if (memo->UserEnter((modifiers & kCtrl) != 0)) return true;
  }
  // A focused button has the last word: if its click returns false, the default button is not
  // tried.
  if (auto* button = dynamic_cast<HeadlessButton*>(focused)) return button->UserClick();
  if (Button* byDefault = form_.DefaultButton())
    return static_cast<HeadlessButton&>(*byDefault).UserClick();
  return false;
}

bool HeadlessForm::MoveTab(bool backwards) {
  std::vector<Control*> order;
  // The list is rebuilt on every call, so it follows the current answers of CanFocus.
  for (auto& control : controls_)
    if (control->CanFocus()) order.push_back(control.get());
  if (order.empty()) return false;
  // Sorts the flat list of the whole form, not panel by panel. Tab orders 2, -1, 0 become 0, 2,
  // -1. The sort must be stable, because equal or negative orders compare as equivalent and are to
  // stay in build order.
  std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) {
    const int ta = a->Description().tabOrder, tb = b->Description().tabOrder;
    // Controls with a tab order come first, by it; the others keep their place.
    if ((ta < 0) != (tb < 0)) return ta >= 0;
    return ta >= 0 && ta < tb;
  });
  const auto at = std::find(order.begin(), order.end(), form_.ActiveControl());
  std::size_t next = 0;
  // If the active control is null or cannot take the focus, it is not in the list; Tab then starts
  // at the first control and Shift+Tab at the last.
  if (at != order.end()) {
    const auto index = static_cast<std::size_t>(at - order.begin());
    // The size is added before subtracting so that the unsigned index cannot wrap below zero: back
    // from 0 of 3 gives (0 + 3 - 1) % 3 = 2. A lone control gets the focus again, and the key
    // still counts as handled.
    next = backwards ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
  } else if (backwards) {
    next = order.size() - 1;
  }
  form_.FocusControl(*order[next]);
  return true;
}

bool HeadlessForm::EditKey(Control& focused, Key key, unsigned modifiers) {
  const bool shift = (modifiers & kShift) != 0;
  const int step = key == Key::Up ? -1 : key == Key::Down ? 1 : 0;
  if (step != 0) {
    if (auto* grid = dynamic_cast<HeadlessStringGrid*>(&focused)) return grid->UserMoveRow(step);
    if (auto* list = dynamic_cast<HeadlessListBox*>(&focused)) return list->UserMove(step);
    // The step counts downwards through rows, so Up is -1; the spin box gets the opposite sign, Up
    // as +1.
    if (auto* spin = dynamic_cast<HeadlessSpinEdit*>(&focused)) return spin->UserStep(-step);
    if (auto* radio = dynamic_cast<HeadlessRadioGroup*>(&focused)) {
      // With nothing selected, either arrow picks the first button; otherwise the neighbour is
      // asked for.
      const int index = radio->ItemIndex() < 0 ? 0 : radio->ItemIndex() + step;
      return radio->UserSelect(index);
    }
    // Up and Down end here for the remaining controls, so in a memo or edit they do nothing.
    return false;
  }
  return WithTextBox(focused, [&](auto& box) {
    switch (key) {
      case Key::Backspace: return box.UserBackspace();
      case Key::Delete: return box.UserDelete();
      case Key::Left:
      case Key::Right:
      case Key::Home:
      case Key::End:
        return box.UserMoveCaret(key, shift);
      default: break;
    }
    // Only typing is barred by Ctrl or Alt; the editing keys above work whatever modifiers are
    // held.
    if ((modifiers & (kCtrl | kAlt)) != 0) return false;
    if (key == Key::Space) return box.UserType(" ");
    const char typed = TypedChar(key, modifiers);
    // The view needs its explicit length 1, as a single char has no terminator, and it points at a
    // local that is gone after this call.
    return typed != '\0' && box.UserType(std::string_view(&typed, 1));
  });
}

bool HeadlessForm::PressKey(Key key, unsigned modifiers) {
  // Short-cuts come before the focused control, so a key bound to an enabled menu item does not
  // reach a text box once the click succeeds.
  if (RunShortCut(key, modifiers)) return true;
  Control* focused = form_.ActiveControl();
  switch (key) {
    case Key::Enter:
      return PressEnter(focused, modifiers);
    case Key::Escape:
      if (Button* cancel = form_.CancelButton())
        return static_cast<HeadlessButton&>(*cancel).UserClick();
      return false;
    case Key::Tab:
      // Only Ctrl is tested, so Shift+Tab also types a tab in such a memo, and Ctrl+Tab is the way
      // out of it. The settings are read only after the cast has shown that the control is a memo.
      if (auto* memo = dynamic_cast<HeadlessMemo*>(focused);
          memo && std::get<MemoSettings>(memo->Description().settings).wantTabs &&
          (modifiers & kCtrl) == 0)
        return memo->UserType("\t");
      return MoveTab((modifiers & kShift) != 0);
    // When no button is focused, the blank goes on to EditKey, which types it into a text box.
    case Key::Space:
      if (auto* button = dynamic_cast<HeadlessButton*>(focused)) return button->UserClick();
      break;
    default:
      break;
  }
  // Ctrl+Alt is left out and goes on to EditKey. Alt with a letter or digit stops here even if no
  // caption matches, while Alt with an editing key still reaches the text box.
  if ((modifiers & kAlt) != 0 && (modifiers & kCtrl) == 0) {
    const char typed = TypedChar(key, kNoModifier);
    if (typed != '\0') return PressAccelerator(typed);
  }
  return focused != nullptr && EditKey(*focused, key, modifiers);
}

bool HeadlessForm::PressAccelerator(char character) {
  const unsigned char wanted = UpperAccelerator(character);
  for (auto& control : controls_) {
    // A hidden or disabled control does not use up its letter: a later control with the same
    // accelerator can still answer.
    if (!control->Visible() || !control->Enabled()) continue;
    if (auto* label = dynamic_cast<HeadlessLabel*>(control.get())) {
      if (UpperAccelerator(AcceleratorOf(label->Caption())) != wanted) continue;
      Control* target = label->FocusControl();
      // A label without a usable target is passed over and the search goes on, whereas a matching
      // button ends it whatever its click returns.
      if (target == nullptr || !target->CanFocus()) continue;
      form_.FocusControl(*target);
      return true;
    }
    if (auto* button = dynamic_cast<HeadlessButton*>(control.get())) {
      if (UpperAccelerator(AcceleratorOf(button->Caption())) != wanted) continue;
      return button->UserClick();
    }
  }
  return false;
}

HeadlessForms::HeadlessForms(HeadlessBackend& backend) : backend_(backend) {}

HeadlessForms::~HeadlessForms() = default;

std::unique_ptr<FormPeer> HeadlessForms::CreatePeer(Form& form) {
  return std::make_unique<HeadlessForm>(backend_, form);
}

bool HeadlessForms::ExecuteColorDialog(Form* owner, Rgb& colour) {
  static_cast<void>(owner);
  DialogRecord record;
  record.color = true;
  record.startColor = colour;
  // The driver works on a copy, so the caller's colour changes only on confirmation. The record is
  // stored after the answer; if the driver throws, nothing is recorded.
  Rgb chosen = colour;
  record.confirmed = backend_.Driver().AnswerColorDialog(chosen);
  if (record.confirmed) {
    record.chosenColor = chosen;
    colour = chosen;
  }
  dialogs_.push_back(record);
  return record.confirmed;
}

bool HeadlessForms::ExecuteFileDialog(Form* owner, const FileDialogRequest& request,
                                      std::string& path) {
  static_cast<void>(owner);
  DialogRecord record;
  record.request = request;
  // The copy starts as the caller's path, so the driver sees the proposed name. On cancel, path
  // keeps its value and chosenPath stays empty.
  std::string chosen = path;
  record.confirmed = backend_.Driver().AnswerFileDialog(request, chosen);
  if (record.confirmed) {
    record.chosenPath = chosen;
    path = chosen;
  }
  dialogs_.push_back(record);
  return record.confirmed;
}

HeadlessForm& HeadlessForms::PeerOf(Form& form) {
  // The pointer form of the cast yields null for a peer of another back-end, which becomes a
  // FormError naming the form.
  auto* peer = dynamic_cast<HeadlessForm*>(&form.Peer());
  if (peer == nullptr) throw FormError("form " + form.Name() + " is not a headless form");
  return *peer;
}

}  // namespace platform::headless
