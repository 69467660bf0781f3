// evalon-host: the host stand-in's program. `evalon-host calc ...` runs the
// module in batch mode (Batch.h); the window mode takes its place beside it.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/batch/Batch.h"
#include "host/batch/BatchArguments.h"
#include "host/session/HostOptions.h"
#include "host/session/HostVersion.h"
#if defined(EVALON_HOST_GUI)
#include "host/gui/Gui.h"
#endif
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include "host/app/WindowMode.h"

#include "platform/win32/WindowsApi.h"

#endif

namespace {

constexpr int kBadArguments = 2;

#if defined(_WIN32)
// The arguments in UTF-8, as the program takes them everywhere: from the
// wide command line (the narrow one would be the ANSI code page's).
std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 0; i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), n, nullptr, nullptr);
    arg.resize(arg.size() - 1);
    args.push_back(std::move(arg));
  }
  LocalFree(wide);
  return args;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(SIGXFSZ)
  // Under a file-size limit a write fails (EFBIG) and is reported, the old
  // file kept, instead of the signal killing the host mid-write.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#if defined(_WIN32)
  // The lines printed are the bytes written, as on the other systems (no
  // CR added to each line feed).
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> utf8 = Utf8Arguments();
  std::vector<char*> pointers;
  for (std::string& arg : utf8) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  if (!utf8.empty()) {
    argc = static_cast<int>(utf8.size());
    argv = pointers.data();
  }
#endif
#if defined(EVALON_HOST_GUI)
  // Anything but the batch command opens the windows.
  if (argc < 2 || std::string_view(argv[1]) != "calc") return hostgui::RunGui(argc, argv);
#endif
#if defined(_WIN32)
  // Recordings without a command: a window for each.
  if (argc >= 2 && std::string_view(argv[1]) != "calc" && argv[1][0] != '-')
    return hostapp::RunWindowMode(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
#endif
  CLI::App app("evalon-host: the host of the Evalon module (signal expressions over "
               "recordings)",
               "evalon-host");
  app.require_subcommand(0, 1);
  // The options are --long and -s everywhere; a path may begin with "/"
  // (Windows takes such paths too), which must stay an argument.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", [] {
    std::string text = hostsession::VersionText(hostsession::ModuleBesideProgram());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  });
  hostbatch::BatchCommandLine batch(app);
  try {
    hostbatch::ParseCommandLine(app, argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e, std::cout, std::cerr);
    return status == 0 ? 0 : kBadArguments;
  }

  if (batch.Chosen()) return hostbatch::RunBatch(batch.Options(), std::cout, std::cerr);

  // The window mode (recordings in windows, the module's command in the
  // menu) belongs here; this build has the batch mode only.
  std::cerr << "evalon-host: this build has no window mode; run the module with\n"
               "  evalon-host calc RECORDING [ACTION ...]   (see evalon-host calc --help)\n";
  return kBadArguments;
}
