// The window mode's start and end.
#include "host/gui/Gui.h"

#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "host/gui/AppIcon.h"
#include "host/gui/MainWindow.h"
#include "host/gui/ModuleLink.h"
#include "host/session/HostOptions.h"
#include "host/session/HostVersion.h"
#include "host/session/ModuleSession.h"
#include "platform/qt/QtBackend.h"

namespace hostgui {

namespace {

constexpr int kBadArguments = 2;

// An unknown name gives −2, which RunGui can tell apart from −1, the value for no --scale at all.
int ScaleOf(const QString& name) {
  return hostsession::ValueScaleNamed(name.toStdString()).value_or(-2);
}

}  // namespace

// Returns early for help, version and bad arguments, all before QApplication exists. What follows
// is nested by lifetime: the session outlives the link, and the link outlives the window that
// refers to it.
int RunGui(int argc, char** argv) {
  // The arguments are read before the application is made: --help and
  // --version need no display, which the application does.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromUtf8(
      "evalon-host: recordings of sampled signals in windows, with the Evalon module's command "
      "(signal expressions) in the menu. `evalon-host calc --help` for the batch mode."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("recording"), QStringLiteral("recordings to open"),
                               QStringLiteral("[RECORDING...]"));
  const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("where the host is installed"),
                                QStringLiteral("DIR"));
  const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("the module to load"),
                                  QStringLiteral("PATH"));
  const QCommandLineOption scale(QStringLiteral("scale"),
                                 QStringLiteral("value scale: quanta, primary or secondary"),
                                 QStringLiteral("SCALE"));
  parser.addOptions({home, module, scale});
  // parse() only reports errors, whereas process() would print and end the program itself; so
  // help, version and errors are handled by hand below.
  if (!parser.parse(arguments)) {
    std::cerr << "evalon-host: " << parser.errorText().toStdString() << '\n';
    return kBadArguments;
  }
  // Worked out this early because --version also prints the module's version.
  const std::string modulePath =
      parser.isSet(module) ? parser.value(module).toStdString() : hostsession::ModuleBesideProgram();
  // addHelpOption defines both --help and --help-all, and they are answered alike.
  if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
    // Without an application the parser does not know the program's name.
    std::cout << parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("evalon-host")).toStdString();
    return 0;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::cout << hostsession::VersionText(modulePath);
    return 0;
  }
  // The −1 reaches OpenRecording, where a negative scale means the one the recording itself
  // carries.
  const int valueScale = parser.isSet(scale) ? ScaleOf(parser.value(scale)) : -1;
  if (valueScale == -2) {
    std::cerr << "evalon-host: --scale takes quanta, primary or secondary\n";
    return kBadArguments;
  }

#if defined(__linux__)
  // Without a display Qt would abort: the reason, and the mode that needs none.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::cerr << "evalon-host: no display to open windows on (DISPLAY and WAYLAND_DISPLAY are not set);\n"
                 "  the batch mode needs none: evalon-host calc RECORDING [ACTION ...]\n";
    return kBadArguments;
  }
#endif
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("evalon-host"));
  QApplication::setApplicationVersion(QString::fromStdString(hostsession::HostVersion()));
  // Every window's icon, the module's dialogs and message boxes included.
  QApplication::setWindowIcon(AppIcon());
  platform::qt::QtBackend::Install();
  // Set before the session is made, so that the module already finds the given directory when it
  // is loaded and initialised.
  if (parser.isSet(home)) hostsession::SetHostHome(parser.value(home).toStdString());

  try {
    hostsession::ModuleSession session(modulePath);
    // A missing menu command is only reported; the host still runs and shows recordings.
    if (!session.Initialize())
      std::cerr << "evalon-host: the module did not place its command in the menu\n";
    SessionLink link(session);
    int status = 0;
    {
      MainWindow window(link);
      window.show();
      // Opened once the loop runs: an opening runs events of its own, and a
      // window closed meanwhile must end the loop.
      const QStringList recordings = parser.positionalArguments();
      // Giving the window as context drops the call if the window is destroyed first. The
      // visibility test is repeated for each path because the user may close the window while an
      // earlier recording is being opened.
      QTimer::singleShot(0, &window, [&window, recordings, valueScale] {
        for (const QString& path : recordings)
          if (window.isVisible()) window.OpenRecording(std::filesystem::path(path.toStdString()), valueScale);
      });
      status = QApplication::exec();
      // A quit request can end the loop with recordings still open; this closes them while the
      // module can still take their stop events. After an ordinary close there is nothing left to
      // do.
      window.CloseAll();
    }
    session.Shutdown();
    return status;
  } catch (const std::exception& e) {
    // An exception from loading the module, or one that escapes the code after it, ends here as a
    // message and status 2.
    std::cerr << "evalon-host: " << e.what() << '\n';
    return kBadArguments;
  }
}

}  // namespace hostgui
