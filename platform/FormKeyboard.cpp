// The keyboard of a form, as the platform routes it: menu short-cuts, the
// default and cancel buttons, Tab, accelerators and the tab order.
#include <algorithm>

#include "platform/Form.h"

namespace platform {

// The first match in controls_ order wins; whether the button is enabled or visible is not looked
// at here.
Button* Form::DefaultButton() const {
  for (Control* control : controls_)
    if (auto* button = dynamic_cast<Button*>(control); button && button->IsDefault()) return button;
  return nullptr;
}

Button* Form::CancelButton() const {
  for (Control* control : controls_)
    if (auto* button = dynamic_cast<Button*>(control); button && button->IsCancel()) return button;
  return nullptr;
}

std::vector<Control*> Form::TabOrder() const {
  std::vector<Control*> order;
  for (Control* control : controls_)
    if (control->Focusable()) order.push_back(control);
  // Tab orders -1, 2, -1, 0 come out as 0, 2, -1, -1. Two negative values compare as equal, so the
  // sort must be stable to keep those controls in declaration order.
  std::stable_sort(order.begin(), order.end(), [](Control* a, Control* b) {
    const int ta = a->Description().tabOrder, tb = b->Description().tabOrder;
    // Controls with a tab order come first, by it; the others keep their place.
    if ((ta < 0) != (tb < 0)) return ta >= 0;
    return ta >= 0 && ta < tb;
  });
  return order;
}

Control* Form::NextTabStop(bool backwards) const {
  std::vector<Control*> order = TabOrder();
  // Controls that cannot take the focus now are dropped, so focused_ itself may be missing from
  // the list searched below.
  std::erase_if(order, [](Control* control) { return !control->CanFocus(); });
  if (order.empty()) return nullptr;
  const auto at = std::find(order.begin(), order.end(), focused_);
  std::size_t next = 0;
  if (at != order.end()) {
    const auto index = static_cast<std::size_t>(at - order.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero: with
    // three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2.
    next = backwards ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
  } else if (backwards) {
    next = order.size() - 1;
  }
  return order[next];
}

bool Form::RunShortCut(ShortCut pressed) {
  for (MenuItem* item : menuItems_) {
    // The first item with this key decides; a later item bound to the same key is never tried,
    // even if this one is disabled.
    if (item->IsSeparator() || item->ShortCut() != pressed) continue;
    // A disabled item swallows nothing: the key goes on as if unbound.
    return item->Enabled() && item->UserClick();
  }
  return false;
}

bool Form::PressEnter(unsigned modifiers) {
  if (auto* memo = dynamic_cast<Memo*>(focused_); memo && memo->UserEnter((modifiers & kCtrl) != 0))
    return true;
  // A focused button takes Enter ahead of the default button, and its answer is final even when it
  // is false.
  if (auto* button = dynamic_cast<Button*>(focused_)) return button->UserClick();
  if (Button* byDefault = DefaultButton()) return byDefault->UserClick();
  return false;
}

bool Form::PressTab(unsigned modifiers) {
  if (auto* memo = dynamic_cast<Memo*>(focused_); memo && memo->UserTab((modifiers & kCtrl) != 0))
    return true;
  Control* next = NextTabStop((modifiers & kShift) != 0);
  if (next == nullptr) return false;
  FocusControl(*next);
  return true;
}

bool Form::UserKeyDown(Key key, unsigned modifiers) {
  bool taken = false;
  Dispatch([&] {
    // Menu short-cuts are tried first, so an item bound to Enter, Tab or Esc overrides the
    // handling below.
    if (RunShortCut(ShortCut{key, modifiers})) {
      taken = true;
    } else if (key == Key::Enter && (modifiers & kAlt) == 0) {
      taken = PressEnter(modifiers);
    } else if (key == Key::Tab && (modifiers & kAlt) == 0) {
      taken = PressTab(modifiers);
    } else if (key == Key::Escape && modifiers == kNoModifier) {
      Button* cancel = CancelButton();
      taken = cancel != nullptr && cancel->UserClick();
    }
  });
  return taken;
}

bool Form::UserAccelerator(char character) {
  bool taken = false;
  Dispatch([&] {
    for (Control* control : controls_) {
      if (!control->Visible() || !control->Enabled()) continue;
      if (auto* label = dynamic_cast<Label*>(control)) {
        if (!IsAcceleratorOf(character, label->Caption())) continue;
        Control* target = label->FocusControl();
        // A label whose target cannot take the focus is passed over, so a later control with the
        // same accelerator still gets its chance. A matching button, by contrast, ends the search
        // whatever its click returns.
        if (target == nullptr || !target->CanFocus()) continue;
        FocusControl(*target);
        taken = true;
        return;
      }
      if (auto* button = dynamic_cast<Button*>(control)) {
        if (!IsAcceleratorOf(character, button->Caption())) continue;
        taken = button->UserClick();
        return;
      }
    }
  });
  return taken;
}

}  // namespace platform
