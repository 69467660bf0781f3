// Making the control of each kind from its description.
#include "platform/Controls.h"

#include "platform/Form.h"

namespace platform {

// Picks the concrete control class by the description's kind, so that Form::BuildControls can
// build a whole tree of controls without naming a class. The new control is handed the form, its
// description and its parent, and the caller becomes its owner.
std::unique_ptr<Control> MakeControl(Form& form, const ControlDescription& d, Control* parent) {
  switch (d.Kind()) {
    case ControlKind::Panel: return std::make_unique<Panel>(form, d, parent);
    case ControlKind::Label: return std::make_unique<Label>(form, d, parent);
    case ControlKind::Memo: return std::make_unique<Memo>(form, d, parent);
    case ControlKind::Edit: return std::make_unique<Edit>(form, d, parent);
    case ControlKind::StringGrid: return std::make_unique<StringGrid>(form, d, parent);
    case ControlKind::ListBox: return std::make_unique<ListBox>(form, d, parent);
    case ControlKind::SpinEdit: return std::make_unique<SpinEdit>(form, d, parent);
    case ControlKind::RadioGroup: return std::make_unique<RadioGroup>(form, d, parent);
    case ControlKind::ColorSwatch: return std::make_unique<ColorSwatch>(form, d, parent);
    case ControlKind::Button: return std::make_unique<Button>(form, d, parent);
  }
  // Each case above returns, so only a value outside them gets here; without the throw the
  // function would end with no control to return.
  throw FormError("control " + d.name + " is of an unknown kind");
}

}  // namespace platform
