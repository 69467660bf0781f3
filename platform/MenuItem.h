// An item of a form's main menu: a top-level menu, a command or a separator,
// with its caption, enabled state and short-cut. Which item a key runs is the
// form's rule (Form::UserKeyDown). Texts are Windows-1251.
#pragma once

#include <string>
#include <string_view>

#include "platform/Control.h"
#include "platform/Export.h"

namespace platform {

// Events: OnClick (not for separators).
class EVALON_PLATFORM_API MenuItem final : public Component {
 public:
  MenuItem(Form& owner, const MenuItemDescription& description);

  const MenuItemDescription& Description() const { return *description_; }
  bool IsSeparator() const { return description_->separator; }
  // Whether the item opens a menu of its own.
  bool IsMenu() const { return !description_->items.empty(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  platform::ShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(platform::ShortCut shortCut);
  // Runs OnClick when enabled (a separator does nothing).
  void Click();

  Event OnClick;
  Event* EventSlot(std::string_view event) override;

  // Choosing the item in the menu, or its short-cut (false when disabled or
  // a separator).
  bool UserClick();

 private:
  const MenuItemDescription* description_;
  std::string caption_;
  bool enabled_;
  platform::ShortCut shortCut_;
};

}  // namespace platform
