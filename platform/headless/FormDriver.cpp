// The user's actions on a headless form, by control name.
#include "platform/headless/FormDriver.h"

#include "platform/headless/HeadlessForms.h"

namespace platform::headless {

namespace {

// The control as the text box it is; FormError else.
TextControl& TextBox(Control& control) {
  // The cast accepts every class derived from TextControl, so memos, edits and spin edits all
  // pass.
  auto* box = dynamic_cast<TextControl*>(&control);
  if (box == nullptr) throw FormError("control " + control.Name() + " is no text box");
  return *box;
}

// Clicking into a control gives it the focus first, where it can take it.
void FocusIfCan(Control& control) {
  if (control.CanFocus()) control.Owner().FocusControl(control);
}

// Casts to the class an action needs; what only completes the error message.
template <class T>
T& As(Control& control, const char* what) {
  auto* typed = dynamic_cast<T*>(&control);
  if (typed == nullptr) throw FormError("control " + control.Name() + " is no " + what);
  return *typed;
}

}  // namespace

// The peer is looked up once, here, and serves the key presses; the other actions go through the
// form and its controls.
FormDriver::FormDriver(Form& form) : form_(form), peer_(HeadlessForms::PeerOf(form)) {}

Control& FormDriver::Find(std::string_view name) const { return form_.Get<Control>(name); }

// The common gate for the user's actions. Acting on a closed form is an error and throws, while
// false means that the control refused the action. The action reports through done, which relies
// on Dispatch running it before returning.
bool FormDriver::Act(const std::function<bool()>& action) {
  if (!form_.Showing())
    throw FormError("form " + form_.Name() + " is closed: the user cannot act on it");
  bool done = false;
  form_.Dispatch([&] { done = action(); });
  return done;
}

bool FormDriver::Type(std::string_view control, std::string_view text) {
  // Looked up before Act, so a wrong name or kind of control is reported ahead of a closed form.
  TextControl& box = TextBox(Find(control));
  return Act([&] {
    // Tested inside the action, just before use. FocusIfCan alone would silently skip the focus
    // and let the typing go on in a box the user cannot reach.
    if (!box.CanFocus()) return false;
    FocusIfCan(box);
    return box.UserType(text);
  });
}

bool FormDriver::SetText(std::string_view control, std::string_view text) {
  TextControl& box = TextBox(Find(control));
  return Act([&] {
    if (!box.CanFocus()) return false;
    FocusIfCan(box);
    // Selecting everything first makes the typing a replacement under the user's rules: MaxLength
    // and read-only apply and Modified is set, unlike with TextControl::SetText. The byte count
    // serves as the length because texts have one byte per character.
    box.UserSelect(0, static_cast<int>(box.Text().size()));
    return box.UserType(text);
  });
}

bool FormDriver::SetCaret(std::string_view control, int position) {
  return Select(control, position, 0);
}

bool FormDriver::Select(std::string_view control, int start, int length) {
  TextControl& box = TextBox(Find(control));
  return Act([&] {
    if (!box.CanFocus()) return false;
    FocusIfCan(box);
    return box.UserSelect(start, length);
  });
}

bool FormDriver::PressKey(Key key, unsigned modifiers) {
  // Goes to the peer with no control named and no focus moved, so a test sets the focus first
  // where it matters.
  return Act([&] { return peer_.PressKey(key, modifiers); });
}

bool FormDriver::PressAccelerator(char character) {
  return Act([&] { return peer_.PressAccelerator(character); });
}

bool FormDriver::Click(std::string_view control) {
  // Searched as a Component rather than through Find, so that menu items can be matched as well as
  // controls.
  Component* component = form_.Find(control);
  if (component == nullptr) throw FormError("form " + form_.Name() + " has no " + std::string(control));
  // A menu item is clicked without any focus step, so the focused control stays as it was.
  if (auto* item = dynamic_cast<MenuItem*>(component)) return Act([&] { return item->UserClick(); });
  if (auto* button = dynamic_cast<Button*>(component)) {
    return Act([&] {
      if (!button->CanFocus()) return false;
      FocusIfCan(*button);
      return button->UserClick();
    });
  }
  // Unlike a button, a swatch is clicked without the focus test and without being given the focus.
  if (auto* swatch = dynamic_cast<ColorSwatch*>(component))
    return Act([&] { return swatch->UserClick(); });
  throw FormError("control " + std::string(control) + " cannot be clicked");
}

bool FormDriver::DoubleClick(std::string_view control) {
  Control& target = Find(control);
  if (auto* swatch = dynamic_cast<ColorSwatch*>(&target))
    return Act([&] { return swatch->UserDoubleClick(); });
  // Grids and lists are double-clicked on their current row or item. The call is made outside Act,
  // because the method called looks up the control and dispatches by itself.
  if (auto* grid = dynamic_cast<StringGrid*>(&target)) return DoubleClickRow(control, grid->Row());
  if (auto* list = dynamic_cast<ListBox*>(&target)) return DoubleClickItem(control, list->ItemIndex());
  throw FormError("control " + std::string(control) + " cannot be double-clicked");
}

bool FormDriver::SelectRow(std::string_view grid, int row) {
  auto& target = As<StringGrid>(Find(grid), "string grid");
  return Act([&] {
    if (!target.CanFocus()) return false;
    FocusIfCan(target);
    // The column stays the current one; only the row changes.
    return target.UserSelectCell(target.Col(), row);
  });
}

bool FormDriver::SelectItem(std::string_view control, int index) {
  Control& target = Find(control);
  return Act([&] {
    if (!target.CanFocus()) return false;
    FocusIfCan(target);
    if (auto* list = dynamic_cast<ListBox*>(&target)) return list->UserSelect(index);
    // The kind is tested only here, inside the action: a control of another kind throws after it
    // has received the focus, and one that cannot take the focus gives false instead.
    return As<RadioGroup>(target, "list box or radio group").UserSelect(index);
  });
}

bool FormDriver::DoubleClickRow(std::string_view grid, int row) {
  auto& target = As<StringGrid>(Find(grid), "string grid");
  return Act([&] {
    if (!target.CanFocus()) return false;
    FocusIfCan(target);
    return target.UserDoubleClickCell(target.Col(), row);
  });
}

bool FormDriver::DoubleClickItem(std::string_view list, int index) {
  auto& target = As<ListBox>(Find(list), "list box");
  return Act([&] {
    if (!target.CanFocus()) return false;
    FocusIfCan(target);
    return target.UserDoubleClickItem(index);
  });
}

bool FormDriver::StepSpin(std::string_view spin, int steps) {
  auto& target = As<SpinEdit>(Find(spin), "spin edit");
  return Act([&] {
    if (!target.CanFocus()) return false;
    FocusIfCan(target);
    return target.UserStep(steps);
  });
}

bool FormDriver::Focus(std::string_view control) {
  Control& target = Find(control);
  return Act([&] {
    if (!target.CanFocus()) return false;
    // Called directly, since CanFocus has just been tested; true means the focus was requested,
    // not that the result was checked.
    form_.FocusControl(target);
    return true;
  });
}

std::optional<std::string> FormDriver::Hover(std::string_view control) {
  Control& target = Find(control);
  // Act carries only a bool, so the hint comes out through this variable. Hovering needs no focus,
  // and a closed form still throws.
  std::optional<std::string> shown;
  Act([&] {
    shown = form_.HintFor(target);
    return true;
  });
  return shown;
}

void FormDriver::Resize(std::string_view control, int width, int height) {
  // Bypasses Act, so it is neither dispatched nor refused while the form is not showing.
  Find(control).ViewResized(width, height);
}

void FormDriver::CloseWindow() {
  // Whether Close succeeded is not reported; calling this on a form that no longer shows throws.
  Act([&] {
    form_.Close();
    return true;
  });
}

}  // namespace platform::headless
