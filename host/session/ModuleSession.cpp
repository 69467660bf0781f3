// The module driven as the host drives it.
#include "host/session/ModuleSession.h"

namespace hostsession {
namespace {

// A menu item the module placed with a click procedure of its own.
bool IsPlacedCommand(const host::MenuItem& item) { return item.click != nullptr && item.placed; }

}  // namespace

ModuleSession::ModuleSession(const std::string& modulePath)
    : module_(host::LoadedModule::Load(modulePath)) {}

ModuleSession::~ModuleSession() {
  // The members are still alive while this body runs, so the module can reach the shell during its
  // shutdown. An earlier explicit Shutdown cleared the flag, which prevents a second call.
  if (initialized_) Shutdown();
}

bool ModuleSession::Initialize() {
  // Set before the call and whatever its result, so a module that reports failure is still shut
  // down.
  initialized_ = true;
  return module_->WPluginInitialize(0, shell_.Object(), 0, 0) == 1;
}

bool ModuleSession::OpenWindow(std::uint32_t window, QProcess process) {
  const bool accepted = module_->WProcessStartEvent(window, 0, 0, process) == 1;
  // Sent even when the start event was not accepted; the result returned speaks of the start event
  // alone.
  module_->WPluginLoadProcessParams(window, process, 0);
  return accepted;
}

void ModuleSession::ActivateWindow(std::uint32_t window, QProcess process) {
  module_->WProcessChangeEvent(window, process);
}

void ModuleSession::CloseWindow(std::uint32_t window) {
  // Saving comes before the stop event, while the module still counts the window as open.
  module_->WPluginSaveProcessParams(window, 0, 0);
  module_->WProcessStopEvent(window);
}

void ModuleSession::Shutdown() {
  module_->WPluginShutdown(0);
  initialized_ = false;
}

// The pointers lead into the shell's own vector, so creating or removing an item can invalidate
// them; keep the handle to refer to an item for longer.
std::vector<const host::MenuItem*> ModuleSession::Commands() const {
  std::vector<const host::MenuItem*> commands;
  for (const host::MenuItem& item : shell_.Items())
    if (IsPlacedCommand(item)) commands.push_back(&item);
  return commands;
}

const host::MenuItem* ModuleSession::Command() const {
  for (const host::MenuItem& item : shell_.Items())
    if (IsPlacedCommand(item)) return &item;
  return nullptr;
}

host::InvokeResult ModuleSession::RunCommand(bool evenIfDisabled) {
  const host::MenuItem* command = Command();
  if (command == nullptr) return host::InvokeResult::NoSuchItem;
  // NotACommand cannot come back from here, since Command() passes over items without a click
  // procedure.
  return shell_.Invoke(command->handle, evenIfDisabled);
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

}  // namespace hostsession
