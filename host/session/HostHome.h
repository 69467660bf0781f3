// Where the host program and its module lie, for every front end of the host
// (the batch mode, the window mode) and for the hosts of tests and
// benchmarks.
//
// The module is looked for beside the running program, as an installed host
// keeps its plug-ins; --home says where the host is "installed" instead of
// the program's own folder: the module's settings file and the help file lie
// there. Paths are native (as the file system spells them). Nothing throws
// but std::bad_alloc.
#pragma once

#include <string>

namespace hostapp {

// The module's file beside the running program; the bare file name when the
// program's own path is unknown (the loader then searches for it).
std::string ModuleBesideProgram();

// Makes dir (relative to the working folder, or absolute) the host's home for
// the platform: the host executable is taken to lie in it. An empty dir
// restores the program's own folder.
void SetHostHome(const std::string& dir);

}  // namespace hostapp
