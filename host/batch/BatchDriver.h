// The automation driver of the batch mode on the headless back-end: it hands
// every opening of the module's dialog to the script (BatchScript.h) with
// the automation interface as the user's hands, answers the colour and file
// dialogs with what the script prepared, and shows the script every message
// box.
//
// The batch runs the module's command; each time the dialog opens
// (OnModalForm) the script plays the next actions until one closes the
// dialog or none is left, and the driver returns (the headless modal loop
// then cancels a dialog still open). Nothing the driver does throws into the
// module.
#pragma once

#include <cstdint>
#include <string>

#include "host/batch/BatchScript.h"
#include "platform/headless/Automation.h"

namespace hostbatch {

class BatchDriver : public platform::headless::Automation {
 public:
  explicit BatchDriver(BatchScript& script) : script_(script) {}

  int AnswerMessageBox(const platform::headless::MessageBoxRequest& box) override;
  void OnModalForm(platform::Form& form) override;
  bool AnswerColorDialog(std::uint32_t& colour) override;
  bool AnswerFileDialog(const platform::FileDialogRequest& request, std::string& path) override;

 private:
  BatchScript& script_;
  int depth_ = 0;
};

}  // namespace hostbatch
