// The parts of the control interfaces that do not depend on a back-end: the
// event slots by name, focus, and the rules every back-end shares (memo lines,
// spin values, radio indices, what a button click does).
#include "platform/Controls.h"

#include <charconv>
#include <string>
#include <system_error>

#include "platform/Form.h"

namespace platform {

namespace {

// Gives the abstract controls their shared behaviour, built on the virtual calls that a back-end
// supplies, such as Text, Enabled and SetText. A form resolves event names through the EventSlot
// chain: each class answers for its own events and passes other names to its base, until Component
// returns null. Focus requests and modal results go to the owning Form, which holds that state.
// Fixed properties are read from the description, so it must outlive its control.
constexpr std::string_view kCrLf = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Component::Component(Form& owner, std::string name) : owner_(&owner), name_(std::move(name)) {}

Component::~Component() = default;

Event* Component::EventSlot(std::string_view event) {
  static_cast<void>(event);
  return nullptr;
}

Control::Control(Form& owner, const ControlDescription& description)
    : Component(owner, description.name), description_(&description) {}

bool Control::Focusable() const {
  // A kind not listed here counts as focusable, so a new passive kind must be added to this list.
  switch (Kind()) {
    case ControlKind::Panel:
    case ControlKind::Label:
    case ControlKind::ColorSwatch:
      return false;
    default:
      return true;
  }
}

bool Control::CanFocus() const { return Focusable() && Enabled() && Visible(); }

void Control::Focus() { Owner().FocusControl(*this); }

bool Control::HasFocus() const { return Owner().ActiveControl() == this; }

Event* Control::EventSlot(std::string_view event) {
  // A kind that cannot take the focus has no OnEnter slot, so a description that binds one to a
  // label makes Form::BindEvents throw.
  if (event == "OnEnter" && Focusable()) return &OnEnter;
  return Component::EventSlot(event);
}

Control* Label::FocusControl() const {
  const std::string& target = std::get<LabelSettings>(Description().settings).focusControl;
  // Null also results when the name is unknown or belongs to a menu item, since the cast accepts
  // controls only.
  if (target.empty()) return nullptr;
  return dynamic_cast<Control*>(Owner().Find(target));
}

std::string TextControl::SelText() const {
  const std::string text = Text();
  const auto start = static_cast<std::size_t>(SelStart());
  // substr throws when the start is past the end, so that case leaves first. A length that is too
  // long is cut: "abc" with start 1 and length 5 gives "bc".
  if (start >= text.size()) return {};
  return text.substr(start, static_cast<std::size_t>(SelLength()));
}

Event* TextControl::EventSlot(std::string_view event) {
  if (event == "OnChange") return &OnChange;
  return Control::EventSlot(event);
}

std::vector<std::string> Memo::Lines() const {
  const std::string text = Text();
  std::vector<std::string> lines;
  std::size_t from = 0;
  // For "A\r\n\r\nB" this yields "A", "" and "B". For "A\r\n" the position reaches 3, the text's
  // size, and the loop stops without adding an empty last line. A lone CR or LF stays inside its
  // line.
  while (from < text.size()) {
    const auto end = text.find(kCrLf, from);
    if (end == std::string::npos) {
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + kCrLf.size();
  }
  return lines;
}

void Memo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The break goes between lines, not after the last, so a trailing empty line does not survive
    // a round trip: {"A", ""} becomes "A\r\n", which Lines() reads as one line.
    if (i > 0) text += kCrLf;
    text += lines[i];
  }
  SetText(text);
}

bool Memo::WantReturns() const {
  return std::get<MemoSettings>(Description().settings).wantReturns;
}

int SpinEdit::Value() const { return ReadValue(Text(), MinValue(), MaxValue()); }

void SpinEdit::SetValue(int value) {
  SetText(std::to_string(Clamp(value, MinValue(), MaxValue())));
}

int SpinEdit::ReadValue(std::string_view text, int minValue, int maxValue) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // A sign may lead the digits; from_chars takes '-' but not '+'.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  // A text that is no 32-bit integer (empty, letters, too long) reads as the
  // minimum, as the platform's spin edit reads it.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12x" gives the minimum. With the range 0..255, "300"
  // parses and clamps to 255, but "99999999999" overflows int and gives 0.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return minValue;
  return Clamp(value, minValue, maxValue);
}

int SpinEdit::Clamp(int value, int minValue, int maxValue) {
  if (value < minValue) return minValue;
  if (value > maxValue) return maxValue;
  return value;
}

bool StringGrid::RowSelect() const {
  return std::get<GridSettings>(Description().settings).rowSelect;
}

Event* StringGrid::EventSlot(std::string_view event) {
  if (event == "OnDblClick") return &OnDblClick;
  return Control::EventSlot(event);
}

Event* ListBox::EventSlot(std::string_view event) {
  if (event == "OnDblClick") return &OnDblClick;
  return Control::EventSlot(event);
}

int RadioGroup::ClampIndex(int index, int count) {
  if (index < -1) return -1;
  // With three items, 5 becomes 2. With none, index 0 becomes -1, which is also the value for no
  // selection.
  if (index >= count) return count - 1;
  return index;
}

Event* RadioGroup::EventSlot(std::string_view event) {
  if (event == "OnClick") return &OnClick;
  return Control::EventSlot(event);
}

Event* ColorSwatch::EventSlot(std::string_view event) {
  if (event == "OnClick") return &OnClick;
  if (event == "OnDblClick") return &OnDblClick;
  return Control::EventSlot(event);
}

platform::ModalResult Button::GetModalResult() const {
  return EffectiveModalResult(std::get<ButtonSettings>(Description().settings));
}

bool Button::IsDefault() const {
  return EffectiveDefault(std::get<ButtonSettings>(Description().settings));
}

bool Button::IsCancel() const {
  return EffectiveCancel(std::get<ButtonSettings>(Description().settings));
}

void Button::Click() {
  if (!Enabled()) return;
  const platform::ModalResult result = GetModalResult();
  // The result is set before OnClick runs, so the handler can still replace it; setting it back to
  // None keeps the form open, because Form::CheckModalEnd looks only after the action is over.
  if (result != platform::ModalResult::None) Owner().SetModalResult(result);
  RaiseEvent(OnClick);
}

Event* Button::EventSlot(std::string_view event) {
  if (event == "OnClick") return &OnClick;
  return Control::EventSlot(event);
}

MenuItem::MenuItem(Form& owner, const MenuItemDescription& description)
    : Component(owner, description.name), description_(&description) {}

void MenuItem::Click() {
  if (IsSeparator() || !Enabled()) return;
  RaiseEvent(OnClick);
}

Event* MenuItem::EventSlot(std::string_view event) {
  // A separator offers no slot, so binding OnClick to one is rejected while the form is built.
  if (event == "OnClick" && !IsSeparator()) return &OnClick;
  return Component::EventSlot(event);
}

}  // namespace platform
