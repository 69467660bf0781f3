// evalon-host: the host stand-in's program. `evalon-host calc ...` runs the
// module in batch mode (Batch.h); the window mode takes its place beside it.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <string_view>

#include "host/batch/Batch.h"
#include "host/batch/BatchArguments.h"
#include "host/session/HostOptions.h"
#include "host/session/HostVersion.h"
#if defined(EVALON_HOST_GUI)
#include "host/gui/Gui.h"
#endif

namespace {

constexpr int kBadArguments = 2;

}  // namespace

int main(int argc, char** argv) {
#if defined(SIGXFSZ)
  // Under a file-size limit a write fails (EFBIG) and is reported, the old
  // file kept, instead of the signal killing the host mid-write.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#if defined(EVALON_HOST_GUI)
  // Anything but the batch command opens the windows.
  if (argc < 2 || std::string_view(argv[1]) != "calc") return hostgui::RunGui(argc, argv);
#endif
  CLI::App app("evalon-host: the host of the Evalon module (signal expressions over "
               "recordings)",
               "evalon-host");
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", [] {
    std::string text = hostapp::VersionText(hostapp::ModuleBesideProgram());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  });
  hostapp::BatchCommandLine batch(app);
  try {
    hostapp::ParseCommandLine(app, argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e, std::cout, std::cerr);
    return status == 0 ? 0 : kBadArguments;
  }

  if (batch.Chosen()) return hostapp::RunBatch(batch.Options(), std::cout, std::cerr);

  // The window mode (recordings in windows, the module's command in the
  // menu) belongs here; this build has the batch mode only.
  std::cerr << "evalon-host: this build has no window mode; run the module with\n"
               "  evalon-host calc RECORDING [ACTION ...]   (see evalon-host calc --help)\n";
  return kBadArguments;
}
