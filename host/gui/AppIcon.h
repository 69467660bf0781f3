// The program's icon (data/evalon-host.svg, compiled in), for its windows;
// the same file is installed for the desktop entry.
#pragma once

#include <QIcon>

namespace hostgui {

QIcon AppIcon();

}  // namespace hostgui
