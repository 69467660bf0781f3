// RecordingLoader: reads a recording and prepares its plot pyramids on a
// worker thread while the GUI thread goes on handling events. When that takes
// longer than kProgressDelay, a progress dialog (object name "OpenProgress")
// says what is being done and offers to cancel: the pyramids stop at the next
// signal; a reader cannot be stopped halfway, so its result is dropped when
// it ends (the loader waits for such workers when it goes).
//
// Load throws whatever the reader throws, and returns nothing when the user
// cancelled. One Load at a time, on the GUI thread; the reader runs on the
// worker and must not touch the GUI or the host's signal library.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "host/gui/ProcessWindow.h"
#include "host/recordings/Recording.h"

class QWidget;

namespace hostgui {

struct LoadedRecording {
  recordings::Recording recording;
  PreparedPyramids pyramids;  // by channel index
};

using RecordingReader = std::function<recordings::Recording(const std::filesystem::path&)>;

class RecordingLoader {
 public:
  static constexpr std::chrono::milliseconds kProgressDelay{500};

  explicit RecordingLoader(QWidget* parent);
  ~RecordingLoader();
  RecordingLoader(const RecordingLoader&) = delete;
  RecordingLoader& operator=(const RecordingLoader&) = delete;

  // Reads with another reader than recordings::ReadRecording (for tests).
  void SetReader(RecordingReader reader) { reader_ = std::move(reader); }
  std::optional<LoadedRecording> Load(const std::filesystem::path& path);

 private:
  QWidget* parent_;
  RecordingReader reader_;
  std::vector<std::thread> abandoned_;
};

}  // namespace hostgui
