// Controls that choose one of a list of texts: the list box and the radio
// group. An index of -1 means none is chosen. Texts are Windows-1251.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Control.h"
#include "platform/Export.h"

namespace platform {

// Events: OnDblClick (OnEnter as every focusable control). Choosing an item,
// by the program or the user, raises no event.
class EVALON_PLATFORM_API ListBox final : public Control {
 public:
  ListBox(Form& owner, const ControlDescription& description, Control* parent);

  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(const std::vector<std::string>& items);  // selects none
  void AddItem(const std::string& item);
  int Count() const { return static_cast<int>(items_.size()); }
  // "" outside the list.
  std::string Item(int index) const;
  // -1 when none is selected; setting an index outside the list selects none.
  int ItemIndex() const { return index_; }
  void SetItemIndex(int index);

  Event OnDblClick;
  Event* EventSlot(std::string_view event) override;

  // --- the user's operations (false when disabled) ---
  // Clicking an item; false outside the list (the selection stays).
  bool UserSelect(int index);
  // A double-click in the list, after its first click did what it does:
  // OnDblClick.
  bool UserDoubleClick();
  // Both clicks of a double-click on an item, or with -1 on the empty space
  // below the items (the selection stays); false outside the list.
  bool UserDoubleClickItem(int index);
  // Up/Down: the next or previous item (the first when none is selected).
  bool UserMove(int delta);

 private:
  std::vector<std::string> items_;
  int index_ = -1;
};

// Events: OnClick runs once whenever the chosen item changes, by the
// program or by the user (and not when the same item is chosen again).
class EVALON_PLATFORM_API RadioGroup final : public Control {
 public:
  RadioGroup(Form& owner, const ControlDescription& description, Control* parent);

  const std::string& Caption() const { return caption_; }
  const std::vector<std::string>& Items() const { return items_; }
  // Setting: below -1 selects none, past the end the last item (ClampIndex).
  int ItemIndex() const { return index_; }
  void SetItemIndex(int index);

  static int ClampIndex(int index, int count);

  Event OnClick;
  Event* EventSlot(std::string_view event) override;

  // Clicking an item's button; false when disabled or outside the items.
  bool UserSelect(int index);

 private:
  std::string caption_;
  std::vector<std::string> items_;
  int index_;
};

}  // namespace platform
