// The module-wide state and the host's process events.
#include "plugin/ModuleState.h"

#include <algorithm>

#include "support/Text1251.h"

namespace plugin {

// Set only by InitializeModule when the host gives a shell object with a table, so code here tests
// it before use.
std::unique_ptr<tTesmarPluginMenu> PluginMenu;
QProcess CurrentProcess = 0;
HostWindow CurrentWindow = 0;
tProcessList ProcessList;
std::int32_t CurrentIndex = 0;
bool ModuleInitialized = false;

namespace {

// Gives end() when no record has the window; callers test for that before they erase or compute an
// index.
tProcessList::iterator FirstWithWindow(HostWindow window) {
  return std::find_if(ProcessList.begin(), ProcessList.end(),
                      [window](const auto& record) { return record->Window == window; });
}

}  // namespace

const char* CommandCaption() { return "&Задать выражение для сигнала"_w; }

void UpdateCommandState() {
  if (PluginMenu) PluginMenu->Enable(CurrentProcess != 0);
}

// The fallback by window matters because ChangeProcess moves CurrentProcess without rewriting the
// record. With records (7, 1) and (7, 2), process 2 finds the second and process 3 the first.
tProcessData* RecordOf(HostWindow window, QProcess process) {
  if (process == 0) return nullptr;
  for (const auto& record : ProcessList)
    if (record->Window == window && record->Process == process) return record.get();
  const auto it = FirstWithWindow(window);
  return it == ProcessList.end() ? nullptr : it->get();
}

tProcessData* CurrentRecord() { return RecordOf(CurrentWindow, CurrentProcess); }

bool InitializeModule(HostShellObject* hostShell, tTesmarPluginMenu::ClickProcedure command) {
  if (ModuleInitialized) ShutdownModule();
  SetModuleHelpFile();
  CurrentProcess = 0;
  CurrentWindow = 0;
  bool placed = false;
  if (hostShell && hostShell->Table) {
    PluginMenu = std::make_unique<tTesmarPluginMenu>(hostShell);
    const std::uint32_t place2 = 0;
    placed = PluginMenu->AddItem(5, place2, CommandCaption(), command, 1, kCommandHelpContext, 0,
                                 0) == 0;
    // No process is current yet, so the command starts disabled until a start or change event.
    PluginMenu->Enable(false);
  }
  ProcessList.clear();
  CurrentIndex = 0;
  ModuleInitialized = true;
  return placed;
}

void StartProcess(HostWindow window, QProcess process) {
  if (!ModuleInitialized) return;
  CurrentWindow = window;
  CurrentProcess = process;
  UpdateCommandState();
  // Records are held by pointer, so one handed out by RecordOf stays valid while the vector grows,
  // until its own erasure or shutdown.
  auto record = std::make_unique<tProcessData>();
  record->Process = process;
  record->Window = window;
  ProcessList.push_back(std::move(record));
}

void StopProcess(HostWindow window) {
  if (!ModuleInitialized) return;
  // Stopping a window that is not current leaves the command's state alone.
  if (window == CurrentWindow) {
    CurrentWindow = 0;
    CurrentProcess = 0;
    UpdateCommandState();
  }
  const auto it = FirstWithWindow(window);
  if (it != ProcessList.end()) ProcessList.erase(it);
}

void ChangeProcess(HostWindow window, QProcess process) {
  if (!ModuleInitialized) return;
  CurrentWindow = window;
  CurrentProcess = process;
  UpdateCommandState();
  // With windows 10, 20, 30 in the list, a change to 20 sets CurrentIndex to 1; an unlisted window
  // leaves the index as it was.
  const auto it = FirstWithWindow(window);
  if (it != ProcessList.end()) CurrentIndex = static_cast<std::int32_t>(it - ProcessList.begin());
}

void ShutdownModule() {
  if (!ModuleInitialized) return;
  // Destroying the menu calls into the host, so the shell object must still be alive here.
  PluginMenu.reset();
  ProcessList.clear();
  CurrentProcess = 0;
  CurrentWindow = 0;
  CurrentIndex = 0;
  ModuleInitialized = false;
}

}  // namespace plugin
