// The installed back-end and the toolkit-neutral parts of the interface.
#include "platform/Backend.h"

#include <atomic>
#include <stdexcept>
#include <utility>

#include "platform/NativeBackend.h"
#include "platform/Paths.h"

namespace platform {

namespace {

// Set once by InstallBackend and never replaced nor destroyed: modules may
// still call the platform while the process tears down its statics.
std::atomic<Backend*> installed{nullptr};

}  // namespace

Backend::~Backend() = default;

bool Backend::RedrawWindow(std::uint32_t window) { return RunRedrawHandler(window); }

void Backend::SetRedrawHandler(std::uint32_t window, std::function<void()> handler) {
  if (handler)
    redrawHandlers_[window] = std::move(handler);
  else
    redrawHandlers_.erase(window);
}

bool Backend::RunRedrawHandler(std::uint32_t window) {
  const auto it = redrawHandlers_.find(window);
  if (it == redrawHandlers_.end()) return false;
  // A copy: the handler may re-register its own window.
  const auto handler = it->second;
  handler();
  return true;
}

void Backend::ShowException(const std::string& message) {
  MessageBox(ExceptionBoxText(message), ApplicationTitle(), MB_OK | MB_ICONHAND);
}

std::string ExceptionBoxText(const std::string& message) {
  std::string text = message;
  // Ordinal comparison over the code page: letters, digits and Cyrillic get a
  // full stop, while '.', '!', ')' and blanks do not.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string ApplicationTitle() {
  const std::string path = HostExecutablePath();
  const auto slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

void InstallBackend(std::unique_ptr<Backend> backend) {
  if (!backend) throw std::logic_error("InstallBackend: no back-end given");
  Backend* expected = nullptr;
  if (!installed.compare_exchange_strong(expected, backend.get()))
    throw std::logic_error("InstallBackend: a platform back-end is installed already");
  static_cast<void>(backend.release());  // owned by `installed` from now on
}

Backend& CurrentBackend() {
  Backend* backend = installed.load(std::memory_order_acquire);
  if (backend == nullptr) {
    // A module that carries the platform shows the system's own windows.
    if (std::unique_ptr<Backend> native = MakeNativeBackend()) {
      Backend* expected = nullptr;
      backend = installed.compare_exchange_strong(expected, native.get()) ? native.release() : expected;
    }
  }
  if (backend == nullptr)
    throw std::logic_error(
        "no platform back-end is installed: the host must call "
        "platform::InstallBackend before it uses the platform");
  return *backend;
}

bool HasBackend() { return installed.load() != nullptr; }

Backend& InstallUnlessInstalled(const std::function<std::unique_ptr<Backend>()>& make) {
  if (installed.load(std::memory_order_acquire) == nullptr) {
    std::unique_ptr<Backend> made = make();
    if (!made) throw std::logic_error("InstallBackend: no back-end given");
    Backend* expected = nullptr;
    // Installed by someone else in between: that one stays.
    if (installed.compare_exchange_strong(expected, made.get())) static_cast<void>(made.release());
  }
  return CurrentBackend();
}

BusyCursor::BusyCursor() : previous_(CurrentBackend().CurrentCursor()) {
  CurrentBackend().SetCursor(Cursor::Busy);
}

BusyCursor::~BusyCursor() {
  try {
    CurrentBackend().SetCursor(previous_);
  } catch (...) {
    // No back-end at destruction: nothing to restore.
  }
}

}  // namespace platform
