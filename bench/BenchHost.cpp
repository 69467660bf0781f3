// The module loaded as the host loads it, for the dialog benchmarks.
#include "bench/BenchHost.h"

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "bench/BenchSupport.h"
#include "platform/Paths.h"

namespace bench {

// The order of steps matters: the home directory and the host path are set before the module
// loads, and initialisation comes last, with the shell object handed over. A result other than 1
// is thrown as an error.
ModuleBench::ModuleBench()
    : home_(std::filesystem::temp_directory_path() / ("evalon-bench-" + std::to_string(getpid()))) {
  // Clears what an earlier process with the same pid may have left behind.
  std::filesystem::remove_all(home_);
  std::filesystem::create_directories(home_);
  platform::SetHostExecutablePath((home_ / "evalon-host").string());
  // The back-end is in place before the module is loaded.
  Backend().SetAutomation(this);
  module_ = std::make_unique<host::LoadedModule>(
      host::LoadedModule::Load(std::string(EVALON_BIN_DIR) + "/Evalon.so"));
  if ((*module_)->WPluginInitialize(0, shell_.Object(), 0, 0) != 1)
    throw std::runtime_error("the module refused to initialise");
}

ModuleBench::~ModuleBench() {
  (*module_)->WPluginShutdown(0);
  // Unloaded after its shutdown call, while the shell and the automation it was given are still in
  // place.
  module_.reset();
  Backend().SetAutomation(nullptr);
  platform::SetHostExecutablePath("");
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

std::uint32_t ModuleBench::Open(QProcess process) {
  // Incremented before use, so the first window is 1 and 0 is not handed out at the start.
  const std::uint32_t window = ++lastWindow_;
  (*module_)->WProcessStartEvent(window, 0, 0, process);
  (*module_)->WProcessChangeEvent(window, process);
  return window;
}

void ModuleBench::Close(std::uint32_t window) { (*module_)->WProcessStopEvent(window); }

void ModuleBench::Run(Script script) {
  const host::MenuItem* command = nullptr;
  // There is no break, so the last item of type 12 wins.
  for (const host::MenuItem& item : shell_.Items())
    if (item.type == 12) command = &item;
  if (command == nullptr) throw std::runtime_error("the module placed no command");
  script_ = std::move(script);
  const host::InvokeResult result = shell_.Invoke(command->handle);
  // Emptied so that OnModalForm ignores forms shown outside Run, and a script's captured
  // references are not kept past the call.
  script_ = nullptr;
  if (result != host::InvokeResult::Invoked) throw std::runtime_error("the command did not run");
}

void ModuleBench::OnModalForm(platform::Form& form) {
  if (!script_) return;
  platform::headless::FormDriver user(form);
  script_(user);
  // A form the script left open is closed here, before control goes back to the modal call.
  if (user.IsOpen()) user.CloseWindow();
}

}  // namespace bench
