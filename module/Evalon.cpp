// The module Evalon: its eight exports and the command's click procedure.
//
// Each export hands the host's event to the module state (ModuleState.h)
// inside a catch-all: no exception crosses into the host. The only failure the
// host hears of is WPluginInitialize's result.
#include <exception>

#include "platform/ModuleRuntime.h"
#include "dialog/Command.h"
#include "plugin/Exports.h"
#include "plugin/ModuleState.h"
#include "support/Text1251.h"
#include "app/AppUtils.h"

namespace plugin {
namespace {

// Before any export runs, as the module is loaded.
const bool runtimePrepared = (platform::PrepareModuleRuntime(), true);

// Reports an unexpected failure of the command; a failure of the box itself
// (no platform back-end, say) is swallowed.
void ReportProgramError(const std::string& message) {
  try {
    app::ProgramErrorBox(message);
  } catch (...) {
  }
}

// The click procedure: the dialog for the current process, or the error box
// when there is none (the command is disabled then, so this only guards).
void ExecuteCommand() {
  try {
    if (CurrentProcess == 0) {
      app::ErrorBox("Не открыт процесс!"_w);
      return;
    }
    dialog::OpenFormulaDialog();
  } catch (const std::exception& e) {
    ReportProgramError(e.what());
  } catch (...) {
    ReportProgramError("Неизвестная ошибка"_w);
  }
}

}  // namespace

}  // namespace plugin

EVALON_EXPORT std::uint8_t EVALON_STDCALL WPluginInitialize(std::uint32_t, HostShellObject* shell,
                                                            std::uint32_t, std::uint32_t) {
  try {
    return plugin::InitializeModule(shell, plugin::ExecuteCommand) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

EVALON_EXPORT std::uint8_t EVALON_STDCALL WProcessStartEvent(std::uint32_t window, std::uint32_t,
                                                             std::uint32_t,
                                                             std::uint32_t process) {
  try {
    plugin::StartProcess(window, process);
  } catch (...) {
  }
  return 1;
}

EVALON_EXPORT void EVALON_STDCALL WProcessStopEvent(std::uint32_t window) {
  try {
    plugin::StopProcess(window);
  } catch (...) {
  }
}

EVALON_EXPORT void EVALON_STDCALL WProcessChangeEvent(std::uint32_t window,
                                                      std::uint32_t process) {
  try {
    plugin::ChangeProcess(window, process);
  } catch (...) {
  }
}

EVALON_EXPORT void EVALON_STDCALL WPluginShutdown(std::uint32_t) {
  try {
    plugin::ShutdownModule();
  } catch (...) {
  }
}

EVALON_EXPORT std::int32_t EVALON_STDCALL WPluginLoadProcessParams(std::uint32_t, std::uint32_t,
                                                                   std::uint32_t) {
  return 0;
}

EVALON_EXPORT std::int32_t EVALON_STDCALL WPluginSaveProcessParams(std::uint32_t, std::uint32_t,
                                                                   std::uint32_t) {
  return 0;
}

EVALON_EXPORT void EVALON_STDCALL WPluginPrintProcess(std::uint32_t, std::uint32_t, std::uint32_t,
                                                      std::uint32_t, std::uint32_t,
                                                      std::uint32_t) {}
