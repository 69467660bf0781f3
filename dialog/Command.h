// The module's command and the dialog it opens.
//
// ExecuteCommand (module/Evalon.cpp, the module's top) is the click
// procedure handed to the host: with a current process it calls
// OpenFormulaDialog, which shows the formula dialog modally for
// CurrentProcess and frees it when the modal loop ends.
// OpenFormulaDialog may throw; ExecuteCommand catches everything and shows it
// in ProgramErrorBox, so nothing reaches the host.
#pragma once

namespace dialog {

// Shows the formula dialog for the current process and returns when it closes.
void OpenFormulaDialog();

}  // namespace dialog
