// Helpers over form descriptions: the dialog font, the names of the kinds,
// and the roles of the standard buttons.
#include "platform/FormDescription.h"

namespace platform {

FontDescription DialogFont() {
  return FontDescription{.families = {"MS Sans Serif", "sans-serif"}, .points = 8};
}

// An enumerator added without a case here, or a value outside the enumeration, ends up as the
// plain "control" below the switch.
const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Panel: return "panel";
    case ControlKind::Label: return "label";
    case ControlKind::Memo: return "memo";
    case ControlKind::Edit: return "edit";
    case ControlKind::StringGrid: return "string grid";
    case ControlKind::ListBox: return "list box";
    case ControlKind::SpinEdit: return "spin edit";
    case ControlKind::RadioGroup: return "radio group";
    case ControlKind::ColorSwatch: return "colour swatch";
    case ControlKind::Button: return "button";
  }
  return "control";
}

ModalResult EffectiveModalResult(const ButtonSettings& button) {
  // A result given explicitly wins over the kind: an OK button with modalResult Yes yields Yes,
  // while a Cancel button left at None yields Cancel.
  if (button.modalResult != ModalResult::None) return button.modalResult;
  switch (button.kind) {
    case ButtonKind::OK: return ModalResult::OK;
    case ButtonKind::Cancel: return ModalResult::Cancel;
    case ButtonKind::Custom: break;
  }
  return ModalResult::None;
}

bool EffectiveDefault(const ButtonSettings& button) {
  // The flag can only add the role: isDefault = false on a button of kind OK still gives true.
  return button.isDefault || button.kind == ButtonKind::OK;
}

bool EffectiveCancel(const ButtonSettings& button) {
  return button.isCancel || button.kind == ButtonKind::Cancel;
}

}  // namespace platform
