// The strips of the Windows stand-in host, over GDI.
#include "host/app/StripPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "support/Text1251.h"

namespace hostapp {

namespace {

constexpr const char* kPlotClass = "EvalonHostPlot";
constexpr int kLeft = 72;    // the value axis' labels
constexpr int kRight = 10;
constexpr int kTop = 6;
constexpr int kBottom = 34;  // the time axis

// A number as the axis shows it: up to six significant digits, decimal comma.
std::string AxisNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", std::abs(value) < 1e-12 ? 0.0 : value);
  std::string out = text;
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

void Text(HDC dc, int x, int y, const std::string& text1251, UINT align) {
  SetTextAlign(dc, align);
  TextOutA(dc, x, y, text1251.c_str(), static_cast<int>(text1251.size()));
}

}  // namespace

StripPlot::StripPlot(HWND parent) {
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kPlotClass;
    return RegisterClassExA(&wc) != 0;
  }();
  if (!registered) return;
  window_ = CreateWindowExA(WS_EX_CLIENTEDGE, kPlotClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr,
                            GetModuleHandleA(nullptr), this);
}

void StripPlot::Show(std::vector<PlotSignal> signals, double frequency, std::vector<double> times) {
  signals_ = std::move(signals);
  frequency_ = frequency > 0 ? frequency : 1.0;
  times_ = std::move(times);
  samples_ = 0;
  for (const PlotSignal& s : signals_) samples_ = std::max(samples_, s.pyramid ? s.pyramid->Size() : 0);
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

double StripPlot::TimeOf(std::size_t sample) const {
  if (times_.empty()) return static_cast<double>(sample) / frequency_;
  if (sample >= times_.size()) sample = times_.size() - 1;
  return times_[sample] - times_.front();
}

void StripPlot::Draw(HDC dc, int width, int height) {
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  visits_ = 0;
  if (signals_.empty() || samples_ == 0) {
    Text(dc, width / 2, height / 2, "Отметьте сигналы в списке"_w, TA_CENTER | TA_BASELINE);
    return;
  }
  const int plotHeight = std::max(height - kTop - kBottom, 1);
  const int strip = std::max(plotHeight / static_cast<int>(signals_.size()), 1);
  for (std::size_t i = 0; i < signals_.size(); ++i) {
    const int top = kTop + static_cast<int>(i) * strip;
    DrawStrip(dc, signals_[i], RECT{kLeft, top, width - kRight, top + strip - 2});
  }
  DrawTimeAxis(dc, RECT{kLeft, kTop + strip * static_cast<int>(signals_.size()), width - kRight, height});
}

void StripPlot::DrawStrip(HDC dc, const PlotSignal& s, RECT area) {
  HPEN frame = CreatePen(PS_SOLID, 1, RGB(170, 170, 170));
  HGDIOBJ old = SelectObject(dc, frame);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, area.left, area.top, area.right, area.bottom);
  SelectObject(dc, old);
  DeleteObject(frame);

  SetTextColor(dc, s.colour);
  Text(dc, area.left + 4, area.top + 2, s.unit1251.empty() ? s.name1251 : s.name1251 + ", " + s.unit1251,
       TA_LEFT | TA_TOP);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (!s.pyramid || s.pyramid->Size() == 0 || width < 2 || height < 4) return;

  // The value axis: the whole signal's range, a little room above and below.
  hostsession::MinMaxPyramid::Range whole = s.pyramid->Whole();
  double lo = whole.empty ? 0.0 : whole.min * s.factor;
  double hi = whole.empty ? 0.0 : whole.max * s.factor;
  if (lo > hi) std::swap(lo, hi);
  if (hi - lo < 1e-30) {
    lo -= 1;
    hi += 1;
  }
  const double pad = (hi - lo) * 0.05;
  lo -= pad;
  hi += pad;
  const auto y = [&](double value) {
    return area.bottom - 1 - static_cast<int>(std::lround((value - lo) / (hi - lo) * (height - 2)));
  };
  SetTextColor(dc, RGB(0, 0, 0));
  for (const double v : {hi - pad, (lo + hi) / 2, lo + pad}) {
    Text(dc, area.left - 4, y(v), AxisNumber(v), TA_RIGHT | TA_BASELINE);
    MoveToEx(dc, area.left - 3, y(v), nullptr);
    LineTo(dc, area.left, y(v));
  }

  // The curve: per pixel column the range of its slice, joined to the last.
  visits_ += s.pyramid->Columns(0, samples_, static_cast<std::size_t>(width), columns_);
  HPEN pen = CreatePen(PS_SOLID, 1, s.colour);
  old = SelectObject(dc, pen);
  bool drawn = false;
  for (int c = 0; c < width && c < static_cast<int>(columns_.size()); ++c) {
    const hostsession::MinMaxPyramid::Range& r = columns_[static_cast<std::size_t>(c)];
    if (r.empty) continue;
    double a = r.min * s.factor, b = r.max * s.factor;
    if (a > b) std::swap(a, b);
    const int x = area.left + c;
    if (drawn)
      LineTo(dc, x, y(a));
    else
      MoveToEx(dc, x, y(a), nullptr);
    LineTo(dc, x, y(b) - 1);
    MoveToEx(dc, x, y(b), nullptr);
    drawn = true;
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void StripPlot::DrawTimeAxis(HDC dc, RECT area) {
  SetTextColor(dc, RGB(0, 0, 0));
  MoveToEx(dc, area.left, area.top, nullptr);
  LineTo(dc, area.right, area.top);
  constexpr int kTicks = 5;
  const int width = area.right - area.left;
  for (int k = 0; k <= kTicks; ++k) {
    const int x = area.left + width * k / kTicks;
    const auto sample = static_cast<std::size_t>(static_cast<double>(samples_ - 1) * k / kTicks);
    MoveToEx(dc, x, area.top, nullptr);
    LineTo(dc, x, area.top + 4);
    const UINT align = k == 0 ? TA_LEFT : k == kTicks ? TA_RIGHT : TA_CENTER;
    Text(dc, x, area.top + 6, AxisNumber(TimeOf(sample)), align | TA_TOP);
  }
  Text(dc, area.left - 8, area.top + 6, "t, с"_w, TA_RIGHT | TA_TOP);
}

LRESULT CALLBACK StripPlot::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrA(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams));
  auto* self = reinterpret_cast<StripPlot*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  try {
    switch (message) {
      case WM_ERASEBKGND:
        return 1;
      case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        // Drawn into a bitmap first, so that a redraw does not flicker.
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (self != nullptr) self->Draw(memory, client.right, client.bottom);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        EndPaint(window, &paint);
        return 0;
      }
      case WM_NCDESTROY:
        if (self != nullptr) self->window_ = nullptr;
        break;
      default:
        break;
    }
  } catch (...) {
    // A plot that cannot be drawn stays empty; the window stays.
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace hostapp
