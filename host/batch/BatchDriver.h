// The automation driver of the batch mode: it plays the user's actions, in
// order, on the module's formula dialog, answers the colour and file dialogs
// those actions open, and prints every message box as it is shown.
//
// The batch runs the module's command; each time the dialog opens
// (OnModalForm) the driver plays the next actions until one closes the dialog
// or none is left, and returns (the headless modal loop then cancels a dialog
// still open). The batch runs the command again while actions remain.
//
// Nothing the driver does throws into the module: a step the dialog cannot
// take at all (no such function in the list, a row past the grid, a control
// the dialog lacks) ends the playing with Failed() and a message for the
// user; a step the user could not do (a disabled box) is reported on the
// notes stream and the playing goes on. Texts are 1251 inside, the notes
// UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/batch/BatchArguments.h"
#include "host/batch/BatchOutput.h"
#include "platform/headless/Automation.h"

namespace platform::headless {
class FormDriver;
}

namespace hostapp {

class BatchDriver : public platform::headless::Automation {
 public:
  BatchDriver(std::vector<Action> actions, BatchPrinter& printer, std::ostream& notes);

  int AnswerMessageBox(const platform::headless::MessageBoxRequest& box) override;
  void OnModalForm(platform::Form& form) override;
  bool AnswerColorDialog(std::uint32_t& colour) override;
  bool AnswerFileDialog(const platform::FileDialogRequest& request, std::string& path) override;

  // Every action has been played.
  bool Done() const { return next_ >= actions_.size(); }
  std::size_t Remaining() const { return actions_.size() - next_; }
  // A step could not be taken; the reason is in Failure() (UTF-8).
  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  // How often a modal form opened.
  std::size_t FormsOpened() const { return formsOpened_; }
  // Whether a box with the stop icon (an error) was shown.
  bool ErrorShown() const { return errorShown_; }

 private:
  // Plays one action; false when the playing must end (Failed()).
  bool Play(platform::headless::FormDriver& user, const Action& action);
  bool PutFunction(platform::headless::FormDriver& user, const Action& action);
  bool PutSignal(platform::headless::FormDriver& user, const Action& action);
  void SetErrorChoice(platform::headless::FormDriver& user, const Action& action);
  DialogState ReadState(const platform::Form& form) const;
  void Note(const Action& action, const std::string& what);
  void Fail(const Action& action, const std::string& why);

  std::vector<Action> actions_;
  std::size_t next_ = 0;
  BatchPrinter& printer_;
  std::ostream& notes_;
  std::optional<std::uint32_t> pendingColour_;
  std::optional<std::string> pendingFile_;
  std::string failure_;
  std::size_t formsOpened_ = 0;
  int depth_ = 0;
  bool errorShown_ = false;
};

}  // namespace hostapp
