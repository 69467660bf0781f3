// ProcessWindow: one open recording as a process of the host's signal
// library, shown as a plot of its signals beside the list of them. The window
// owns the process (it destroys it when it goes) and what the recording it
// was read from holds beside the samples (the samples themselves live once,
// in the process), so that saving writes the recording with the signals the
// module created since.
//
// The window registers a redraw handler with the platform under its 32-bit
// handle: when the module asks for the window to be redrawn (after creating
// a signal), the plot and the list take in the process's signals anew. A new
// computed signal gets a strip of its own at the position it was given (0 on
// top); the time signal and annotations are not drawn. Recorded signals take
// the palette's colours in channel order, computed ones their own colour,
// or the palette's next one when the module gave its default (Palette.h).
//
// Beside the list, on a tab of its own, the changes of the digital channels
// (EventList.h). Above them, the readout: the cursors' times, their difference and its
// frequency, and the calendar times when the recording has a start time;
// and what the list's measurements take: the line frequency (the COMTRADE
// recording's, else 50 Hz; the user may change it) and the reference signal
// of the angles (the first voltage unless the user picks another).
//
// Paper: a page of the window (Print, SavePdf) holds the recording's header
// (file, station, device, start, trigger), the plot as shown and the cursors'
// readout with the values of the shown signals at them.
//
// Unsaved work: the window knows which computed signals it holds that were
// not written since it opened or was last saved (HasUnsavedSignals); the
// user may delete a computed signal, never a recorded one.
//
// Failures: SaveAs throws what the recording writers throw (RecordingError).
// Texts: 1251 in the store, QString on screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <QStringList>
#include <QWidget>

#include "host/session/MinMaxPyramid.h"
#include "host/quandle/Store.h"
#include "host/recordings/Recording.h"

class QComboBox;
class QPrinter;
class QDoubleSpinBox;
class QLabel;
class QSplitter;
class QTabWidget;

namespace hostgui {

class EventList;
class SignalList;
class SignalPlot;

// The pyramids of a recording's signals by channel index, when they were
// made before the window (while the recording was read).
using PreparedPyramids = std::map<std::size_t, std::shared_ptr<const hostsession::MinMaxPyramid>>;

class ProcessWindow final : public QWidget {
 public:
  ProcessWindow(std::uint32_t handle, QProcess process, recordings::Recording recording,
                std::filesystem::path path, PreparedPyramids pyramids = {}, QWidget* parent = nullptr);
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
  // Writes the recording with the created signals, in the format of path;
  // afterwards the window holds no unsaved signals.
  void SaveAs(const std::filesystem::path& path);
  // Deletes a computed signal from the process. False for a recorded one or
  // one the process does not have.
  bool DeleteSignal(std::uint32_t id);

  // Computed signals that were not saved yet (or deleted since saving).
  bool HasUnsavedSignals() const;
  // The computed signals the window holds now.
  std::size_t ComputedCount() const;

  SignalPlot& Plot() const { return *plot_; }
  SignalList& List() const { return *list_; }
  // The changes of the digital channels, on a tab beside the list.
  EventList& Events() const { return *events_; }
  QTabWidget& SideTabs() const { return *tabs_; }
  QLabel& Readout() const { return *readout_; }
  QDoubleSpinBox& LineFrequencyBox() const { return *lineFrequency_; }
  QComboBox& ReferenceBox() const { return *reference_; }
  QString Title() const;
  // The lines above the plot on a page (the recording, then the cursors'
  // times), and below it (each shown signal's values at the cursors).
  QStringList PageHeader() const;
  QStringList PageReadout() const;
  // Prints one page; writes it as PDF. False, with the reason, when it cannot.
  bool Print(QPrinter& printer, QString* error = nullptr);
  bool SavePdf(const QString& path, QString* error = nullptr);
  // One line about the recording for the status bar.
  QString Summary() const;

 private:
  std::shared_ptr<const hostsession::MinMaxPyramid> PyramidOf(const quandle::Signal& signal,
                                                              std::size_t channel);
  std::set<QSignal> CreatedHandles() const;
  void UpdateReadout();
  void FillReferenceBox();
  // The list as wide as its columns need, at most a third of the window,
  // until the user moves the splitter.
  void FitSideWidth();
  void resizeEvent(QResizeEvent* event) override;

  std::uint32_t handle_;
  QProcess process_;
  recordings::Recording recording_;
  std::filesystem::path path_;
  QSplitter* splitter_;
  QLabel* readout_;
  QDoubleSpinBox* lineFrequency_;
  QComboBox* reference_;
  SignalPlot* plot_;
  SignalList* list_;
  QTabWidget* tabs_;
  EventList* events_;
  std::map<QSignal, std::shared_ptr<const hostsession::MinMaxPyramid>> pyramids_;
  PreparedPyramids prepared_;
  std::shared_ptr<const std::vector<double>> times_;  // of an unevenly sampled recording
  bool sideSetByUser_ = false;
  std::set<QSignal> saved_;  // the computed signals the last save (or the file) holds
};

}  // namespace hostgui
