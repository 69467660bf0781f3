// The module driven as the host drives it.
#include "host/app/ModuleSession.h"

namespace hostapp {

ModuleSession::ModuleSession(const std::string& modulePath)
    : module_(host::LoadedModule::Load(modulePath)) {}

// Shutdown runs in the body, while both members still exist. After it module_ is destroyed before
// shell_, the reverse of their declaration.
ModuleSession::~ModuleSession() {
  if (initialized_) Shutdown();
}

bool ModuleSession::Initialize() {
  // Set before the call, so that the destructor shuts the module down even if it refuses to
  // initialise.
  initialized_ = true;
  return module_->WPluginInitialize(0, shell_.Object(), 0, 0) == 1;
}

void ModuleSession::OpenWindow(std::uint32_t window, QProcess process) {
  module_->WProcessStartEvent(window, 0, 0, process);
  module_->WPluginLoadProcessParams(window, process, 0);
}

void ModuleSession::ActivateWindow(std::uint32_t window, QProcess process) {
  module_->WProcessChangeEvent(window, process);
}

// The save comes before the stop event, mirroring OpenWindow, where the start event comes before
// the load.
void ModuleSession::CloseWindow(std::uint32_t window) {
  module_->WPluginSaveProcessParams(window, 0, 0);
  module_->WProcessStopEvent(window);
}

// Clearing the flag keeps the destructor from shutting the module down twice.
void ModuleSession::Shutdown() {
  module_->WPluginShutdown(0);
  initialized_ = false;
}

// Lists placed items that have a click handler. The pointers lead into the shell's own items, so
// fetch them afresh after the menu may have changed.
std::vector<const host::MenuItem*> ModuleSession::Commands() const {
  std::vector<const host::MenuItem*> commands;
  for (const host::MenuItem& item : shell_.Items())
    if (item.click != nullptr && item.placed) commands.push_back(&item);
  return commands;
}

host::InvokeResult ModuleSession::RunCommand(bool evenIfDisabled) {
  const std::vector<const host::MenuItem*> commands = Commands();
  if (commands.empty()) return host::InvokeResult::NoSuchItem;
  return shell_.Invoke(commands.front()->handle, evenIfDisabled);
}

const char* InvokeResultName(host::InvokeResult result) {
  switch (result) {
    case host::InvokeResult::Invoked: return "invoked";
    case host::InvokeResult::NoSuchItem: return "the module placed no command in the menu";
    case host::InvokeResult::Disabled: return "the module's command is disabled";
    case host::InvokeResult::NotACommand: return "the menu item is no command";
  }
  return "unknown";
}

}  // namespace hostapp
