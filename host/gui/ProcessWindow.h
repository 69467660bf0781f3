// ProcessWindow: one open recording as a process of the host's signal
// library, shown as a plot of its signals. The window owns the process (it
// destroys it when it goes) and the recording it was read from, so that
// saving writes the recording with the signals the module created since.
//
// The window registers a redraw handler with the platform under its 32-bit
// handle: when the module asks for the window to be redrawn (after creating
// a signal), the plot takes in the process's signals anew. Strips follow the
// channel order, each signal the module created standing at the position it
// was given (0 on top); the time signal and annotations are not drawn.
//
// Failures: SaveAs throws what the recording writers throw (RecordingError).
// Texts: 1251 in the store, QString on screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>

#include <QWidget>

#include "host/gui/MinMaxPyramid.h"
#include "host/quandle/Store.h"
#include "host/recordings/Recording.h"

class QScrollArea;

namespace hostgui {

class SignalPlot;

class ProcessWindow final : public QWidget {
 public:
  ProcessWindow(std::uint32_t handle, QProcess process, recordings::Recording recording,
                std::filesystem::path path, QWidget* parent = nullptr);
  ~ProcessWindow() override;

  std::uint32_t Handle() const { return handle_; }
  QProcess Process() const { return process_; }
  const std::filesystem::path& Path() const { return path_; }
  int ValueScale() const;
  // Switches the process's value scale (0 quanta, 1 primary, 2 secondary):
  // the module reads it when its dialog opens; the plot shows it at once.
  void SetValueScale(int scale);
  // Takes in the process's signals anew (new ones included) and repaints.
  void Refresh();
  // Writes the recording with the created signals, in the format of path.
  void SaveAs(const std::filesystem::path& path);

  SignalPlot& Plot() const { return *plot_; }
  QString Title() const;

 private:
  std::shared_ptr<const MinMaxPyramid> PyramidOf(const quandle::Signal& signal);

  std::uint32_t handle_;
  QProcess process_;
  recordings::Recording recording_;
  std::filesystem::path path_;
  QScrollArea* scroll_;
  SignalPlot* plot_;
  std::map<QSignal, std::shared_ptr<const MinMaxPyramid>> pyramids_;
};

}  // namespace hostgui
