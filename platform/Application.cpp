// The application object over the installed back-end.
#include "platform/Application.h"

#include "platform/Backend.h"

namespace platform {

void Application::ProcessMessages() {
  // Only ever set here, so a later call that meets no quit request does not clear it.
  if (CurrentBackend().ProcessMessages()) terminated_ = true;
}

// Leaves terminated_ alone; it changes once ProcessMessages meets the request.
void Application::Terminate() { CurrentBackend().PostQuit(); }

bool Application::HelpContext(std::uint32_t context) {
  return HelpCommand(HELP_CONTEXT, context);
}

bool Application::HelpCommand(std::uint32_t command, std::uintptr_t data) {
  if (helpFile_.empty()) return false;
  return CurrentBackend().Help(helpFile_, command, data);
}

}  // namespace platform
