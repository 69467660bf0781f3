// The controls of a form, as the form's logic sees them: concrete classes
// that own every control's state and rules, whatever back-end shows them
// (platform/ControlPeer.h). A form class reaches its controls by name through
// platform::Form::Get<T>() and writes its logic against these classes only.
//
//   platform/Control.h        what every control shares; menu items' base
//   platform/TextControls.h   memo, edit, spin edit
//   platform/StringGrid.h     the string grid
//   platform/ListControls.h   list box, radio group
//   platform/BasicControls.h  panel, label, colour swatch, button
//   platform/MenuItem.h       main-menu items
#pragma once

#include <memory>

#include "platform/BasicControls.h"
#include "platform/Control.h"
#include "platform/Export.h"
#include "platform/ListControls.h"
#include "platform/MenuItem.h"
#include "platform/StringGrid.h"
#include "platform/TextControls.h"

namespace platform {

// The control of a description's kind, in form (FormError for a description
// its kind refuses). parent: the panel it sits in, or null.
EVALON_PLATFORM_API std::unique_ptr<Control> MakeControl(Form& form,
                                                         const ControlDescription& description,
                                                         Control* parent);

}  // namespace platform
