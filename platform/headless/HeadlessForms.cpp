// Headless forms: the driver-played modal loop, the keys as a toolkit's
// controls take them, the common dialogs and the fixed font metric.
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

// Calls f with the control as the text box it is, if it is one.
template <class F>
bool WithTextBox(Control& control, F&& f) {
  if (auto* box = dynamic_cast<TextControl*>(&control)) return f(*box);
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
    : backend_(backend), form_(form), caption_(form.Description().caption) {}

HeadlessForm::~HeadlessForm() = default;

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

bool HeadlessForm::EditKey(Control& focused, Key key, unsigned modifiers) {
  const bool shift = (modifiers & kShift) != 0;
  if (auto* grid = dynamic_cast<StringGrid*>(&focused)) return grid->UserKey(key, modifiers);
  const int step = key == Key::Up ? -1 : key == Key::Down ? 1 : 0;
  if (step != 0) {
    if (auto* list = dynamic_cast<ListBox*>(&focused)) return list->UserMove(step);
    if (auto* spin = dynamic_cast<SpinEdit*>(&focused)) return spin->UserStep(-step);
    if (auto* radio = dynamic_cast<RadioGroup*>(&focused)) {
      const int index = radio->ItemIndex() < 0 ? 0 : radio->ItemIndex() + step;
      return radio->UserSelect(index);
    }
    return false;
  }
  return WithTextBox(focused, [&](TextControl& box) {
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
    if ((modifiers & (kCtrl | kAlt)) != 0) return false;
    if (key == Key::Space) return box.UserType(" ");
    const char typed = TypedChar(key, modifiers);
    return typed != '\0' && box.UserType(std::string_view(&typed, 1));
  });
}

bool HeadlessForm::PressKey(Key key, unsigned modifiers) {
  if (form_.UserKeyDown(key, modifiers)) return true;
  Control* focused = form_.ActiveControl();
  if (key == Key::Space)
    if (auto* button = dynamic_cast<Button*>(focused)) return button->UserClick();
  if ((modifiers & kAlt) != 0 && (modifiers & kCtrl) == 0) {
    const char typed = TypedChar(key, kNoModifier);
    if (typed != '\0') return PressAccelerator(typed);
  }
  return focused != nullptr && EditKey(*focused, key, modifiers);
}

bool HeadlessForm::PressAccelerator(char character) { return form_.UserAccelerator(character); }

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
