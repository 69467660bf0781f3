// `evalon-host calc`: the module run as the GUI host runs it, without
// windows, with the user's part played from the command line.
//
// RunBatch reads the recording, installs the headless platform back-end,
// says where the host is installed (--home), loads the module by path and
// drives it through its eight exports: initialisation with the host shell
// object, the start and change events of the recording's window, the command
// from the shell's menu model (again while actions remain after the dialog
// closed), the stop event and shutdown. Boxes, created signals and dumps are
// printed as they happen (BatchOutput.h); -o writes the recording with the
// created signals at the end.
//
// Returns the exit status: 0; 1 when an error box was shown; 2 when the run
// could not be carried out (an unreadable recording, a module that does not
// load, a step the dialog cannot take, an output that cannot be written),
// with the reason on err and nothing written. One run per process: the
// back-end and the module stay with the process.
#pragma once

#include <ostream>

#include "host/batch/BatchArguments.h"

namespace hostbatch {

int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace hostbatch
