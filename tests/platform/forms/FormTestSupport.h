// A small form described as data, and a driver that plays a script on it, for
// the form layer's tests on the headless back-end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/headless/Automation.h"
#include "platform/headless/FormDriver.h"
#include "platform/headless/HeadlessBackend.h"

namespace formtest {

// The demo form: a memo, an edit, a spin edit, a radio group, a swatch, a
// list, a grid, OK / Cancel / failing buttons and a menu.
platform::FormDescription DemoDescription();

class DemoForm : public platform::Form {
 public:
  DemoForm();
  explicit DemoForm(platform::FormDescription description);

  // What the handlers saw.
  std::vector<std::string> log;
  int accepts = 0;
  int memoChanges = 0;
  int editChanges = 0;
  bool keepOpenOnAccept = false;  // BitBtnOKClick sets the modal result None
  bool refuseClose = false;       // FormClose answers CloseAction::None once
  std::function<void()> onAccept; // extra work inside BitBtnOKClick

 private:
  platform::FormHandlers Handlers();
};

// Plays `script` as the user when a modal form opens; answers the colour and
// file dialogs from the queued answers (an empty queue cancels).
class ScriptedUser : public platform::headless::Automation {
 public:
  std::function<void(platform::headless::FormDriver&)> script;
  std::vector<std::string> fileAnswers;  // "" cancels
  std::vector<platform::FileDialogRequest> fileRequests;
  std::vector<platform::Rgb> colorAnswers;

  void OnModalForm(platform::Form& form) override;
  bool AnswerFileDialog(const platform::FileDialogRequest& request, std::string& path) override;
  bool AnswerColorDialog(std::uint32_t& colour) override;
};

}  // namespace formtest
