// Drawing a strip of a long recording in the GUI host (Qt, offscreen).
//
//   Pyramid/Build/n     making the min/max pyramid of n samples (once per
//                       signal, when a recording is opened);
//   Pyramid/Columns/n   the 1,920 columns of the whole range: a redraw's data;
//   Plot/Redraw/n       one whole redraw of a plot (QCustomPlot: axes, ticks,
//                       grid, legend and the curve) showing all n samples in a
//                       1,920-pixel wide strip, 400 pixels high;
//   Plot/RedrawMeasured/n  the same after cursor 1 moved, with the signal
//                       list beside it reading the values and the
//                       measurements (RMS, fundamental) at both cursors;
//   PumpQt              one PumpMessages on the Qt back-end (what a function
//                       over a signal calls every 256th sample).
// The goal: a redraw's cost does not grow with the length (under 16 ms for
// 1e8 samples).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/session/MinMaxPyramid.h"
#include "host/gui/SignalList.h"
#include "host/gui/SignalPlot.h"
#include "platform/Application.h"
#include "platform/qt/QtBackend.h"
#include "app/AppUtils.h"

namespace {

constexpr std::size_t kColumns = 1920;

std::vector<float> Wave(std::size_t n) {
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = static_cast<float>(std::sin(static_cast<double>(i) * 0.0314) * 100.0 + static_cast<double>(i % 7));
  return x;
}

// One pyramid at a time: a 1e8 one holds about 600 MB.
std::shared_ptr<const hostsession::MinMaxPyramid> PyramidOf(std::size_t n) {
  static std::shared_ptr<const hostsession::MinMaxPyramid> held;
  if (held && held->Size() == n) return held;
  held.reset();
  held = std::make_shared<const hostsession::MinMaxPyramid>(Wave(n));
  return held;
}

void Build(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<float> x = Wave(n);
  for (auto _ : state) {
    const hostsession::MinMaxPyramid p(x);
    benchmark::DoNotOptimize(p.Whole());
  }
  state.SetItemsProcessed(state.range(0) * static_cast<std::int64_t>(state.iterations()));
}

void Columns(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto pyramid = PyramidOf(n);
  std::vector<hostsession::MinMaxPyramid::Range> out;
  std::size_t visited = 0;
  for (auto _ : state) {
    visited = pyramid->Columns(0, n, kColumns, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["visited"] = static_cast<double>(visited);
}

hostgui::PlotSignal LongSignal(std::size_t n) {
  hostgui::PlotSignal strip;
  strip.id = 1;
  strip.shortName = QStringLiteral("U1");
  strip.longName = QStringLiteral("U1");
  strip.unit = QStringLiteral("kV");
  strip.colour = Qt::blue;
  strip.raw = PyramidOf(n);
  return strip;
}

hostgui::TimeBase LongTime(std::size_t n) {
  hostgui::TimeBase time;
  time.frequency = 10000.0;
  time.length = n;
  return time;
}

void Redraw(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  hostgui::SignalPlot plot;
  plot.SetSignals({LongSignal(n)}, LongTime(n));
  // About 1,920 pixels of curve between the value axis and the right edge.
  plot.resize(static_cast<int>(kColumns) + 90, 400);
  plot.show();
  plot.Fit();
  plot.RedrawNow();
  for (auto _ : state) {
    plot.RedrawNow();
    benchmark::DoNotOptimize(plot.LastPaintVisits());
  }
  state.counters["visited"] = static_cast<double>(plot.LastPaintVisits());
}

void RedrawMeasured(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  hostgui::SignalPlot plot;
  hostgui::SignalList list(plot);
  plot.onCursorsChanged = [&] { list.UpdateReadout(); };
  plot.SetSignals({LongSignal(n)}, LongTime(n));
  list.Rebuild();
  plot.resize(static_cast<int>(kColumns) + 90, 400);
  plot.show();
  plot.Fit();
  const double end = plot.WholeTime().to;
  plot.SetCursor(1, end * 0.75);
  plot.RedrawNow();
  std::size_t k = 0;
  for (auto _ : state) {
    plot.SetCursor(0, end * (0.25 + 0.001 * static_cast<double>(k++ % 100)));
    plot.RedrawNow();
    benchmark::DoNotOptimize(list.topLevelItem(0)->text(hostgui::SignalList::kPhasor1));
  }
  state.counters["visited"] = static_cast<double>(plot.LastPaintVisits());
}

void PumpQt(benchmark::State& state) {
  platform::Application app;
  for (auto _ : state) app::PumpMessages(app, 0);
  state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-9,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  platform::qt::QtBackend::Install();
  benchmark::RegisterBenchmark("PumpQt", PumpQt);
  for (const std::int64_t n : {10'000'000LL, 100'000'000LL}) {
    benchmark::RegisterBenchmark("Pyramid/Build", Build)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("Pyramid/Columns", Columns)->Arg(n)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Plot/Redraw", Redraw)->Arg(n)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Plot/RedrawMeasured", RedrawMeasured)->Arg(n)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
