// The host's main window: process events as windows open, activate and
// close; the plug-ins' commands from the shell's menu model; the plot of a
// process with a new signal; the value scale; saving.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "host/gui/MainWindow.h"
#include "host/gui/ProcessWindow.h"
#include "host/gui/SignalPlot.h"
#include "host/recordings/RecordingFiles.h"
#include "platform/Backend.h"
#include "support/Text1251.h"
#include "tests/qt/HostFixture.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using text::operator""_w;
using Events = std::vector<std::string>;

int clicks = 0;
void CountClick() { ++clicks; }

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { qttest::Backend(); }

  // A new signal as the module makes one: through the host library, then a
  // redraw request for the window.
  static void CreateSignal(hostgui::ProcessWindow& window, const char* shortName, std::int32_t position,
                           std::uint32_t colour) {
    const quandle::Process* process = quandle::FindProcess(window.Process());
    std::vector<float> samples(static_cast<std::size_t>(process->recordCount), 1.5f);
    const std::string longName = "Мощность"_w;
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
  main.Activate(a);
  EXPECT_EQ(link.events, (Events{"change 1"}));
  EXPECT_EQ(main.ActiveWindow(), a);

  link.events.clear();
  const QProcess processA = a->Process();
  main.CloseWindow(a);
  EXPECT_EQ(link.events, (Events{"stop 1", "change 2"}));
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
  record.ItemType = 12;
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
  auto* window = main.OpenRecording(qttest::WriteFeeder(folder.Path(), "s.json"));
  ASSERT_NE(window, nullptr);
  CreateSignal(*window, "P", 0, 0x123456);
  const auto out = folder.Path() / "saved.json";
  window->SaveAs(out);
  const recordings::Recording saved = recordings::ReadRecording(out);
  ASSERT_EQ(saved.signals.size(), 3u);
  EXPECT_EQ(saved.signals[2].shortName, "P");
  ASSERT_TRUE(saved.signals[2].created.has_value());
  EXPECT_EQ(saved.signals[2].created->color, 0x123456);
}

}  // namespace
