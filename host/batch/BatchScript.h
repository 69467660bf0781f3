// The batch mode's script: the user's actions in order, played on the
// module's formula dialog through a pair of hands (DialogHands.h), and what
// playing them found. Both drivers (the headless one, BatchDriver.h, and the
// Windows one, Win32BatchDriver.h) hand each opening of the dialog to
// PlayOpening and each message box to BoxShown.
//
// Each opening plays the next actions until one closes the dialog or none
// is left. A step the dialog cannot take at all (no such function in the
// list, a row past the grid, a control the dialog lacks) ends the playing
// with Failed() and a message for the user; a step the user could not do (a
// disabled box) is reported on the notes stream and the playing goes on.
// Texts are 1251 inside, the notes UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/batch/BatchArguments.h"
#include "host/batch/BatchOutput.h"
#include "host/batch/DialogHands.h"
#include "platform/headless/Automation.h"

namespace hostbatch {

class BatchScript {
 public:
  BatchScript(std::vector<Action> actions, BatchPrinter& printer, std::ostream& notes);

  // A modal form opened (the dialog, or one it opened from inside, which
  // is no place for the actions).
  void PlayOpening(DialogHands& hands, bool nested = false);
  // A message box as it is shown: printed; a stop icon is an error.
  void BoxShown(const platform::headless::MessageBoxRequest& box);
  // The answers the running action prepared for the colour and the file
  // dialog; each is taken once (none: the dialog is cancelled).
  std::optional<std::uint32_t> TakeColour();
  std::optional<std::string> TakeFile();
  // A system dialog refused what the running action gave it (its reason,
  // 1251): noted, and the action goes on as cancelled.
  void Refused(const std::string& reason);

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
  bool Play(DialogHands& hands, const Action& action);
  bool PutFunction(DialogHands& hands, const Action& action);
  bool PutSignal(DialogHands& hands, const Action& action);
  void SetErrorChoice(DialogHands& hands, const Action& action);
  // The action being played.
  const Action& Current() const;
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
  bool errorShown_ = false;
};

}  // namespace hostbatch
