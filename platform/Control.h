// What every control of a form shares, and what menu items share with them:
// a name, the owning form, event slots bound by name, the state every kind
// has (enabled, visible, hint, size) and the focus.
//
// Controls are built by platform::Form from its description and live as long
// as the form; they are the one owner of their state and rules, and a
// back-end's view only shows them (platform/ControlPeer.h). Events are public
// std::function slots that Form fills from the description's handler names.
//
// Two kinds of calls change a control. The program's (SetText, SetItemIndex,
// ...) apply the rule, push the change to the view and raise the event the
// platform raises for it. The user's (User*, called by a back-end for what
// the user did, or by the headless driver) first check that the user can act
// (an enabled control, and a visible one where it must be seen to be hit),
// then do the same, each as one action of the form's modal loop
// (Form::Dispatch): a handler's exception is shown as the platform's error
// report. A user operation returns false when it did nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ControlPeer.h"
#include "platform/Export.h"
#include "platform/FormDescription.h"

namespace platform {

class Form;

using Event = std::function<void()>;

// Runs an event slot if it is bound.
inline void RaiseEvent(const Event& event) {
  if (event) event();
}

// Anything of a form that has a name: controls and menu items.
class EVALON_PLATFORM_API Component {
 public:
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  const std::string& Name() const { return name_; }
  Form& Owner() const { return *owner_; }

  // The slot of a named event ("OnClick"), or null when this kind has no such
  // event. Form binds the description's handlers through it.
  virtual Event* EventSlot(std::string_view event);

  // --- for back-ends ---
  // The view that shows this component, or null to detach it. Not owned; the
  // view is shown nothing until the control next changes, so it renders the
  // control's whole state when it is made.
  void AttachPeer(ControlPeer* peer) { peer_ = peer; }
  ControlPeer* Peer() const { return peer_; }

 protected:
  Component(Form& owner, std::string name);

  // Tells the view (if any) what changed.
  void Push(const Change& change) const {
    if (peer_ != nullptr) peer_->Show(change);
  }
  void Push(Aspect aspect) const { Push(Change{aspect}); }
  // Runs one user operation as one action of the form's modal loop; its
  // result, or true when a handler it ran failed (the exception is reported:
  // the user's action was done all the same).
  bool UserAction(const std::function<bool()>& operation);

 private:
  Form* owner_;
  std::string name_;
  ControlPeer* peer_ = nullptr;
};

class EVALON_PLATFORM_API Control : public Component {
 public:
  const ControlDescription& Description() const { return *description_; }
  ControlKind Kind() const { return description_->Kind(); }
  // The panel the control sits in, or null for a control of the form itself.
  Control* Parent() const { return parent_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return description_->showHint; }
  // The size in pixels: the description's until the view's layout reports
  // another one.
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Whether this kind takes the focus at all (labels, panels and swatches
  // do not).
  bool Focusable() const;
  // Focusable, enabled and visible.
  bool CanFocus() const;
  // Moves the focus here and runs OnEnter when it was elsewhere. Throws
  // FormError for a control that cannot take the focus.
  void Focus();
  bool HasFocus() const;

  Event OnEnter;
  Event* EventSlot(std::string_view event) override;

  // --- what the view reports ---
  // The layout gave the control another size (no event).
  void ViewResized(int width, int height);

 protected:
  Control(Form& owner, const ControlDescription& description, Control* parent);

  // A user's action that only raises event: false when disabled.
  bool UserRaise(const Event& event);

 private:
  const ControlDescription* description_;
  Control* parent_;
  bool enabled_;
  bool visible_;
  std::string hint_;
  int width_;
  int height_;
};

}  // namespace platform
