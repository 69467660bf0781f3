// The host's main window: process events as windows open, activate and
// close; the plug-ins' commands from the shell's menu model; the plot of a
// process with a new signal; the value scale; saving.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "host/gui/MainWindow.h"
#include "host/gui/ProcessWindow.h"
#include "host/gui/SignalList.h"
#include "host/gui/SignalPlot.h"
#include "host/recordings/RecordingFiles.h"
#include "platform/Backend.h"
#include "support/Text1251.h"
#include "tests/qt/HostFixture.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using support::operator""_w;
using Events = std::vector<std::string>;

// Runs the host's main window on a link that writes down its window events and owns the shell with
// the plug-in items. The tests act on the window or the shell and compare the event list, the menu
// actions or the plot. Folder and link belong to the fixture, so they outlive the window that a
// test makes locally. New signals go through the host library and show after a redraw request. The
// click counter is global because the shell takes a plain function pointer, so a test sets it to 0
// before use.
int clicks = 0;
void CountClick() { ++clicks; }

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qttest::Backend();
    // The user's settings (recent files) go to the test's folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.Path().string()));
  }

  // A new signal as the module makes one: through the host library, then a
  // redraw request for the window.
  static void CreateSignal(hostgui::ProcessWindow& window, const char* shortName, std::int32_t position,
                           std::uint32_t colour) {
    const quandle::Process* process = quandle::FindProcess(window.Process());
    // One sample for each record of the process, all 1.5, a value the plot test can recognise
    // again.
    std::vector<float> samples(static_cast<std::size_t>(process->recordCount), 1.5f);
    const std::string longName = "Мощность"_w;
    // The first unit is shown at value scale 1, the scale of the written recordings, and the
    // second at scale 2. Scale 0 uses neither and shows "Ед.".
    const char* units[] = {"kW", "W"};
    ASSERT_EQ(CreateSignalFromBuffers(window.Process(), samples.data(), process->recordCount, shortName,
                                      longName.c_str(), units, colour, position, 0),
              0);
    platform::CurrentBackend().RedrawWindow(window.Handle());
  }

  static std::vector<QString> StripNames(const hostgui::ProcessWindow& window) {
    std::vector<QString> names;
    for (const auto& strip : window.Plot().Signals()) names.push_back(strip.shortName);
    return names;
  }

  qttest::TempFolder folder;
  qttest::RecordingLink link;
};

// Windows are numbered from 1 as they open, and opening also activates, so a "start" is followed
// by a "change".
TEST_F(MainWindowTest, WindowsSendStartChangeAndStopAsTheyOpenActivateAndClose) {
  hostgui::MainWindow main(link);
  main.show();
  auto* a = main.OpenRecording(qttest::WriteFeeder(folder.Path(), "a.json"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(link.events, (Events{"start 1", "change 1"}));
  auto* b = main.OpenRecording(qttest::WriteFeeder(folder.Path(), "b.json"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(link.events, (Events{"start 1", "change 1", "start 2", "change 2"}));

  link.events.clear();
  main.Activate(a);
  // The second call finds the window already active and must add no event.
  main.Activate(a);
  EXPECT_EQ(link.events, (Events{"change 1"}));
  EXPECT_EQ(main.ActiveWindow(), a);

  link.events.clear();
  // Taken before closing, because the window cannot be asked for its process afterwards.
  const QProcess processA = a->Process();
  main.CloseWindow(a);
  // Closing the active window activates the remaining one, which gives the "change 2". When the
  // last one closes further down there is nothing to change to, so "stop 2" stands alone.
  EXPECT_EQ(link.events, (Events{"stop 1", "change 2"}));
  // The window object is deleted later through an event. No event loop runs in this test, so that
  // event is delivered by hand; without it the process would still be found.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(quandle::FindProcess(processA), nullptr);  // the window took its process along

  link.events.clear();
  main.CloseAll();
  EXPECT_EQ(link.events, (Events{"stop 2"}));
  EXPECT_TRUE(main.Windows().empty());

  // A recording that cannot be read opens nothing and tells no one.
  std::string error;
  EXPECT_EQ(main.OpenRecording(folder.Path() / "missing.json", -1, &error), nullptr);
  EXPECT_NE(error.find("missing.json"), std::string::npos);
  EXPECT_EQ(link.events, (Events{"stop 2"}));
}

TEST_F(MainWindowTest, PluginCommandsStandWhereTheShellPlacedThemAndFollowItsState) {
  hostgui::MainWindow main(link);
  host::Shell& shell = link.Shell();
  const std::string caption = "&Задать выражение для сигнала"_w;
  ItemInfoRecord record{};
  record.ItemType = hostshell::kCommandItem;
  record.ClickProc = &CountClick;
  record.CaptionText = caption.c_str();
  const std::uint32_t item = shell.CreateItem(&record);
  EXPECT_TRUE(main.CommandActions().empty());  // not placed yet
  ASSERT_EQ(shell.PlaceItem(7, item, 5, 0), 0);

  ASSERT_EQ(main.CommandActions().size(), 1u);
  QAction* command = main.CommandActions().front();
  EXPECT_EQ(command->text(), QString::fromUtf8("&Задать выражение для сигнала"));
  QMenu* service = main.HostMenu(hostgui::kServiceMenu);
  EXPECT_TRUE(service->actions().contains(command));
  EXPECT_TRUE(service->menuAction()->isVisible());

  shell.EnableItem(item, 0);
  EXPECT_FALSE(command->isEnabled());
  shell.EnableItem(item, 1);
  EXPECT_TRUE(command->isEnabled());
  clicks = 0;
  command->trigger();
  EXPECT_EQ(clicks, 1);

  shell.RemoveItem(item);
  EXPECT_TRUE(main.CommandActions().empty());
  EXPECT_FALSE(service->menuAction()->isVisible());
}

TEST_F(MainWindowTest, PlotShowsSignalsInPositionOrderAndANewSignalAtOnce) {
  hostgui::MainWindow main(link);
  main.show();
  auto* window = main.OpenRecording(qttest::WriteFeeder(folder.Path(), "p.json"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(StripNames(*window), (std::vector<QString>{"U1", "I1"}));
  const auto& u1 = window->Plot().Signals()[0];
  EXPECT_EQ(u1.longName, QString::fromUtf8("Напряжение фазы A"));
  EXPECT_EQ(u1.unit, QString::fromUtf8("кВ"));

  CreateSignal(*window, "P", 1, 0x0000FF);
  EXPECT_EQ(StripNames(*window), (std::vector<QString>{"U1", "P", "I1"}));
  EXPECT_EQ(window->Plot().Signals()[1].colour, QColor(255, 0, 0));
  EXPECT_EQ(window->Plot().Signals()[1].unit, QStringLiteral("kW"));
  // Drawn from the samples the host keeps (floats only for a created signal).
  ASSERT_EQ(window->Plot().Signals()[1].raw->Size(), static_cast<std::size_t>(NumRec(window->Process())));
  EXPECT_EQ(window->Plot().Signals()[1].raw->Sample(0), 1.5f);
  CreateSignal(*window, "Q", 0, 0x00FF00);
  EXPECT_EQ(StripNames(*window), (std::vector<QString>{"Q", "U1", "P", "I1"}));
  // Without a colour of the user's (the module's default, white), each new
  // signal gets a colour of its own.
  CreateSignal(*window, "R", 9, 0xFFFFFF);
  CreateSignal(*window, "S", 9, 0xFFFFFF);
  std::set<QRgb> colours;
  for (const auto& s : window->Plot().Signals()) colours.insert(s.colour.rgb());
  EXPECT_EQ(colours.size(), 6u);
  EXPECT_FALSE(colours.contains(QColor(Qt::white).rgb()));

  // The value scale: the process's, and the plot shows its units and factors.
  main.SetValueScale(2);
  EXPECT_EQ(quandle::FindProcess(window->Process())->valueScale, 2);
  EXPECT_EQ(window->Plot().Signals()[2].unit, QStringLiteral("W"));
  EXPECT_DOUBLE_EQ(window->Plot().Signals()[1].factor, 0.01);
  main.SetValueScale(0);
  EXPECT_EQ(window->Plot().Signals()[1].unit, QString::fromUtf8("Ед."));
}

TEST_F(MainWindowTest, ARedrawOfALongRecordingVisitsAboutTwoEntriesPerPixel) {
  hostgui::MainWindow main(link);
  main.resize(900, 500);
  main.show();
  auto* window = main.OpenRecording(qttest::WriteFeeder(folder.Path(), "long.json", 200'000));
  ASSERT_NE(window, nullptr);
  hostgui::SignalPlot& plot = window->Plot();
  plot.resize(800, 300);
  plot.RedrawNow();
  const auto width = static_cast<std::size_t>(plot.width());
  EXPECT_GT(plot.LastPaintVisits(), 0u);
  EXPECT_LE(plot.LastPaintVisits(), plot.Signals().size() * (2 * width + 2));
  // Zoomed in, the cost stays bounded by the width as well.
  plot.SetTimeView(1.0, 1.0 + 3 * static_cast<double>(width) / 1000.0);
  plot.RedrawNow();
  EXPECT_GT(plot.LastPaintVisits(), 0u);
  EXPECT_LE(plot.LastPaintVisits(), plot.Signals().size() * 8 * width);
}

TEST_F(MainWindowTest, SavingWritesTheRecordingWithTheCreatedSignals) {
  hostgui::MainWindow main(link);
  const auto source = qttest::WriteFeeder(folder.Path(), "s.json");
  auto* window = main.OpenRecording(source);
  ASSERT_NE(window, nullptr);
  CreateSignal(*window, "P", 0, 0x123456);
  const auto out = folder.Path() / "saved.json";
  window->SaveAs(out);
  const recordings::Recording saved = recordings::ReadRecording(out);
  ASSERT_EQ(saved.signals.size(), 3u);
  // The recorded samples come back from the process, where the window keeps them.
  EXPECT_EQ(saved.signals[1].raw, recordings::ReadRecording(source).signals[1].raw);
  EXPECT_EQ(saved.signals[2].shortName, "P");
  ASSERT_TRUE(saved.signals[2].created.has_value());
  EXPECT_EQ(saved.signals[2].created->color, 0x123456);
}


// Answers the first modal window of class T that comes within the timeout
// with act.
template <class T>
void WhenModalOf(std::function<void(T*)> act, int timeoutMs = 3000) {
  qttest::WhenModalMatches([](QWidget* modal) { return qobject_cast<T*>(modal) != nullptr; },
                           [act](QWidget* modal) { act(static_cast<T*>(modal)); }, timeoutMs, true,
                           QString::fromLatin1(T::staticMetaObject.className()));
}

// Clicks the button with that object name in the question about unsaved
// signals, once it is shown; counts the questions asked.
void AnswerUnsaved(const char* button, int* asked) {
  qttest::WhenModal(QStringLiteral("UnsavedSignalsQuestion"), [=](QWidget* box) {
    ++*asked;
    box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  });
}

TEST_F(MainWindowTest, WindowsCascadeInsideTheAreaAndTheWindowMenuListsThem) {
  hostgui::MainWindow main(link);
  main.resize(1000, 700);
  main.show();
  std::vector<hostgui::ProcessWindow*> windows;
  for (const char* name : {"w1.json", "w2.json", "w3.json", "w4.json"})
    windows.push_back(main.OpenRecording(qttest::WriteFeeder(folder.Path(), name)));
  const QRect room = main.Area().viewport()->rect();
  std::set<std::pair<int, int>> corners;
  for (QMdiSubWindow* sub : main.Area().subWindowList()) {
    EXPECT_TRUE(room.contains(sub->geometry())) << sub->geometry().x() << "," << sub->geometry().y();
    corners.insert({sub->x(), sub->y()});
  }
  EXPECT_EQ(corners.size(), 4u);  // each window stands out from the one before

  QMenu* menu = main.HostMenu(hostgui::kWindowMenu);
  Q_EMIT menu->aboutToShow();
  std::vector<QAction*> items;
  for (int n = 1; n <= 4; ++n) items.push_back(menu->findChild<QAction*>(QStringLiteral("WindowItem%1").arg(n)));
  ASSERT_TRUE(std::none_of(items.begin(), items.end(), [](QAction* a) { return a == nullptr; }));
  EXPECT_TRUE(items[0]->text().contains(QStringLiteral("w1.json")));
  EXPECT_TRUE(items[3]->isChecked());
  EXPECT_FALSE(items[0]->isChecked());
  link.events.clear();
  items[0]->trigger();
  EXPECT_EQ(main.ActiveWindow(), windows[0]);
  EXPECT_EQ(link.events, (Events{"change 1"}));
}

TEST_F(MainWindowTest, RecentFilesAreKeptAndDroppedRecordingsOpen) {
  const auto a = qttest::WriteFeeder(folder.Path(), "a.json");
  const auto b = qttest::WriteFeeder(folder.Path(), "b.json");
  {
    hostgui::MainWindow main(link);
    ASSERT_NE(main.OpenRecording(a), nullptr);
    ASSERT_NE(main.OpenRecording(b), nullptr);
    ASSERT_NE(main.OpenRecording(a), nullptr);
    EXPECT_EQ(main.RecentFiles(), (QStringList{QString::fromStdString(a.string()), QString::fromStdString(b.string())}));
  }
  // The next start has them in its menu.
  hostgui::MainWindow main(link);
  main.show();
  QAction* recent = main.findChild<QAction*>(QStringLiteral("RecentItem2"));
  ASSERT_NE(recent, nullptr);
  recent->trigger();
  ASSERT_EQ(main.Windows().size(), 1u);
  EXPECT_EQ(main.Windows().front()->Path(), b);

  // Files dropped on the window: the recordings among them open.
  const auto c = qttest::WriteFeeder(folder.Path(), "c.json");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(c.string())),
                QUrl::fromLocalFile(QString::fromStdString((folder.Path() / "notes.txt").string()))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&main, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&main, &drop);
  ASSERT_TRUE(qttest::WaitFor([&] { return main.Windows().size() == 2; }));
  EXPECT_EQ(main.Windows().back()->Path(), c);
}

TEST_F(MainWindowTest, ClosingOrQuittingWithUnsavedComputedSignalsAsksFirst) {
  hostgui::MainWindow main(link);
  main.show();
  auto* window = main.OpenRecording(qttest::WriteFeeder(folder.Path(), "q.json"));
  ASSERT_NE(window, nullptr);
  CreateSignal(*window, "P", 0, 0xFFFFFF);
  EXPECT_TRUE(window->HasUnsavedSignals());
  EXPECT_TRUE(window->isWindowModified());
  link.events.clear();

  // Cancel: nothing closes, the module is told nothing.
  int asked = 0;
  AnswerUnsaved("Cancel", &asked);
  EXPECT_FALSE(main.close());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(main.Windows().size(), 1u);
  EXPECT_TRUE(link.events.empty());

  // Save: the file dialog takes a name, the recording is written, then it closes.
  const auto saved = folder.Path() / "q-saved.json";
  AnswerUnsaved("Save", &asked);
  WhenModalOf<QFileDialog>([&](QFileDialog* dialog) {
    // Typed into the name box, as a person does (the box has the focus).
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(saved.string()));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  EXPECT_TRUE(main.CloseWindow(window));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(link.events, (Events{"stop 1"}));

  // Discard closes without writing.
  auto* other = main.OpenRecording(qttest::WriteFeeder(folder.Path(), "r.json"));
  CreateSignal(*other, "P", 0, 0xFFFFFF);
  AnswerUnsaved("Discard", &asked);
  EXPECT_TRUE(main.close());
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(main.Windows().empty());
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "r-evalon.json"));
}

TEST_F(MainWindowTest, DeletingAComputedSignalTakesItOutOfTheProcessAndTheList) {
  hostgui::MainWindow main(link);
  main.show();
  auto* window = main.OpenRecording(qttest::WriteFeeder(folder.Path(), "del.json"));
  ASSERT_NE(window, nullptr);
  CreateSignal(*window, "P", 0, 0xFFFFFF);
  const std::uint32_t p = quandle::CreatedSignals(window->Process()).front()->handle;
  const std::uint32_t u1 = quandle::Signals(window->Process()).front()->handle;
  hostgui::SignalList& list = window->List();
  // A recorded signal cannot be deleted.
  list.SetCurrentSignal(u1);
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_NE(quandle::FindSignal(u1), nullptr);
  list.SetCurrentSignal(p);
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_TRUE(quandle::CreatedSignals(window->Process()).empty());
  EXPECT_EQ(window->Plot().Find(p), nullptr);
  EXPECT_EQ(list.RowOf(p), nullptr);
  EXPECT_FALSE(window->HasUnsavedSignals());  // nothing computed is left to lose

  // Deleting a signal that was saved is a change to save.
  CreateSignal(*window, "Q", 0, 0xFFFFFF);
  window->SaveAs(folder.Path() / "del-saved.json");
  EXPECT_FALSE(window->HasUnsavedSignals());
  EXPECT_TRUE(window->DeleteSignal(quandle::CreatedSignals(window->Process()).front()->handle));
  EXPECT_TRUE(window->HasUnsavedSignals());
}

TEST_F(MainWindowTest, ALongOpenShowsItsProgressAndCanBeCancelled) {
  hostgui::MainWindow main(link);
  main.show();
  std::atomic<bool> release{false};
  main.Loader().SetReader([&](const std::filesystem::path& path) {
    for (int i = 0; i < 2000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return recordings::ReadRecording(path);
  });
  QString said;
  qttest::WhenModal(QStringLiteral("OpenProgress"), [&](QWidget* dialog) {
    said = dialog->findChild<QLabel*>()->text();
    static_cast<QProgressDialog*>(dialog)->cancel();
  });
  std::string error;
  EXPECT_EQ(main.OpenRecording(qttest::WriteFeeder(folder.Path(), "slow.json"), -1, &error), nullptr);
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_TRUE(said.contains(QString::fromUtf8("Чтение записи slow.json"))) << said.toStdString();
  EXPECT_TRUE(main.Windows().empty());
  EXPECT_TRUE(link.events.empty());
  release = true;  // the reader ends; its result is dropped
}

// A command of a plug-in that keeps the busy cursor up for a while, as a long
// accept does, and notes what the host's status bar says meanwhile.
QString statusDuringCommand;
hostgui::MainWindow* commandWindow = nullptr;
void BusyCommand() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  qttest::WaitFor([] { return !commandWindow->statusBar()->currentMessage().isEmpty(); }, 3000);
  statusDuringCommand = commandWindow->statusBar()->currentMessage();
  QApplication::restoreOverrideCursor();
}

TEST_F(MainWindowTest, TheStatusBarSaysWhatIsComputedWhileTheModuleIsBusy) {
  hostgui::MainWindow main(link);
  main.show();
  commandWindow = &main;
  ASSERT_NE(main.OpenRecording(qttest::WriteFeeder(folder.Path(), "busy.json")), nullptr);
  EXPECT_TRUE(main.StatusText().startsWith(QString::fromUtf8("busy.json: 2 сигнала, 200 отсчётов, 1000 Гц")))
      << main.StatusText().toStdString();
  const std::string caption = "&Задать выражение для сигнала"_w;
  ItemInfoRecord record{};
  record.ItemType = hostshell::kCommandItem;
  record.ClickProc = &BusyCommand;
  record.CaptionText = caption.c_str();
  host::Shell& shell = link.Shell();
  const std::uint32_t item = shell.CreateItem(&record);
  ASSERT_EQ(shell.PlaceItem(7, item, 5, 0), 0);
  main.CommandActions().front()->trigger();
  EXPECT_EQ(statusDuringCommand, QString::fromUtf8("Модуль вычисляет сигнал («Задать выражение для сигнала») для записи busy.json…"));
  EXPECT_TRUE(main.statusBar()->currentMessage().isEmpty());
  shell.RemoveItem(item);
  commandWindow = nullptr;
}

// Files that cannot be read or written: the host's box says why in the
// system's Russian words.
TEST_F(MainWindowTest, FileErrorsAreToldInRussian) {
  hostgui::MainWindow main(link);
  main.show();
  QString said;
  auto note = [&] {
    qttest::WhenModal(QStringLiteral("HostErrorBox"), [&](QWidget* box) {
      said = static_cast<QMessageBox*>(box)->text();
      box->close();
    });
  };
  note();
  EXPECT_EQ(main.OpenRecording(folder.Path() / "missing.json"), nullptr);
  EXPECT_TRUE(said.contains(QString::fromUtf8("Не удается найти указанный файл."))) << said.toStdString();
  ASSERT_NE(main.OpenRecording(qttest::WriteFeeder(folder.Path(), "x.json")), nullptr);
  note();
  EXPECT_FALSE(main.ExportPicture(QString::fromStdString((folder.Path() / "no-such-folder" / "x.png").string())));
  EXPECT_TRUE(said.contains(QString::fromUtf8("Не удается найти"))) << said.toStdString();
}

}  // namespace
