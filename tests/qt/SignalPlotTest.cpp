// The plot of a process window as a person uses it: cursors and their
// readout, zoom and pan by mouse and keyboard, Y autoscale, overlaying,
// hiding, reordering, digital traces, the time axis, scrolling through many
// strips and the picture export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <memory>
#include <set>

#include "host/gui/DigitalEvents.h"
#include "host/gui/EventList.h"
#include "host/gui/MainWindow.h"
#include "host/gui/ReadingErrorText.h"
#include "host/gui/ProcessWindow.h"
#include "host/gui/SignalList.h"
#include "host/gui/SignalPlot.h"
#include "platform/Paths.h"
#include "tests/qt/HostFixture.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using hostgui::KeyRange;
using hostgui::SignalPlot;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class SignalPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qttest::Backend();
    main = std::make_unique<hostgui::MainWindow>(link);
    main->resize(1100, 700);
    main->show();
  }

  hostgui::ProcessWindow* Open(const std::filesystem::path& path) {
    hostgui::ProcessWindow* window = main->OpenRecording(path);
    if (window != nullptr) {
      window->parentWidget()->showMaximized();
      QApplication::processEvents();
      window->Plot().RedrawNow();
    }
    return window;
  }

  static QWidget* Canvas(SignalPlot& plot) { return &plot.Canvas(); }

  // A point inside a strip of the plot, at the time key.
  static QPoint At(SignalPlot& plot, std::size_t strip, double key) {
    const int x = plot.XOf(key);
    for (int y = 0; y < plot.height(); ++y)
      if (plot.StripAt(QPoint(x, y)) == static_cast<int>(strip)) return {x, y + 10};
    ADD_FAILURE() << "strip " << strip << " is not on screen";
    return {x, 0};
  }

  static std::uint32_t IdOf(SignalPlot& plot, const char* shortName) {
    for (const auto& s : plot.Signals())
      if (s.shortName == QString::fromUtf8(shortName)) return s.id;
    ADD_FAILURE() << "no signal " << shortName;
    return 0;
  }

  static void Drop(QWidget* target, QPoint at, std::uint32_t id) {
    QMimeData mime;
    mime.setData(QString::fromLatin1(hostgui::kSignalMime), QByteArray::number(id));
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
  }

  static void Wheel(QWidget* target, QPoint at, int notches, Qt::KeyboardModifiers modifiers) {
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }

  qttest::TempFolder folder;
  qttest::RecordingLink link;
  std::unique_ptr<hostgui::MainWindow> main;
};

TEST_F(SignalPlotTest, TwoCursorsReadEveryVisibleSignalAndTheirDifference) {
  auto* window = Open(qttest::WriteFeeder(folder.Path(), "c.json"));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  QWidget* canvas = Canvas(plot);
  // U1 = 10 sin(2π·50 t), I1 = 400 sin(2π·50 t − 0,5) at 1 kHz: samples 5 and 15.
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, At(plot, 0, 0.005));
  QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, At(plot, 1, 0.015));
  ASSERT_TRUE(plot.CursorKey(0) && plot.CursorKey(1));
  EXPECT_DOUBLE_EQ(*plot.CursorKey(0), 0.005);
  EXPECT_DOUBLE_EQ(*plot.CursorKey(1), 0.015);

  hostgui::SignalList& list = window->List();
  auto row = [&](const char* name) { return list.RowOf(IdOf(plot, name)); };
  using C = hostgui::SignalList::Column;
  EXPECT_EQ(row("U1")->text(C::kCursor1), U("10"));
  EXPECT_EQ(row("U1")->text(C::kCursor2), U("-10"));
  EXPECT_EQ(row("U1")->text(C::kDifference), U("-20"));
  EXPECT_EQ(row("I1")->text(C::kCursor1), U("351,033"));
  EXPECT_EQ(row("I1")->text(C::kDifference), U("-702,066"));
  const QString readout = window->Readout().text();
  EXPECT_TRUE(readout.contains(U("Курсор 1: 0,005 с"))) << readout.toStdString();
  EXPECT_TRUE(readout.contains(U("2 − 1: 0,01 с, 100 Гц"))) << readout.toStdString();

  // A cursor is dragged, and stepped by one sample from the keyboard.
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, At(plot, 0, 0.005));
  QTest::mouseMove(canvas, At(plot, 0, 0.010));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, At(plot, 0, 0.010));
  EXPECT_DOUBLE_EQ(*plot.CursorKey(0), 0.010);
  EXPECT_EQ(row("U1")->text(C::kCursor1), U("0"));
  QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(*plot.CursorKey(1), 0.016);

  // Hovering tells the time and the values of the strip under the pointer.
  EXPECT_EQ(plot.HoverText(At(plot, 0, 0.005)), U("0,005 с\nU1 = 10 кВ"));
  EXPECT_EQ(plot.HoverText(QPoint(plot.XOf(0.005), plot.height() - 2)), QString());  // the time axis

  // A hidden signal has no values to show.
  row("I1")->setCheckState(C::kName, Qt::Unchecked);
  EXPECT_EQ(row("I1")->text(C::kCursor1), QString());
}

// Three phases of known RMS and angle at 1 kHz (20 samples a 50 Hz period):
// I1 300 А at −30°, U1 100 кВ at 0°, U2 57 735 В at −120°, and a status D1.
std::filesystem::path WritePhases(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "phases.json";
  std::ofstream out(path, std::ios::binary);
  auto wave = [](double rms, double degrees) {
    std::string raw;
    for (int i = 0; i < 200; ++i)
      raw += (i ? "," : "") + std::to_string(rms * std::sqrt(2.0) *
                                             std::sin(2 * M_PI * 50 * i / 1000.0 + degrees * M_PI / 180));
    return raw;
  };
  out << "{\"rate\": 1000.0, \"signals\": ["
      << "{\"short\": \"I1\", \"long\": \"Ток\", \"unit\": \"А\", \"raw\": [" << wave(300, -30) << "]},"
      << "{\"short\": \"U1\", \"long\": \"Напряжение\", \"unit\": \"кВ\", \"raw\": [" << wave(100, 0) << "]},"
      << "{\"short\": \"U2\", \"long\": \"Напряжение\", \"unit\": \"В\", \"raw\": [" << wave(57735, -120) << "]},"
      << "{\"short\": \"D1\", \"long\": \"Пуск\", \"unit\": \"\", \"type\": 2, \"raw\": [" << wave(1, 90) << "]}]}";
  return path;
}

TEST_F(SignalPlotTest, CursorsMeasureRmsAndTheFundamentalOverALinePeriod) {
  auto* window = Open(WritePhases(folder.Path()));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  hostgui::SignalList& list = window->List();
  auto row = [&](const char* name) { return list.RowOf(IdOf(plot, name)); };
  using C = hostgui::SignalList::Column;
  // The angles are taken from the first voltage, not the first signal.
  EXPECT_EQ(window->ReferenceBox().currentText(), U("U1"));
  EXPECT_DOUBLE_EQ(window->LineFrequencyBox().value(), 50);

  QTest::mouseClick(Canvas(plot), Qt::LeftButton, Qt::NoModifier, At(plot, 0, 0.05));
  QTest::mouseClick(Canvas(plot), Qt::RightButton, Qt::NoModifier, At(plot, 0, 0.01));
  EXPECT_EQ(row("I1")->text(C::kRms1), U("300 А"));
  EXPECT_EQ(row("I1")->text(C::kPhasor1), U("300 А ∠ -30°"));
  EXPECT_EQ(row("U1")->text(C::kPhasor1), U("100 кВ ∠ 0°"));
  EXPECT_EQ(row("U2")->text(C::kPhasor1), U("57,74 кВ ∠ -120°"));
  EXPECT_EQ(row("D1")->text(C::kRms1), QString());
  // Cursor 2 is ten samples from the start: half a period.
  EXPECT_EQ(row("U1")->text(C::kRms2), U("меньше периода"));
  EXPECT_EQ(row("U1")->text(C::kPhasor2), U("меньше периода"));
  EXPECT_FALSE(row("U1")->toolTip(C::kRms2).isEmpty());

  // The user takes the angles from I1 (the entry above U1) ...
  QComboBox& reference = window->ReferenceBox();
  reference.setFocus();
  QTest::keyClick(&reference, Qt::Key_Up);
  EXPECT_EQ(reference.currentText(), U("I1"));
  EXPECT_EQ(row("U1")->text(C::kPhasor1), U("100 кВ ∠ 30°"));
  EXPECT_EQ(row("I1")->text(C::kPhasor1), U("300 А ∠ 0°"));
  // ... and a line of 25 Hz: 40 samples a period, more than cursor 1 has.
  QDoubleSpinBox& frequency = window->LineFrequencyBox();
  frequency.setFocus();
  QTest::keyClick(&frequency, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&frequency, "25");
  QTest::keyClick(&frequency, Qt::Key_Enter);
  EXPECT_DOUBLE_EQ(frequency.value(), 25);
  EXPECT_EQ(row("U1")->text(C::kRms1), U("100 кВ"));
  QTest::mouseClick(Canvas(plot), Qt::LeftButton, Qt::NoModifier, At(plot, 0, 0.03));
  EXPECT_EQ(row("U1")->text(C::kRms1), U("меньше периода"));
}

TEST_F(SignalPlotTest, ZoomAndPanReachTheRangesAskedByMouseAndKeyboard) {
  auto* window = Open(qttest::WriteFeeder(folder.Path(), "z.json"));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  QWidget* canvas = Canvas(plot);
  const double end = 0.199;
  // One sample of tolerance where the mouse points: about 3 pixels.
  auto near = [](const KeyRange& got, double from, double to, double tolerance) {
    return std::abs(got.from - from) <= tolerance && std::abs(got.to - to) <= tolerance;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    double from, to, tolerance;
  };
  const std::vector<Step> steps = {
      {"+ halves the span around the middle", [&] { QTest::keyClick(canvas, Qt::Key_Plus); }, 0.04975, 0.14925, 1e-9},
      {"Left pans a tenth of the span", [&] { QTest::keyClick(canvas, Qt::Key_Left); }, 0.0398, 0.1393, 1e-9},
      {"Home goes to the start", [&] { QTest::keyClick(canvas, Qt::Key_Home); }, 0, 0.0995, 1e-9},
      {"End goes to the end", [&] { QTest::keyClick(canvas, Qt::Key_End); }, end - 0.0995, end, 1e-9},
      {"- doubles the span, within the recording", [&] { QTest::keyClick(canvas, Qt::Key_Minus); }, 0, end, 1e-9},
      {"Ctrl+Shift+wheel zooms around the pointer",
       [&] { Wheel(canvas, At(plot, 0, 0.05), 1, Qt::ControlModifier | Qt::ShiftModifier); }, 0.01,
       0.05 + 0.149 * 0.8, 0.001},
      {"Shift+wheel pans", [&] { Wheel(canvas, At(plot, 0, 0.05), -1, Qt::ShiftModifier); },
       0.01 + 0.01592, 0.1692 + 0.01592, 0.001},
      {"a right-drag band zooms to the band",
       [&] {
         QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, At(plot, 0, 0.04));
         QTest::mouseMove(canvas, At(plot, 0, 0.08));
         QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, At(plot, 0, 0.08));
       },
       0.04, 0.08, 0.001},
      {"a left drag pans",
       [&] {
         const QPoint from = At(plot, 0, 0.06), to = At(plot, 0, 0.05);
         QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
         QTest::mouseMove(canvas, to);
         QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
       },
       0.05, 0.09, 0.001},
      {"a double click shows everything",
       [&] { QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, At(plot, 0, 0.06)); }, 0, end, 1e-9},
  };
  for (const Step& step : steps) {
    step.act();
    plot.RedrawNow();
    const KeyRange view = plot.TimeView();
    EXPECT_TRUE(near(view, step.from, step.to, step.tolerance))
        << step.what << ": [" << view.from << ", " << view.to << "], not [" << step.from << ", " << step.to << "]";
  }
}

TEST_F(SignalPlotTest, ValuesAutoscaleToTheVisibleRangeAndZoomByHand) {
  auto* window = Open(qttest::WriteFeeder(folder.Path(), "y.json"));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  // U1 spans ±10 over the recording, 0 to 9,5 over its first five samples.
  const KeyRange whole = plot.ValueView(0);
  EXPECT_LT(whole.from, -10);
  EXPECT_GT(whole.to, 10);
  plot.SetTimeView(0, 0.004);
  EXPECT_GT(plot.ValueView(0).from, -1);
  EXPECT_LT(plot.ValueView(0).to, 10.5);
  plot.SetAutoscale(false);
  EXPECT_DOUBLE_EQ(plot.ValueView(0).from, whole.from);
  plot.SetAutoscale(true);
  plot.Fit();

  // Alt+wheel zooms the values of the strip under the pointer, Ctrl+Up those
  // of the current strip; Fit gives both back to the autoscale.
  Wheel(Canvas(plot), At(plot, 1, 0.1), 1, Qt::AltModifier);
  const KeyRange i1 = plot.ValueView(1);
  EXPECT_LT(i1.to - i1.from, 0.81 * (whole.to - whole.from) * 40);  // I1 is ±400
  plot.SetCurrentStrip(0);
  QTest::keyClick(Canvas(plot), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_NEAR(plot.ValueView(0).to - plot.ValueView(0).from, 0.8 * (whole.to - whole.from), 1e-6);
  plot.SetTimeView(0, 0.004);
  EXPECT_NEAR(plot.ValueView(0).to - plot.ValueView(0).from, 0.8 * (whole.to - whole.from), 1e-6);  // by hand: kept
  plot.Fit();
  EXPECT_DOUBLE_EQ(plot.ValueView(0).from, whole.from);
}

TEST_F(SignalPlotTest, SignalsAreOverlaidHiddenAndReorderedFromTheListAndThePlot) {
  auto* window = Open(qttest::WriteChannels(folder.Path(), "o.json", 3, 0));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  hostgui::SignalList& list = window->List();
  const std::uint32_t a1 = IdOf(plot, "A1"), a2 = IdOf(plot, "A2"), a3 = IdOf(plot, "A3");
  using Strips = std::vector<std::vector<std::uint32_t>>;
  EXPECT_EQ(plot.Layout().Strips(), (Strips{{a1}, {a2}, {a3}}));

  // A3 dropped on A1's strip of the plot: drawn over each other, one legend.
  Drop(Canvas(plot), At(plot, 0, 0.1), a3);
  EXPECT_EQ(plot.Layout().Strips(), (Strips{{a1, a3}, {a2}}));
  EXPECT_EQ(plot.OnScreenCount(), 2u);
  EXPECT_EQ(plot.CurvesIn(0), 2u);
  EXPECT_EQ(list.RowOf(a3)->parent(), list.RowOf(a1));

  // In the list: dropped onto a row it joins that strip; between rows it
  // gets a strip of its own there.
  QWidget* rows = list.viewport();
  Drop(rows, list.visualItemRect(list.RowOf(a2)).center(), a1);
  EXPECT_EQ(plot.Layout().Strips(), (Strips{{a3}, {a2, a1}}));
  Drop(rows, list.visualItemRect(list.RowOf(a3)).topLeft() + QPoint(20, 1), a1);
  EXPECT_EQ(plot.Layout().Strips(), (Strips{{a1}, {a3}, {a2}}));

  // Ctrl+Down moves the current row's strip; the check box hides a signal.
  list.SetCurrentSignal(a1);
  QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(plot.Layout().Strips(), (Strips{{a3}, {a1}, {a2}}));
  list.RowOf(a2)->setCheckState(hostgui::SignalList::kName, Qt::Unchecked);
  EXPECT_FALSE(plot.Layout().Visible(a2));
  EXPECT_EQ(plot.OnScreen(), (std::vector<std::size_t>{0, 1}));
}

// U1 ±10000 В, I1 ±300 А, U2 ±5000 В at 1 kHz (prefix: longer names).
std::filesystem::path WriteMixed(const std::filesystem::path& folder, const std::string& prefix = "") {
  const std::filesystem::path path = folder / (prefix + "mixed.json");
  std::ofstream out(path, std::ios::binary);
  auto wave = [](double peak) {
    std::string raw;
    for (int i = 0; i < 200; ++i) raw += (i ? "," : "") + std::to_string(peak * std::sin(2 * M_PI * 50 * i / 1000.0));
    return raw;
  };
  out << "{\"rate\": 1000.0, \"signals\": ["
      << "{\"short\": \"" << prefix << "U1\", \"long\": \"Напряжение\", \"unit\": \"В\", \"raw\": [" << wave(10000) << "]},"
      << "{\"short\": \"" << prefix << "I1\", \"long\": \"Ток\", \"unit\": \"А\", \"raw\": [" << wave(300) << "]},"
      << "{\"short\": \"" << prefix << "U2\", \"long\": \"Напряжение\", \"unit\": \"В\", \"raw\": [" << wave(5000) << "]}]}";
  return path;
}

TEST_F(SignalPlotTest, OverlaidSignalsEachKeepAValueAxisOfTheirOwn) {
  auto* window = Open(WriteMixed(folder.Path()));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  const std::uint32_t u1 = IdOf(plot, "U1"), i1 = IdOf(plot, "I1"), u2 = IdOf(plot, "U2");
  Drop(Canvas(plot), plot.Canvas().mapFrom(&plot, At(plot, 0, 0.1)), i1);
  ASSERT_EQ(plot.Layout().Strips()[0], (std::vector<std::uint32_t>{u1, i1}));

  // The current has an axis of its own on the right, in its colour, fitted
  // to its ±300 А as the voltage's is to its ±10000 В.
  auto axes = plot.ValueAxes(0);
  ASSERT_EQ(axes.size(), 2u);
  EXPECT_TRUE(axes[0].left);
  EXPECT_EQ(axes[0].label, U("U1, кВ"));
  EXPECT_FALSE(axes[1].left);
  EXPECT_EQ(axes[1].label, U("I1, А"));
  EXPECT_EQ(axes[1].colour, plot.Find(i1)->colour);
  EXPECT_GT(axes[0].range.to, 10000);
  EXPECT_LT(axes[0].range.to, 11500);
  EXPECT_GT(axes[1].range.to, 300);
  EXPECT_LT(axes[1].range.to, 345);
  EXPECT_LT(axes[1].range.from, -300);
  // The axes stand beside the curves, and the strips stay aligned in time.
  const std::vector<QRect> strips = plot.StripRects();
  EXPECT_LE(axes[0].rect.right(), strips[0].left());
  EXPECT_GE(axes[1].rect.left(), strips[0].right());
  EXPECT_EQ(strips[0].left(), strips[1].left());
  EXPECT_EQ(strips[0].right(), strips[1].right());

  // A third signal takes the left side again, further out; the wheel zooms
  // every axis of the strip alike.
  Drop(Canvas(plot), plot.Canvas().mapFrom(&plot, At(plot, 0, 0.1)), u2);
  axes = plot.ValueAxes(0);
  ASSERT_EQ(axes.size(), 3u);
  EXPECT_TRUE(axes[2].left);
  EXPECT_LE(axes[2].rect.right(), axes[0].rect.left());
  EXPECT_LT(axes[2].range.to, 6000);
  Wheel(Canvas(plot), plot.Canvas().mapFrom(&plot, At(plot, 0, 0.1)), 1, Qt::AltModifier);
  const auto zoomed = plot.ValueAxes(0);
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(zoomed[k].range.to - zoomed[k].range.from, 0.8 * (axes[k].range.to - axes[k].range.from),
                1e-6 * axes[k].range.to)
        << "axis " << k;

  // Volts and amperes cannot share an axis; two voltages can, from the
  // list's menu.
  EXPECT_FALSE(plot.SetCommonAxis(0, true));
  EXPECT_EQ(plot.ValueAxes(0).size(), 3u);
  plot.EditLayout([&](hostgui::StripLayout& layout) { return layout.Separate(i1); });
  hostgui::SignalList& list = window->List();
  bool found = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
      if (action->objectName() == QStringLiteral("CommonAxis")) {
        found = action->isEnabled();
        action->trigger();
      }
    menu->close();
  });
  const QPoint row = list.visualItemRect(list.RowOf(u1)).center();
  QContextMenuEvent context(QContextMenuEvent::Mouse, row, list.viewport()->mapToGlobal(row));
  QApplication::sendEvent(list.viewport(), &context);
  EXPECT_TRUE(found);
  EXPECT_TRUE(plot.CommonAxis(0));
  axes = plot.ValueAxes(0);
  ASSERT_EQ(axes.size(), 1u);
  EXPECT_GT(axes[0].range.to, 10000);
  EXPECT_LT(axes[0].range.from, -10000);
}

TEST_F(SignalPlotTest, DigitalChannelsAreCompactTracesManyToAStrip) {
  // Ten samples: D1 to D9 change, D10 to D20 stay 0.
  auto* window = Open(qttest::WriteChannels(folder.Path(), "d.json", 1, 20, 10));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  const auto& strips = plot.Layout().Strips();
  ASSERT_EQ(strips.size(), 3u);  // the analogue one, then 16 and 4 lanes
  EXPECT_EQ(strips[1].size(), 16u);
  EXPECT_EQ(strips[2].size(), 4u);
  // All on one screen: a lane is a few pixels, not a strip's height.
  EXPECT_EQ(plot.OnScreenCount(), 3u);
  EXPECT_EQ(plot.StripRects()[1].height(), 16 * SignalPlot::kLaneHeight);
  // D3 toggles every 3 samples: 0 at sample 2, 1 at sample 3.
  EXPECT_EQ(plot.ValueAt(IdOf(plot, "D3"), 0.002), 0.0);
  EXPECT_EQ(plot.ValueAt(IdOf(plot, "D3"), 0.003), 1.0);

  // The steady ones hidden, the acting ones fill one strip.
  plot.HideSteadyDigital();
  EXPECT_TRUE(plot.Layout().Visible(IdOf(plot, "D9")));
  EXPECT_FALSE(plot.Layout().Visible(IdOf(plot, "D10")));
  EXPECT_EQ(plot.OnScreenCount(), 2u);
  EXPECT_EQ(plot.StripRects()[1].height(), 9 * SignalPlot::kLaneHeight);
  plot.ShowEverySignal();
  EXPECT_TRUE(plot.Layout().Visible(IdOf(plot, "D20")));
}

// A COMTRADE recording at 1 kHz, 60 Hz line, trigger at sample 20: K2 picks
// up at sample 10, K1 at 25 and drops at 60, K3 never acts.
std::filesystem::path WriteRelayTrip(const std::filesystem::path& folder, const std::string& name = "trip",
                                     const std::string& start = "10:20:30.000000",
                                     const std::string& trigger = "10:20:30.020000") {
  const std::filesystem::path cfg = folder / (name + ".cfg");
  std::ofstream(cfg, std::ios::binary) << "Station,Relay,1999\n4,1A,3D\n1,A1,A,,V,1,0,0,-32767,32767,1,1,P\n"
                                          "2,K1,,,0\n3,K2,,,0\n4,K3,,,0\n60\n1\n1000,100\n"
                                          "15/03/2024,"
                                       << start << "\n15/03/2024," << trigger << "\nASCII\n1\n";
  std::ofstream dat(folder / (name + ".dat"), std::ios::binary);
  for (int i = 0; i < 100; ++i)
    dat << i + 1 << ',' << i * 1000 << ',' << (i % 17) << ',' << (i >= 25 && i < 60) << ',' << (i >= 10) << ",0\n";
  return cfg;
}

TEST_F(SignalPlotTest, DigitalChangesAreListedAndMoveTheCursorWhenClicked) {
  auto* window = Open(WriteRelayTrip(folder.Path()));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  EXPECT_DOUBLE_EQ(window->LineFrequencyBox().value(), 60);  // the recording's line frequency

  // Lanes a step can be seen in, each named on a line of its own.
  ASSERT_EQ(plot.OnScreenCount(), 2u);
  const auto [low, high] = plot.LaneLevels(1, 0);
  EXPECT_GE(low - high, 15);
  const auto labels = plot.LaneLabels(1);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].first, U("K1"));
  for (std::size_t k = 1; k < labels.size(); ++k) EXPECT_LE(labels[k - 1].second.bottom(), labels[k].second.top());

  // The events tab, chosen with the mouse: every change, by time.
  QTabWidget& tabs = window->SideTabs();
  QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, Qt::NoModifier, tabs.tabBar()->tabRect(1).center());
  ASSERT_EQ(tabs.currentWidget(), &window->Events());
  QTreeWidget& rows = window->Events().Rows();
  using E = hostgui::EventList;
  ASSERT_EQ(rows.topLevelItemCount(), 3);
  const char* expected[][4] = {{"15.03.2024 10:20:30,010000", "-0,010000 с", "K2", "0 → 1"},
                               {"15.03.2024 10:20:30,025000", "0,005000 с", "K1", "0 → 1"},
                               {"15.03.2024 10:20:30,060000", "0,040000 с", "K1", "1 → 0"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < E::kColumnCount; ++c)
      EXPECT_EQ(rows.topLevelItem(r)->text(c), U(expected[r][c])) << "row " << r << ", column " << c;

  // A click on a change puts cursor 1 there, into view when it was out of it.
  plot.SetTimeView(0.07, 0.09);
  QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::NoModifier,
                    rows.visualItemRect(rows.topLevelItem(1)).center());
  ASSERT_TRUE(plot.CursorKey(0));
  EXPECT_DOUBLE_EQ(*plot.CursorKey(0), 0.025);
  EXPECT_LT(plot.TimeView().from, 0.025);
  EXPECT_GT(plot.TimeView().to, 0.025);

  // One channel's changes only, picked from the keyboard.
  QComboBox& filter = window->Events().FilterBox();
  filter.setFocus();
  QTest::keyClick(&filter, Qt::Key_Down);
  EXPECT_EQ(filter.currentText(), U("K1"));
  ASSERT_EQ(rows.topLevelItemCount(), 2);
  EXPECT_EQ(rows.topLevelItem(1)->text(E::kChange), U("1 → 0"));
}

TEST_F(SignalPlotTest, KeysWheelAndMenuMoveTheViewAndKeepTheCursorsFromEsc) {
  auto* window = Open(WriteRelayTrip(folder.Path()));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  QWidget* canvas = Canvas(plot);

  // T (and the menu's Ctrl+T) centre the view on the trigger at 0,02 s.
  for (const bool menu : {false, true}) {
    plot.SetTimeView(0.07, 0.09);
    if (menu)
      main->HostAction(QStringLiteral("ActionGoToTrigger"))->trigger();
    else
      QTest::keyClick(canvas, Qt::Key_T);
    EXPECT_NEAR(plot.TimeView().from, 0.01, 1e-9) << (menu ? "menu" : "key");
    EXPECT_NEAR(plot.TimeView().to, 0.03, 1e-9) << (menu ? "menu" : "key");
  }

  // Ctrl+wheel zooms the values of the strip under the pointer, around it:
  // the value under the pointer stays where it is.
  const QRect strip = plot.StripRects()[0];
  const QPoint at(strip.center().x(), strip.top() + strip.height() / 4);
  auto valueAt = [&](int y) {
    const KeyRange r = plot.ValueView(0);
    return r.to - (r.to - r.from) * (y - strip.top()) / strip.height();
  };
  const KeyRange before = plot.ValueView(0);
  const double under = valueAt(at.y());
  Wheel(canvas, plot.Canvas().mapFrom(&plot, at), 1, Qt::ControlModifier);
  EXPECT_NEAR(plot.ValueView(0).to - plot.ValueView(0).from, 0.8 * (before.to - before.from), 1e-9);
  EXPECT_NEAR(valueAt(at.y()), under, 0.01 * (before.to - before.from));

  // Esc leaves the cursors; the menu item removes them.
  plot.SetCursor(0, 0.02);
  QTest::keyClick(canvas, Qt::Key_Escape);
  QTest::keyClick(main.get(), Qt::Key_Escape);
  EXPECT_TRUE(plot.CursorKey(0));
  main->HostAction(QStringLiteral("ActionClearCursors"))->trigger();
  EXPECT_FALSE(plot.CursorKey(0));
}

TEST_F(SignalPlotTest, TheWindowTakesTheScreenAndTheListAsMuchAsItsColumnsNeed) {
  const hostgui::MainWindow fresh(link);
  EXPECT_EQ(fresh.size(), QGuiApplication::primaryScreen()->availableGeometry().size());

  // At most a third of a narrow window; a wide one shows every column whole.
  auto* window = Open(WritePhases(folder.Path()));
  ASSERT_NE(window, nullptr);
  const auto* splitter = window->findChild<QSplitter*>();
  ASSERT_NE(splitter, nullptr);
  EXPECT_NEAR(splitter->sizes()[0], window->width() / 3, 2);
  main->resize(3000, 900);
  QApplication::processEvents();
  hostgui::SignalList& list = window->List();
  EXPECT_LT(splitter->sizes()[0], window->width() / 3);
  EXPECT_LE(list.header()->length(), list.viewport()->width());
}

// The number of a tick label ("-7,5").
double TickValue(const QString& text) {
  QString number = text;
  number.replace(QChar(','), QChar('.')).replace(QChar(0x2212), QChar('-'));
  return number.toDouble();
}

TEST_F(SignalPlotTest, AxesCountInPrefixedUnitsAndTheirTitlesShowWhole) {
  auto* window = Open(WriteMixed(folder.Path()));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  plot.RedrawNow();
  // ±10000 В in kilovolts, ±300 А as they are, a few hundredths of an
  // ampere in milliamperes.
  struct Want {
    std::size_t strip;
    const char* unit;
    double largest;
  };
  plot.SetValueView(1, -0.02, 0.02);
  plot.RedrawNow();
  for (const Want& want : {Want{0, "кВ", 10}, Want{1, "мА", 20}, Want{2, "кВ", 5}}) {
    const auto axes = plot.ValueAxes(want.strip);
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0].label, U(want.unit)) << "strip " << want.strip;
    ASSERT_FALSE(axes[0].ticks.isEmpty());
    double largest = 0;
    for (const QString& tick : axes[0].ticks) largest = std::max(largest, std::abs(TickValue(tick)));
    EXPECT_NEAR(largest, want.largest, want.largest * 0.5) << "strip " << want.strip;
  }
  // 0,2 s in milliseconds; two seconds in seconds.
  EXPECT_TRUE(plot.TimeAxisTitle().startsWith(U("t, мс"))) << plot.TimeAxisTitle().toStdString();
  auto* longer = Open(qttest::WriteChannels(folder.Path(), "long.json", 1, 0, 2000));
  ASSERT_NE(longer, nullptr);
  EXPECT_TRUE(longer->Plot().TimeAxisTitle().startsWith(U("t, с"))) << longer->Plot().TimeAxisTitle().toStdString();

  // Titles show whole, also in a small window: the time axis's, and the
  // value axes' of long names overlaid.
  auto* relay = Open(WriteRelayTrip(folder.Path()));
  auto* named = Open(WriteMixed(folder.Path(), "LINE SUM PHASE "));
  ASSERT_TRUE(relay != nullptr && named != nullptr);
  SignalPlot& p = named->Plot();
  const std::uint32_t first = p.Signals()[0].id;
  for (const auto& s : p.Signals())
    if (s.id != first)
      p.EditLayout([&](hostgui::StripLayout& layout) { return layout.Overlay(s.id, 0); });
  for (const QSize size : {QSize(1100, 700), QSize(560, 420)}) {
    main->resize(size);
    QApplication::processEvents();
    for (hostgui::ProcessWindow* w : std::vector<hostgui::ProcessWindow*>{relay, named}) {
      SignalPlot& plot2 = w->Plot();
      plot2.RedrawNow();
      const QFontMetrics time(plot2.Canvas().font());
      EXPECT_LE(time.horizontalAdvance(plot2.TimeAxisTitle()), plot2.TimeAxisRect().width())
          << plot2.TimeAxisTitle().toStdString() << " at " << size.width();
      for (std::size_t k = 0; k < plot2.OnScreenCount(); ++k)
        for (const auto& axis : plot2.ValueAxes(k))
          EXPECT_LE(QFontMetrics(axis.font).horizontalAdvance(axis.label), axis.rect.height())
              << axis.label.toStdString() << " at " << size.width();
    }
  }
}

TEST_F(SignalPlotTest, TheViewIsLaidOnTheSameRecordingWhenItOpensAgain) {
  const std::filesystem::path path = WriteMixed(folder.Path());
  auto names = [](const SignalPlot& plot) {
    std::vector<std::vector<std::string>> strips;
    for (const auto& strip : plot.Layout().Strips()) {
      strips.emplace_back();
      for (std::uint32_t id : strip) strips.back().push_back(plot.Find(id)->shortName.toStdString());
    }
    return strips;
  };
  {
    auto* window = Open(path);
    ASSERT_NE(window, nullptr);
    SignalPlot& plot = window->Plot();
    Drop(Canvas(plot), plot.Canvas().mapFrom(&plot, At(plot, 2, 0.1)), IdOf(plot, "U1"));
    window->List().RowOf(IdOf(plot, "I1"))->setCheckState(hostgui::SignalList::kName, Qt::Unchecked);
    plot.SetTimeView(0.05, 0.1);
    ASSERT_TRUE(main->CloseWindow(window));
  }
  auto* again = Open(path);
  ASSERT_NE(again, nullptr);
  const SignalPlot& plot = again->Plot();
  EXPECT_EQ(names(plot), (std::vector<std::vector<std::string>>{{"I1"}, {"U2", "U1"}}));
  EXPECT_FALSE(plot.Layout().Visible(IdOf(again->Plot(), "I1")));
  EXPECT_NEAR(plot.TimeView().from, 0.05, 1e-9);
  EXPECT_NEAR(plot.TimeView().to, 0.1, 1e-9);
  // Another recording opens as it is.
  auto* other = Open(WriteMixed(folder.Path(), "B"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Plot().Layout().Strips().size(), 3u);
}

TEST(ReadingErrorText, SaysTheFaultInRussianAndTheOpenedFileNotAgain) {
  struct Case {
    const char* opened;
    const char* message;
    const char* text;
  } cases[] = {
      {"/r/bad.cfg", "/r/bad.cfg: line 2: expected the channel counts TT,##A,##D",
       "строка 2: ожидаются числа каналов TT,##A,##D"},
      {"bad.cfg", "bad.cfg: line 5: the line frequency \"x\" is not a number", "строка 5: частота сети \"x\" — не число"},
      {"/r/a.cfg", "/r/a.cfg: line 7: missing the start time line", "строка 7: нет строки времени начала"},
      {"/r/rec.cfg", "/r/rec.dat: byte 4410: record 89 is truncated (22 of 50 bytes)",
       "/r/rec.dat, байт 4410: запись 89 обрывается (22 байт из 50)"},
      {"/r/t.csv", "/r/t.csv: line 3: cell 2 is not a number: \"abc\"", "строка 3: ячейка 2 — не число: \"abc\""},
      {"/r/n.json", "/r/n.json: no such file", "файл не найден"},
      {"/r/u.json", "/r/u.json: something new", "something new"},  // kept as the reader said it
  };
  for (const Case& c : cases)
    EXPECT_EQ(hostgui::ReadingErrorText(c.opened, c.message), U(c.text)) << c.message;
}

TEST_F(SignalPlotTest, AReadingErrorNamesTheFileOnceInRussianAndMissingHelpSaysWhere) {
  const std::filesystem::path bad = folder.Path() / "bad.cfg";
  std::ofstream(bad, std::ios::binary) << "Station,Relay,1999\nnonsense\n";
  std::ofstream(folder.Path() / "bad.dat", std::ios::binary) << "1,0,0\n";
  QString said;
  qttest::WhenModal(QStringLiteral("HostErrorBox"), [&](QWidget* box) {
    said = static_cast<QMessageBox*>(box)->text();
    box->close();
  });
  EXPECT_EQ(main->OpenRecording(bad), nullptr);
  EXPECT_EQ(said.count(U("bad.cfg")), 1) << said.toStdString();
  EXPECT_TRUE(said.contains(U("строка 2: ожидаются числа каналов"))) << said.toStdString();
  // The batch's words (English) name it once too.
  std::string error;
  EXPECT_EQ(main->OpenRecording(bad, -1, &error), nullptr);
  EXPECT_EQ(QString::fromStdString(error).count(U("bad.cfg")), 1) << error;

  // Справка: the contents and the about box; no help file beside the
  // program is said, with where it was looked for.
  QStringList items;
  for (QAction* action : main->HostMenu(6)->actions())
    if (!action->isSeparator()) items.append(action->text());
  EXPECT_EQ(items, (QStringList{U("&Содержание"), U("&О программе")}));
  said.clear();
  const std::string host = platform::HostExecutablePath();
  platform::SetHostExecutablePath(platform::FromNativePath((folder.Path() / "evalon-host").string()));
  qttest::WhenModal(QStringLiteral("HelpMissingBox"), [&](QWidget* box) {
    said = static_cast<QMessageBox*>(box)->text();
    box->close();
  });
  QAction* contents = main->HostAction(QStringLiteral("ActionHelpContents"));
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->shortcut(), QKeySequence(Qt::Key_F1));
  contents->trigger();
  platform::SetHostExecutablePath(host);
  EXPECT_TRUE(said.contains(U("Файл справки не найден"))) << said.toStdString();
  EXPECT_TRUE(said.endsWith(U("Movaro.hlp"))) << said.toStdString();
}

TEST_F(SignalPlotTest, ThePageIsPrintedAndWrittenAsPdfWithTheHeaderAndTheReadout) {
  auto* window = Open(WriteRelayTrip(folder.Path()));
  ASSERT_NE(window, nullptr);
  window->Plot().SetCursor(0, 0.02);
  window->Plot().SetCursor(1, 0.03);
  const QStringList header = window->PageHeader();
  ASSERT_GE(header.size(), 4);
  EXPECT_EQ(header.mid(0, 3),
            (QStringList{U("Запись: trip.cfg"), U("подстанция: Station; устройство: Relay"),
                         U("начало: 15.03.2024 10:20:30,000000; пуск: 15.03.2024 10:20:30,020000")}));
  EXPECT_TRUE(header.contains(U("2 − 1: 0,01 с, 100 Гц"))) << header.join('|').toStdString();
  const QStringList readout = window->PageReadout();
  EXPECT_TRUE(readout.contains(U("A1 (1: 3, 2: 13 V)"))) << readout.join('|').toStdString();

  auto isPdf = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-" && file.size() > 2000;
  };
  // Beside PNG and SVG, the export writes the page as PDF; printing a page
  // to a printer (here one that writes a file) draws the same.
  const QString pdf = QString::fromStdString((folder.Path() / "page.pdf").string());
  ASSERT_TRUE(main->ExportPicture(pdf));
  EXPECT_TRUE(isPdf(pdf));
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString printed = QString::fromStdString((folder.Path() / "printed.pdf").string());
  printer.setOutputFileName(printed);
  ASSERT_TRUE(window->Print(printer));
  EXPECT_TRUE(isPdf(printed));
  // Файл → Печать (Ctrl+P) asks the printer first; cancelled, nothing is printed.
  QAction* print = main->HostAction(QStringLiteral("ActionPrint"));
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));
  qttest::WhenModal(QStringLiteral("PrintDialog"), [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  print->trigger();
}

TEST_F(SignalPlotTest, ASignalOfAnotherRecordingIsDrawnAlignedByTimeOrByTrigger) {
  // Here: start 30,000 s, trigger 30,020 s; there: start 30,010 s, trigger
  // 30,040 s. A1 reads its sample number modulo 17.
  auto* here = Open(WriteRelayTrip(folder.Path()));
  auto* there = Open(WriteRelayTrip(folder.Path(), "far", "10:20:30.010000", "10:20:30.040000"));
  ASSERT_TRUE(here != nullptr && there != nullptr);
  const std::uint32_t id = IdOf(there->Plot(), "A1");
  main->Activate(here);
  QApplication::processEvents();
  SignalPlot& plot = here->Plot();
  Drop(Canvas(plot), plot.Canvas().mapFrom(&plot, At(plot, 0, 0.05)), id);
  ASSERT_EQ(plot.Layout().StripOf(id), 0);
  EXPECT_EQ(plot.CurvesIn(0), 2u);
  hostgui::SignalList& list = here->List();
  ASSERT_NE(list.RowOf(id), nullptr);
  EXPECT_TRUE(list.RowOf(id)->text(hostgui::SignalList::kLongName).endsWith(U("far.cfg")));
  // By absolute time: its sample 5 (30,015 s) stands at 0,015 s here.
  EXPECT_EQ(plot.ValueAt(id, 0.015), 5.0);

  // By trigger, from the list's menu: its trigger (its 0,03 s) at this one's
  // (0,02 s), so its sample 35 stands at 0,025 s.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
      if (action->objectName() == QStringLiteral("AlignByTrigger")) action->trigger();
    menu->close();
  });
  const QPoint row = list.visualItemRect(list.RowOf(id)).center();
  QContextMenuEvent context(QContextMenuEvent::Mouse, row, list.viewport()->mapToGlobal(row));
  QApplication::sendEvent(list.viewport(), &context);
  EXPECT_TRUE(plot.AlignedByTrigger(id));
  EXPECT_EQ(plot.ValueAt(id, 0.025), 1.0);
  // It stays when the other window closes.
  ASSERT_TRUE(main->CloseWindow(there));
  QApplication::processEvents();
  EXPECT_EQ(plot.ValueAt(id, 0.025), 1.0);
}

TEST(DigitalEvents, ChangesAreFoundAcrossLongSteadyRunsAndGaps) {
  // A million samples with three changes and a gap of NaN inside the high run.
  std::vector<float> raw(1'000'000, 0.0f);
  for (std::size_t i = 300'000; i < 700'000; ++i) raw[i] = 1.0f;
  for (std::size_t i = 400'000; i < 400'100; ++i) raw[i] = NAN;
  raw[999'999] = 2.0f;  // any non-zero reading is 1
  const hostsession::MinMaxPyramid pyramid{std::span<const float>(raw)};
  const hostsession::MinMaxPyramid steady{std::span<const float>(std::vector<float>(5000, 1.0f))};
  const auto found = hostgui::FindDigitalChanges({{7, &pyramid}, {8, &steady}}, 100);
  ASSERT_EQ(found.changes.size(), 3u);
  EXPECT_FALSE(found.truncated);
  const std::pair<std::size_t, bool> want[] = {{300'000, true}, {700'000, false}, {999'999, true}};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(found.changes[k].sample, want[k].first);
    EXPECT_EQ(found.changes[k].rising, want[k].second);
    EXPECT_EQ(found.changes[k].signal, 7u);
  }
  EXPECT_TRUE(hostgui::FindDigitalChanges({{7, &pyramid}}, 2).truncated);
}

TEST_F(SignalPlotTest, ManyStripsScrollWhileTheTimeAxisStaysInView) {
  auto* window = Open(qttest::WriteChannels(folder.Path(), "m.json", 14, 0));
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  ASSERT_LT(plot.OnScreenCount(), 14u);
  EXPECT_LE(plot.TimeAxisRect().bottom(), plot.height());
  EXPECT_GT(plot.TimeAxisRect().height(), 20);
  // The wheel scrolls the strips when they do not fit (it zooms time when they do).
  const KeyRange before = plot.TimeView();
  Wheel(Canvas(plot), At(plot, 0, 0.1), -1, Qt::NoModifier);
  EXPECT_EQ(plot.FirstShown(), 1u);
  EXPECT_DOUBLE_EQ(plot.TimeView().to, before.to);
  QTest::keyClick(Canvas(plot), Qt::Key_PageDown);
  plot.RedrawNow();
  EXPECT_EQ(plot.OnScreen().back(), 13u);  // the last strip is reached
  EXPECT_LE(plot.TimeAxisRect().bottom(), plot.height());
}

TEST_F(SignalPlotTest, TheTimeAxisNamesTheStartAndTheTriggerAndKeepsItsLabelsInside) {
  auto* window = Open(std::filesystem::path(EVALON_SOURCE_DIR) / "samples" / "feeder.cfg");
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  plot.RedrawNow();
  const QString title = plot.TimeAxisTitle();
  EXPECT_TRUE(title.contains(U("15.03.2024 10:20:30,000000"))) << title.toStdString();
  EXPECT_TRUE(title.contains(U("пуск"))) << title.toStdString();
  ASSERT_TRUE(plot.Time().trigger.has_value());
  EXPECT_NEAR(*plot.Time().trigger, 0.05, 1e-9);
  // Every tick label lies whole inside the plot, the last one included, at
  // every width the window takes.
  for (const int width : {420, 700, 1000}) {
    plot.resize(width, plot.height());
    plot.RedrawNow();
    const auto labels = plot.TimeTickLabels();
    ASSERT_GE(labels.size(), 2u);
    for (const auto& [text, rect] : labels)
      EXPECT_TRUE(plot.rect().contains(rect)) << text.toStdString() << " at width " << width;
  }
}

TEST_F(SignalPlotTest, ThePictureIsExportedAsPngAndSvg) {
  auto* window = Open(qttest::WriteFeeder(folder.Path(), "e.json"));
  ASSERT_NE(window, nullptr);
  const QString png = QString::fromStdString((folder.Path() / "plot.png").string());
  const QString svg = QString::fromStdString((folder.Path() / "plot.svg").string());
  ASSERT_TRUE(main->ExportPicture(png));
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), window->Plot().Canvas().size());
  // Not a blank picture: the curves are there.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 3u);
  ASSERT_TRUE(main->ExportPicture(svg));
  QSvgRenderer renderer(svg);
  EXPECT_TRUE(renderer.isValid());
  QString reason;
  EXPECT_FALSE(window->Plot().SavePicture(QString::fromStdString((folder.Path() / "plot.bmp").string()), &reason));
  EXPECT_FALSE(reason.isEmpty());
}

TEST_F(SignalPlotTest, AnUnevenlySampledRecordingIsShownAtItsRecordedTimes) {
  // Five samples with a gap of 8 ms after the third; the median interval gives 1 kHz.
  const auto path = folder.Path() / "uneven.csv";
  {
    std::ofstream out(path);
    out << "t,U\n0,1\n0.001,2\n0.002,3\n0.01,4\n0.011,5\n";
  }
  auto* window = Open(path);
  ASSERT_NE(window, nullptr);
  SignalPlot& plot = window->Plot();
  EXPECT_TRUE(window->Title().contains(U("неравномерная дискретизация")));
  EXPECT_TRUE(main->StatusText().contains(U("неравномерная дискретизация: частота по медианному интервалу")))
      << main->StatusText().toStdString();
  EXPECT_DOUBLE_EQ(plot.WholeTime().to, 0.011);
  // Cursors snap to the recorded times, and read the samples there.
  plot.SetCursor(0, 0.0068);
  EXPECT_DOUBLE_EQ(*plot.CursorKey(0), 0.01);
  EXPECT_EQ(plot.ValueAt(IdOf(plot, "U"), 0.0049), 3.0);
  QTest::keyClick(Canvas(plot), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(*plot.CursorKey(0), 0.002);
  // In the gap, autoscale takes the two samples around it.
  plot.SetTimeView(0.004, 0.008);
  EXPECT_LT(plot.ValueView(0).from, 3.0);
  EXPECT_GT(plot.ValueView(0).to, 4.0);
}

}  // namespace
