// The list box and the radio group.
#include "platform/ListControls.h"

#include <algorithm>

#include "platform/Form.h"

namespace platform {

// Both controls hold their own items and a chosen index, change them first and then Push the
// aspect that changed. The user's operations run inside UserAction and refuse bad input before
// touching the index. Selecting in the list box only pushes, while the radio group also raises
// OnClick when its index really changes.
ListBox::ListBox(Form& owner, const ControlDescription& description, Control* parent)
    : Control(owner, description, parent),
      items_(std::get<ListSettings>(description.settings).items) {}

void ListBox::SetItems(const std::vector<std::string>& items) {
  items_ = items;
  // The old index could lie past the end of the new list.
  index_ = -1;
  Push(Aspect::Items);
  Push(Aspect::ItemIndex);
}

void ListBox::AddItem(const std::string& item) {
  items_.push_back(item);
  Push(Aspect::ItemAdded);
}

std::string ListBox::Item(int index) const {
  if (index < 0 || index >= Count()) return {};
  return items_[static_cast<std::size_t>(index)];
}

void ListBox::SetItemIndex(int index) {
  // Out of range selects none here, where RadioGroup clamps to the last item.
  index_ = index >= 0 && index < Count() ? index : -1;
  Push(Aspect::ItemIndex);
}

Event* ListBox::EventSlot(std::string_view event) {
  if (event == "OnDblClick") return &OnDblClick;
  return Control::EventSlot(event);
}

bool ListBox::UserSelect(int index) {
  return UserAction([&] {
    const bool selectable = Enabled() && index >= 0 && index < Count();
    if (selectable) index_ = index;
    // A refused click leaves the selection, which the view is shown again.
    Push(Aspect::ItemIndex);
    return selectable;
  });
}

bool ListBox::UserDoubleClick() { return UserRaise(OnDblClick); }

bool ListBox::UserDoubleClickItem(int index) {
  return UserAction([&] {
    if (!Enabled() || index < -1 || index >= Count()) return false;
    // Selects before raising, so an OnDblClick handler already reads the new index; -1 skips this.
    if (index >= 0) UserSelect(index);
    return UserDoubleClick();
  });
}

bool ListBox::UserMove(int delta) {
  return UserAction([&] {
    // An empty list must stop here: std::clamp needs its upper bound, Count() - 1, not below 0.
    if (!Enabled() || Count() == 0) return false;
    // Stops at the ends: with 5 items, index 4 and delta 1 stay at 4.
    return UserSelect(index_ < 0 ? 0 : std::clamp(index_ + delta, 0, Count() - 1));
  });
}

RadioGroup::RadioGroup(Form& owner, const ControlDescription& description, Control* parent)
    : Control(owner, description, parent),
      caption_(description.caption),
      items_(std::get<RadioSettings>(description.settings).items),
      index_(ClampIndex(std::get<RadioSettings>(description.settings).itemIndex,
                        static_cast<int>(items_.size()))) {}

// With 3 items, 7 gives 2 and -5 gives -1; with no items the result is -1.
int RadioGroup::ClampIndex(int index, int count) {
  if (index < -1) return -1;
  if (index >= count) return count - 1;
  return index;
}

void RadioGroup::SetItemIndex(int index) {
  const int clamped = ClampIndex(index, static_cast<int>(items_.size()));
  // Keeps OnClick from running again for the same item.
  if (clamped == index_) return;
  index_ = clamped;
  Push(Aspect::ItemIndex);
  RaiseEvent(OnClick);
}

Event* RadioGroup::EventSlot(std::string_view event) {
  if (event == "OnClick") return &OnClick;
  return Control::EventSlot(event);
}

bool RadioGroup::UserSelect(int index) {
  return UserAction([&] {
    if (!Enabled() || index < 0 || index >= static_cast<int>(items_.size())) {
      Push(Aspect::ItemIndex);
      return false;
    }
    SetItemIndex(index);
    // True even when the item was already chosen and no OnClick ran.
    return true;
  });
}

}  // namespace platform
