// Application utilities shared by the module: where the host lies, the
// program's name, the message pump, and the two error boxes through which every
// failure report to the user goes. Texts are Windows-1251.
#pragma once

#include <string>

namespace platform {
class Application;
}

namespace app {

// The module's own application object (its help file, its terminated flag).
platform::Application& ModuleApplication();

// The directory of the host executable, up to and including the last
// separator ('/', '\\' or ':').
std::string HostDirectory();
// The host executable's file name cut before its first full stop.
std::string ProgramName();
// Lets the application process pending messages, sleeps pause milliseconds
// (0 yields), and passes a quit request on to the host's loop. Returns the
// terminated flag.
bool PumpMessages(platform::Application& app, unsigned pauseMs);
// Exclamation sound, then a topmost OK box with the stop icon, caption
// "Ошибка!". Returns the box's result.
int ErrorBox(const std::string& message);
// As ErrorBox, caption "Ошибка программы \"" + ProgramName() + "\"!".
void ProgramErrorBox(const std::string& message);

}  // namespace app
