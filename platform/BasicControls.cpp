// The panel, the label, the colour swatch and the button.
#include "platform/BasicControls.h"

#include "platform/Form.h"

namespace platform {

Panel::Panel(Form& owner, const ControlDescription& description, Control* parent)
    : Control(owner, description, parent) {}

Label::Label(Form& owner, const ControlDescription& description, Control* parent)
    : Control(owner, description, parent), caption_(description.caption) {}

void Label::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Push(Aspect::Caption);
}

Control* Label::FocusControl() const {
  const std::string& target = std::get<LabelSettings>(Description().settings).focusControl;
  if (target.empty()) return nullptr;
  return dynamic_cast<Control*>(Owner().Find(target));
}

ColorSwatch::ColorSwatch(Form& owner, const ControlDescription& description, Control* parent)
    : Control(owner, description, parent),
      color_(std::get<SwatchSettings>(description.settings).color) {}

void ColorSwatch::SetColor(Rgb color) {
  if (color == color_) return;
  color_ = color;
  Push(Aspect::Color);
}

Event* ColorSwatch::EventSlot(std::string_view event) {
  if (event == "OnClick") return &OnClick;
  if (event == "OnDblClick") return &OnDblClick;
  return Control::EventSlot(event);
}

bool ColorSwatch::UserClick() { return UserRaise(OnClick); }

bool ColorSwatch::UserDoubleClick() { return UserRaise(OnDblClick); }

Button::Button(Form& owner, const ControlDescription& description, Control* parent)
    : Control(owner, description, parent), caption_(description.caption) {}

void Button::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Push(Aspect::Caption);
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
  if (result != platform::ModalResult::None) Owner().SetModalResult(result);
  RaiseEvent(OnClick);
}

Event* Button::EventSlot(std::string_view event) {
  if (event == "OnClick") return &OnClick;
  return Control::EventSlot(event);
}

bool Button::UserClick() {
  return UserAction([&] {
    if (!Enabled() || !Visible()) return false;
    Click();
    return true;
  });
}

}  // namespace platform
