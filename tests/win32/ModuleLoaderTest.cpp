// The host's loader on Windows refuses what is not a module, with the
// system's reason or the exports that are missing, and leaves nothing loaded.
#include "host/loader/ModuleLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/WindowsApi.h"

namespace {

std::string BesideThisProgram(const char* name) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path);
  // The + 1 keeps the backslash, so the name can be appended directly. Without a backslash rfind
  // gives npos, which wraps to 0, and the bare name is returned.
  return dir.substr(0, dir.rfind('\\') + 1) + name;
}

TEST(Win32ModuleLoader, RefusesAMissingFileWithTheSystemsReason) {
  const std::string path = BesideThisProgram("NoSuchModule.dll");
  try {
    host::LoadedModule::Load(path);
    FAIL() << "loaded " << path;
  } catch (const host::ModuleLoadError& e) {
    const std::string message = e.what();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(message.rfind("cannot load module " + path + ": ", 0), 0u) << message;
    // The system's reason depends on its language, so only the presence of some text after the
    // prefix is checked.
    EXPECT_GT(message.size(), ("cannot load module " + path + ": ").size()) << message;
  }
}

TEST(Win32ModuleLoader, RefusesALibraryWithoutTheExportsAndUnloadsIt) {
  const std::string path = BesideThisProgram("Quandle.dll");
  try {
    host::LoadedModule::Load(path);
    FAIL() << "loaded " << path;
  } catch (const host::ModuleLoadError& e) {
    // The whole message is compared, so every absent export must be named, in this order, not just
    // the first one found lacking.
    EXPECT_EQ(std::string(e.what()),
              "module " + path + " lacks the export(s) WPluginInitialize, WProcessStartEvent, "
              "WProcessStopEvent, WProcessChangeEvent, WPluginShutdown, "
              "WPluginLoadProcessParams, WPluginSaveProcessParams, WPluginPrintProcess");
  }
  // Holds only while nothing else in this program has Quandle.dll loaded; linking the test against
  // it would make the check fail even though the loader had released its own handle.
  EXPECT_EQ(GetModuleHandleA("Quandle.dll"), nullptr);
}

}  // namespace
