// What every control shares: event slots by name, the common state, focus.
#include "platform/Control.h"

#include "platform/Form.h"

namespace platform {

ControlPeer::~ControlPeer() = default;

Component::Component(Form& owner, std::string name) : owner_(&owner), name_(std::move(name)) {}

Component::~Component() = default;

Event* Component::EventSlot(std::string_view event) {
  static_cast<void>(event);
  return nullptr;
}

bool Component::UserAction(const std::function<bool()>& operation) {
  // A handler that failed (its exception is reported) still ran: the key or
  // click was taken and must not go on to anything else.
  bool done = true;
  owner_->Dispatch([&] { done = operation(); });
  return done;
}

Control::Control(Form& owner, const ControlDescription& description, Control* parent)
    : Component(owner, description.name),
      description_(&description),
      parent_(parent),
      enabled_(description.enabled),
      visible_(description.visible),
      hint_(description.hint),
      width_(description.width),
      height_(description.height) {}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Push(Aspect::Enabled);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Push(Aspect::Visible);
}

void Control::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Push(Aspect::Hint);
}

void Control::ViewResized(int width, int height) {
  width_ = width;
  height_ = height;
}

bool Control::UserRaise(const Event& event) {
  return UserAction([&] {
    if (!Enabled()) return false;
    RaiseEvent(event);
    return true;
  });
}

bool Control::Focusable() const {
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
  if (event == "OnEnter" && Focusable()) return &OnEnter;
  return Component::EventSlot(event);
}

}  // namespace platform
