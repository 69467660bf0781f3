// The simple controls: the panel, the label, the colour swatch and the push
// button with its roles (default button, cancel button, modal result).
// Texts are Windows-1251.
#pragma once

#include <string>
#include <string_view>

#include "platform/Control.h"
#include "platform/Export.h"

namespace platform {

// A container of other controls. Events: none.
class EVALON_PLATFORM_API Panel final : public Control {
 public:
  Panel(Form& owner, const ControlDescription& description, Control* parent);
};

// Static text. Events: none.
class EVALON_PLATFORM_API Label final : public Control {
 public:
  Label(Form& owner, const ControlDescription& description, Control* parent);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The control its accelerator focuses, or null.
  Control* FocusControl() const;

 private:
  std::string caption_;
};

// A coloured rectangle (the colour of something the user picks).
// Events: OnClick, OnDblClick.
class EVALON_PLATFORM_API ColorSwatch final : public Control {
 public:
  ColorSwatch(Form& owner, const ControlDescription& description, Control* parent);

  Rgb Color() const { return color_; }
  // The whole 32-bit value is kept, as the platform keeps a colour value
  // (a view shows its RGB part); it is what the program reads back.
  void SetColor(Rgb color);

  Event OnClick;
  Event OnDblClick;
  Event* EventSlot(std::string_view event) override;

  // A click / a double-click on the swatch (false when disabled).
  bool UserClick();
  bool UserDoubleClick();

 private:
  Rgb color_;
};

// Events: OnClick (OnEnter as every focusable control).
class EVALON_PLATFORM_API Button final : public Control {
 public:
  Button(Form& owner, const ControlDescription& description, Control* parent);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // From the description (EffectiveModalResult and friends).
  platform::ModalResult GetModalResult() const;
  bool IsDefault() const;
  bool IsCancel() const;
  // What a click does: nothing when disabled; else the form's modal result
  // := the button's (unless None), then OnClick.
  void Click();

  Event OnClick;
  Event* EventSlot(std::string_view event) override;

  // A click by the user (false when disabled or hidden).
  bool UserClick();

 private:
  std::string caption_;
};

}  // namespace platform
