// The module loaded as the host loads it, for the dialog benchmarks.
#include "bench/BenchHost.h"

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "bench/BenchSupport.h"
#include "host/session/HostOptions.h"

namespace bench {

// Loads the real module in a host session and lets a script act as its user. Construction sets up
// a home directory named after the process id, then the automation, then the session; destruction
// starts with the session, while the other two are still in place. Run stores the script and
// starts the command, and OnModalForm plays it on a form shown meanwhile.
ModuleBench::ModuleBench()
    : home_(std::filesystem::temp_directory_path() / ("evalon-bench-" + std::to_string(getpid()))) {
  std::filesystem::remove_all(home_);
  std::filesystem::create_directories(home_);
  hostsession::SetHostHome(home_.string());
  // The back-end is in place before the module is loaded.
  Backend().SetAutomation(this);
  session_ = std::make_unique<hostsession::ModuleSession>(hostsession::ModuleBesideProgram());
  if (!session_->Initialize()) throw std::runtime_error("the module refused to initialise");
}

ModuleBench::~ModuleBench() {
  session_.reset();  // shuts the module down and unloads it
  Backend().SetAutomation(nullptr);
  hostsession::SetHostHome("");
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

std::uint32_t ModuleBench::Open(QProcess process) {
  // Window numbers count up from 1; closing one does not free its number.
  const std::uint32_t window = ++lastWindow_;
  session_->OpenWindow(window, process);
  session_->ActivateWindow(window, process);
  return window;
}

void ModuleBench::Close(std::uint32_t window) { session_->CloseWindow(window); }

void ModuleBench::Run(Script script) {
  script_ = std::move(script);
  const host::InvokeResult result = session_->RunCommand();
  // Cleared before the result is tested, so the throws below leave no script behind.
  script_ = nullptr;
  if (result == host::InvokeResult::NoSuchItem)
    throw std::runtime_error("the module placed no command");
  if (result != host::InvokeResult::Invoked) throw std::runtime_error("the command did not run");
}

void ModuleBench::OnModalForm(platform::Form& form) {
  if (!script_) return;
  platform::headless::FormDriver user(form);
  script_(user);
  if (user.IsOpen()) user.CloseWindow();
}

}  // namespace bench
