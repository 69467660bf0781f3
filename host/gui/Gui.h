// The window mode of evalon-host: the host with real windows.
//
//   evalon-host [RECORDING ...] [--home DIR] [--module PATH]
//               [--scale quanta|primary|secondary] [--help] [--version]
//
// --help and --version print and end before any window: no display is
// needed (--version: the host's version and the module's, HostVersion.h).
// Otherwise RunGui makes the QApplication, installs the Qt back-end of the platform
// (before any module is loaded), says where the host is "installed" (--home:
// the settings and help files lie there; default: the program's directory),
// loads the module (default: Evalon.so beside the program) and initialises it,
// opens every recording given in a window of its own (once the event loop
// runs) and runs the event loop
// until the main window closes or a quit request arrives. Then every window
// is closed (stop events) and the module is shut down.
//
// Returns the exit status: 0, or 2 for bad arguments, no display to open
// windows on, or a module that cannot be loaded (the reason on stderr). A recording that cannot be read is shown
// in a message box; the others open.
#pragma once

namespace hostgui {

int RunGui(int argc, char** argv);

}  // namespace hostgui
