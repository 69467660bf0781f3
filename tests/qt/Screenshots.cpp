// evalon-screenshots: takes the pictures of the README through the real
// windows: the formula dialog with an expression typed in; the main window
// with the sample feeder recording, the signal the module computed from it
// and the two cursors; and a real relay recording around its trigger: the
// phase currents and voltages overlaid, and the digital channels that act.
//
//   evalon-screenshots OUT_DIR [RELAY_RECORDING [LONG_RECORDING]]
//
// With a long recording (one that takes seconds to read), also the progress
// bar of its opening, grabbed from the screen a second and a half after the
// opening starts.
// It runs the real module through the host's main window, as a person would
// (the command from the menu, typing into the dialog, the accept button), on
// the platform the environment names (scripts/screenshots runs it under
// Xvfb); offscreen when there is no display.
#include <algorithm>
#include <filesystem>
#include <vector>
#include <iostream>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "host/gui/MainWindow.h"
#include "host/gui/ProcessWindow.h"
#include "host/gui/SignalList.h"
#include "host/gui/SignalPlot.h"
#include "host/session/ModuleSession.h"
#include "platform/Paths.h"
#include "platform/qt/QtBackend.h"

namespace {

bool Save(QWidget& widget, const std::filesystem::path& file) {
  QApplication::processEvents();
  QTest::qWait(100);
  const bool ok = widget.grab().save(QString::fromStdString(file.string()));
  std::cout << (ok ? "written: " : "NOT written: ") << file.string() << '\n';
  return ok;
}

// The phase currents and voltages of the relay recording the README shows
// (a line differential relay's trip).
const std::vector<const char*> kCurrents = {"LINE SUM ILA", "LINE SUM ILB", "LINE SUM ILC"};
const std::vector<const char*> kVoltages = {"LINE ULA", "LINE ULB", "LINE ULC"};

std::uint32_t IdOf(const hostgui::SignalPlot& plot, const char* shortName) {
  for (const auto& s : plot.Signals())
    if (s.shortName == QString::fromUtf8(shortName)) return s.id;
  return 0;
}

// Types the expression, names the signal and picks its colour in the
// module's dialog, takes its picture and accepts.
void FillTheDialog(const std::filesystem::path& out, bool& ok) {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (dialog == nullptr) {
    ok = false;
    return;
  }
  auto* memo = dialog->findChild<QPlainTextEdit*>("MemoExpr");
  QTest::keyClicks(memo, "P=U1*I1");
  auto* name = dialog->findChild<QLineEdit*>("EditSgnNameLong");
  name->setText(QString::fromUtf8("Мгновенная мощность"));
  name->setModified(true);
  QTimer::singleShot(100, [] {
    if (auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
      colours->setCurrentColor(QColor(0, 150, 60));
      QMetaObject::invokeMethod(colours, "accept");
    }
  });
  QTest::mouseDClick(dialog->findChild<QWidget*>("LabColorDemo"), Qt::LeftButton);
  ok = Save(*dialog, out / "formula-dialog.png") && ok;
  dialog->findChild<QPushButton*>("BitBtnOK")->click();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::cerr << "usage: evalon-screenshots OUT_DIR [RELAY_RECORDING [LONG_RECORDING]]\n";
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::qt::QtBackend::Install();
  const std::filesystem::path bin = std::filesystem::path(EVALON_BIN_DIR);
  const std::filesystem::path out = argv[1];
  const std::filesystem::path feeder = std::filesystem::path(EVALON_SOURCE_DIR) / "samples" / "feeder.cfg";
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "evalon-screenshots";
  std::filesystem::create_directories(home);
  std::filesystem::remove(home / "Evalon.ini");
  platform::SetHostExecutablePath(platform::FromNativePath((home / "evalon-host").string()));

  hostsession::ModuleSession session((bin / "Evalon.so").string());
  session.Initialize();
  hostgui::SessionLink link(session);
  bool ok = true;
  {
    hostgui::MainWindow main(link);
    main.resize(1240, 780);
    main.show();
    hostgui::ProcessWindow* window = main.OpenRecording(feeder);
    if (window == nullptr || main.CommandActions().empty()) return 1;
    window->parentWidget()->showMaximized();
    QApplication::processEvents();

    // The dialog, then the window with the new signal and the cursors.
    QTimer::singleShot(300, [&] { FillTheDialog(out, ok); });
    main.CommandActions().front()->trigger();
    hostgui::SignalPlot& plot = window->Plot();
    plot.SetCursor(0, 0.0125);
    plot.SetCursor(1, 0.0225);
    window->List().SetCurrentSignal(IdOf(plot, "U1"));
    ok = Save(main, out / "main-window.png") && ok;

    if (argc >= 3) {
      // The relay recording around its trigger: the phase currents drawn
      // over each other, the phase voltages too, the other analogue signals
      // and the digital ones that never change hidden.
      hostgui::ProcessWindow* relay = main.OpenRecording(argv[2]);
      if (relay == nullptr) return 1;
      relay->parentWidget()->showMaximized();
      QApplication::processEvents();
      hostgui::SignalPlot& p = relay->Plot();
      std::vector<std::uint32_t> kept;
      for (const auto& group : {kCurrents, kVoltages}) {
        const std::uint32_t first = IdOf(p, group[0]);
        kept.push_back(first);
        for (int k = 1; k < 3; ++k) {
          const std::uint32_t id = IdOf(p, group[k]);
          kept.push_back(id);
          p.EditLayout([&](hostgui::StripLayout& layout) {
            return layout.Overlay(id, static_cast<std::size_t>(layout.StripOf(first)));
          });
        }
      }
      for (const auto& s : p.Signals())
        if (!s.digital && std::find(kept.begin(), kept.end(), s.id) == kept.end())
          p.EditLayout([&](hostgui::StripLayout& layout) { return layout.SetVisible(s.id, false); });
      p.HideSteadyDigital();
      const double trigger = p.Time().trigger.value_or(p.WholeTime().to / 2);
      p.SetTimeView(trigger - 0.04, trigger + 0.16);
      p.SetCursor(0, trigger);
      p.SetCursor(1, trigger + 0.1);
      relay->List().SetCurrentSignal(kept.front());
      ok = Save(main, out / "relay-recording.png") && ok;
    }
    if (argc == 4) {
      // The whole screen while the long recording opens: the window and
      // the progress bar over it.
      QTimer::singleShot(1500, [&] {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap shot = screen->grabWindow(0).copy(main.frameGeometry());
        const auto file = out / "open-progress.png";
        const bool saved = shot.save(QString::fromStdString(file.string()));
        std::cout << (saved ? "written: " : "NOT written: ") << file.string() << '\n';
        ok = saved && ok;
      });
      main.OpenRecording(argv[3]);
    }
    main.CloseAll();
  }
  session.Shutdown();
  return ok ? 0 : 1;
}
