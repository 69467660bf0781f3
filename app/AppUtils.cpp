// Application utilities over the platform interface.
#include "app/AppUtils.h"

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/Paths.h"
#include "support/Text1251.h"

namespace app {

namespace {

// Where the file name of a path starts: after its last '/', '\\' or ':'.
std::size_t FileNameStart(const std::string& path) {
  const auto separator = path.find_last_of("/\\:");
  return separator == std::string::npos ? 0 : separator + 1;
}

int ShowErrorBox(const std::string& message, const std::string& caption) {
  auto& backend = platform::CurrentBackend();
  backend.MessageBeep(platform::MB_ICONEXCLAMATION);
  return backend.MessageBox(message, caption,
                            platform::MB_OK | platform::MB_ICONHAND | platform::MB_TOPMOST);
}

}  // namespace

platform::Application& ModuleApplication() {
  // This library is linked statically into each module, so each gets its own.
  static platform::Application application;
  return application;
}

std::string HostDirectory() {
  const std::string path = platform::HostExecutablePath();
  return path.substr(0, FileNameStart(path));
}

std::string ProgramName() {
  const std::string path = platform::HostExecutablePath();
  std::string name = path.substr(FileNameStart(path));
  const auto dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

bool PumpMessages(platform::Application& app, unsigned pauseMs) {
  app.ProcessMessages();
  platform::CurrentBackend().Sleep(pauseMs);
  // Processing took the host's quit request out of the queue; its own loop
  // must still get one.
  if (app.Terminated()) app.Terminate();
  return app.Terminated();
}

int ErrorBox(const std::string& message) { return ShowErrorBox(message, "Ошибка!"_w); }

void ProgramErrorBox(const std::string& message) {
  ShowErrorBox(message, "Ошибка программы \""_w + ProgramName() + "\"!");
}

}  // namespace app
