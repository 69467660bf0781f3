// Main-menu items.
#include "platform/MenuItem.h"

#include "platform/Form.h"

namespace platform {

// Caption, enabled state and short-cut are copied and may change, but the description is kept by
// pointer and must outlive the item. Setters push only real changes; Click and UserClick both end
// in OnClick.
MenuItem::MenuItem(Form& owner, const MenuItemDescription& description)
    : Component(owner, description.name),
      description_(&description),
      caption_(description.caption),
      enabled_(description.enabled),
      shortCut_(description.shortCut) {}

void MenuItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Push(Aspect::Caption);
}

void MenuItem::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Push(Aspect::Enabled);
}

void MenuItem::SetShortCut(platform::ShortCut shortCut) {
  if (shortCut == shortCut_) return;
  shortCut_ = shortCut;
  Push(Aspect::ShortCut);
}

void MenuItem::Click() {
  if (IsSeparator() || !Enabled()) return;
  RaiseEvent(OnClick);
}

Event* MenuItem::EventSlot(std::string_view event) {
  if (event == "OnClick" && !IsSeparator()) return &OnClick;
  return Component::EventSlot(event);
}

bool MenuItem::UserClick() {
  return UserAction([&] {
    // Click reports nothing, so its conditions are tested here first to return false for a refused
    // choice.
    if (IsSeparator() || !enabled_) return false;
    Click();
    return true;
  });
}

}  // namespace platform
