// The plot of the Windows stand-in host's window: the selected signals as
// strips over time, one under the other, each with a value axis (its range,
// in the signal's unit) and one time axis at the bottom (seconds from the
// first sample), drawn with GDI into a bitmap and then to the window.
//
// Each curve is drawn from the signal's min/max pyramid (host/gui/
// MinMaxPyramid.h, the one the Linux viewer draws from): a column of pixels
// asks for the smallest and largest value of its slice of samples, so a
// redraw costs the same for a hundred million samples as for a thousand.
// Pyramids are built once per signal, when a signal is first shown.
//
// Texts are 1251 (the ANSI API). Nothing throws out of the window procedure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/session/MinMaxPyramid.h"
#include "platform/win32/WindowsApi.h"

namespace hostapp {

struct PlotSignal {
  std::string name1251;  // the short name
  std::string unit1251;
  std::shared_ptr<const hostsession::MinMaxPyramid> pyramid;
  double factor = 1.0;  // value = pyramid sample * factor
  COLORREF colour = RGB(0, 0, 160);
};

class StripPlot {
 public:
  // A child window of parent that draws the plot; destroyed with it.
  explicit StripPlot(HWND parent);
  HWND Handle() const { return window_; }

  // What is shown: the signals, in strips from the top, and the time of
  // each sample (times.empty(): sample i is at i / frequency seconds).
  void Show(std::vector<PlotSignal> signals, double frequency, std::vector<double> times);
  std::size_t Strips() const { return signals_.size(); }
  // Pyramid entries and samples the last drawing visited, for all strips.
  std::size_t LastVisits() const { return visits_; }

  // Draws the plot of width x height pixels into dc.
  void Draw(HDC dc, int width, int height);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  double TimeOf(std::size_t sample) const;
  void DrawStrip(HDC dc, const PlotSignal& s, RECT area);
  void DrawTimeAxis(HDC dc, RECT area);

  HWND window_ = nullptr;
  std::vector<PlotSignal> signals_;
  double frequency_ = 1.0;
  std::vector<double> times_;
  std::size_t samples_ = 0;
  std::size_t visits_ = 0;
  std::vector<hostsession::MinMaxPyramid::Range> columns_;
};

}  // namespace hostapp
