// evalon-screenshots: takes the pictures of the README offscreen: the
// formula dialog with an expression typed in, and the main window with the
// sample feeder recording and the signal the module computed from it.
//
//   QT_QPA_PLATFORM=offscreen evalon-screenshots SAMPLE.cfg OUT_DIR
//
// It runs the real module through the host's main window, as a person would
// (the command from the menu, typing into the dialog, the accept button).
#include <filesystem>
#include <iostream>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "host/app/ModuleSession.h"
#include "host/gui/MainWindow.h"
#include "host/gui/ProcessWindow.h"
#include "platform/Paths.h"
#include "platform/qt/QtBackend.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: evalon-screenshots RECORDING OUT_DIR\n";
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::qt::QtBackend::Install();
  const std::filesystem::path bin = std::filesystem::path(EVALON_BIN_DIR);
  const std::filesystem::path out = argv[2];
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "evalon-screenshots";
  std::filesystem::create_directories(home);
  std::filesystem::remove(home / "Evalon.ini");
  platform::SetHostExecutablePath(platform::FromNativePath((home / "evalon-host").string()));

  hostapp::ModuleSession session((bin / "Evalon.so").string());
  session.Initialize();
  hostgui::SessionLink link(session);
  int status = 0;
  {
    hostgui::MainWindow main(link);
    main.resize(960, 640);
    main.show();
    hostgui::ProcessWindow* window = main.OpenRecording(argv[1]);
    if (window == nullptr || main.CommandActions().empty()) return 1;
    window->parentWidget()->showMaximized();

    QTimer::singleShot(200, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        status = 1;
        return;
      }
      auto* memo = dialog->findChild<QPlainTextEdit*>("MemoExpr");
      QTest::keyClicks(memo, "P=U1*I1");
      auto* name = dialog->findChild<QLineEdit*>("EditSgnNameLong");
      name->setText(QString::fromUtf8("Мгновенная мощность"));
      name->setModified(true);
      // A colour for the new signal, chosen as a person would.
      QTimer::singleShot(100, [] {
        if (auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
          colours->setCurrentColor(QColor(0, 150, 60));
          QMetaObject::invokeMethod(colours, "accept");
        }
      });
      QTest::mouseDClick(dialog->findChild<QWidget*>("LabColorDemo"), Qt::LeftButton);
      QApplication::processEvents();
      if (!dialog->grab().save(QString::fromStdString((out / "formula-dialog.png").string()))) status = 1;
      dialog->findChild<QPushButton*>("BitBtnOK")->click();
    });
    main.CommandActions().front()->trigger();
    QApplication::processEvents();
    if (!main.grab().save(QString::fromStdString((out / "main-window.png").string()))) status = 1;
    main.CloseAll();
  }
  session.Shutdown();
  std::cout << "written: " << (out / "formula-dialog.png") << ", " << (out / "main-window.png") << '\n';
  return status;
}
