// evalon-screenshots: takes the pictures of the README through the real
// windows: the formula dialog with an expression typed in; the main window
// with the sample feeder recording, the signal the module computed from it
// and the two cursors; and a real relay recording around its trigger: the
// phase currents and voltages overlaid, and the digital channels that act;
// the measurements at the cursors, the list of digital changes, and a
// current over a voltage, each on its own value axis; the printed page; a
// current of a second recording drawn in the first, aligned by trigger.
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
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>

#include "host/gui/EventList.h"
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
      // Each phase group on one axis, as the user switches them.
      for (const auto& group : {kCurrents, kVoltages})
        p.SetCommonAxis(static_cast<std::size_t>(p.Layout().StripOf(IdOf(p, group[0]))), true);
      p.HideSteadyDigital();
      const double trigger = p.Time().trigger.value_or(p.WholeTime().to / 2);
      p.SetTimeView(trigger - 0.04, trigger + 0.16);
      p.SetCursor(0, trigger);
      p.SetCursor(1, trigger + 0.1);
      relay->List().SetCurrentSignal(kept.front());
      ok = Save(main, out / "relay-recording.png") && ok;

      // The measurements at the cursors, one period after the trigger: the
      // list widened to show them.
      p.SetCursor(0, trigger + 0.02);
      if (auto* splitter = relay->findChild<QSplitter*>()) splitter->setSizes({900, 340});
      ok = Save(main, out / "cursor-measurements.png") && ok;
      // The digital channels' changes, the second one clicked.
      if (auto* splitter = relay->findChild<QSplitter*>()) splitter->setSizes({520, 720});
      relay->SideTabs().setCurrentWidget(&relay->Events());
      QTreeWidget& events = relay->Events().Rows();
      if (events.topLevelItemCount() > 1) {
        QApplication::processEvents();
        QTest::mouseClick(events.viewport(), Qt::LeftButton, Qt::NoModifier,
                          events.visualItemRect(events.topLevelItem(1)).center());
      }
      ok = Save(main, out / "digital-events.png") && ok;
      relay->SideTabs().setCurrentIndex(0);

      // A phase current over its voltage, each on an axis of its own.
      const std::uint32_t ula = IdOf(p, kVoltages[0]), ila = IdOf(p, kCurrents[0]);
      p.EditLayout([&](hostgui::StripLayout& layout) {
        return layout.Overlay(ila, static_cast<std::size_t>(layout.StripOf(ula)));
      });
      for (int k = 1; k < 3; ++k)
        p.EditLayout([&](hostgui::StripLayout& layout) { return layout.SetVisible(IdOf(p, kVoltages[k]), false); });
      ok = Save(main, out / "overlay-axes.png") && ok;

      // The printed page (as the PDF export writes it), drawn into a picture
      // of an A4 landscape page at 100 dpi.
      QImage page(1169, 827, QImage::Format_RGB32);
      page.fill(Qt::white);
      const bool drawn = p.PaintPage(page, page.rect().adjusted(40, 40, -40, -40), relay->PageHeader(),
                                     relay->PageReadout());
      const auto pageFile = out / "print-page.png";
      const bool pageSaved = drawn && page.save(QString::fromStdString(pageFile.string()));
      std::cout << (pageSaved ? "written: " : "NOT written: ") << pageFile.string() << '\n';
      ok = pageSaved && ok;

      // A phase current of another recording beside it (the other one of
      // the same collection, when it is there), aligned by the triggers.
      const std::filesystem::path second = std::filesystem::path(argv[2]).parent_path() / "test2.cfg";
      if (std::filesystem::exists(second)) {
        hostgui::ProcessWindow* far = main.OpenRecording(second);
        if (far == nullptr) return 1;
        const std::uint32_t id = IdOf(far->Plot(), "1-Ia");
        main.Activate(relay);
        relay->parentWidget()->showMaximized();
        QApplication::processEvents();
        const auto strip = static_cast<std::size_t>(p.Layout().StripOf(IdOf(p, kCurrents[1])));
        if (const auto foreign = p.findSignal ? p.findSignal(id) : std::nullopt) {
          p.AddForeign(*foreign, strip);
          p.SetAlignByTrigger(id, true);
          relay->List().SetCurrentSignal(id);
          ok = Save(main, out / "two-recordings.png") && ok;
        }
      }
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
