// The module-wide state: the menu item, the current process and its window,
// and the list of processes the host has started, each with the counter of the
// signals the module computed in it. One set per loaded module; nothing of it
// is saved. The exports of module/Evalon.cpp drive it through the event
// functions below; the dialog reads CurrentProcess, CurrentWindow and
// CurrentRecord().
//
// Ownership: PluginMenu is owned here (its destruction removes the item from
// the host); ProcessList owns its records. CurrentProcess and CurrentWindow
// are copies of host values, never checked or freed.
//
// Choices of ours, where the host's contract is silent:
// - The current record is found by CurrentWindow at the time of use
//   (CurrentRecord), not by CurrentIndex: CurrentIndex moves only on change
//   events, so after a start without a change, or after a stop that removes a
//   record before the current one, it designates another process's record or
//   none. CurrentIndex is still kept as the host expects it.
// - Events before InitializeModule or after ShutdownModule are ignored: there
//   is no menu item to follow them and no list to hold them. A second
//   InitializeModule first shuts the module down (the old item is removed
//   from the host), then initialises afresh.
// - A null host shell object (or one without a table) places no item:
//   InitializeModule returns false and the state is otherwise complete.
// These functions do not throw beyond what the host shell or the allocator
// throws; the exports catch everything.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/HostShell.h"
#include "plugin/Quandle.h"
#include "plugin/TesmarShell.h"

namespace plugin {

using HostWindow = std::uint32_t;  // the host's 32-bit window handle

class tProcessData {
 public:
  std::int32_t CalcCount = 0;  // computed signals made so far in the process
  QProcess Process = 0;
  HostWindow Window = 0;
};

using tProcessList = std::vector<std::unique_ptr<tProcessData>>;

// The module's command in the host's menu; null before initialisation, after
// shutdown, and when the host gave no shell object.
extern std::unique_ptr<tTesmarPluginMenu> PluginMenu;
extern QProcess CurrentProcess;    // 0: no process is current
extern HostWindow CurrentWindow;   // 0: none
extern tProcessList ProcessList;   // in the order of the start events
extern std::int32_t CurrentIndex;  // position found by the last change event
extern bool ModuleInitialized;

// The menu caption and help context of the module's command.
const char* CommandCaption();
inline constexpr std::uint16_t kCommandHelpContext = 22000;

// PluginMenu.Enable(CurrentProcess is not nil), when there is a menu.
void UpdateCommandState();
// The record of a process: the first with that Window and Process, else the
// first with that window; null for no process or one without a record.
tProcessData* RecordOf(HostWindow window, QProcess process);
// The record of the current process (CurrentWindow, CurrentProcess).
tProcessData* CurrentRecord();

// The host's events. InitializeModule returns whether the command was placed.
bool InitializeModule(HostShellObject* hostShell, tTesmarPluginMenu::ClickProcedure command);
void StartProcess(HostWindow window, QProcess process);
void StopProcess(HostWindow window);
void ChangeProcess(HostWindow window, QProcess process);
void ShutdownModule();

}  // namespace plugin
