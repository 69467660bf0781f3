// Recordings for the GUI tests, written to a temporary folder as the JSON
// model of the host, and a module link that records the process events.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/session/ModuleSession.h"
#include "host/gui/ModuleLink.h"

namespace qttest {

// A folder of its own under the system's temporary one, removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The module of the build (Evalon.so), loaded and initialised as the host
// does, in a home of its own: a temporary folder with the help file, where
// its settings file goes. One for a test suite; the platform's host path is
// restored when it goes.
class ModuleHome {
 public:
  ModuleHome();
  ~ModuleHome();
  const std::filesystem::path& Path() const { return folder_.Path(); }
  hostsession::ModuleSession& Session() { return *session_; }
  bool Initialized() const { return initialized_; }

 private:
  TempFolder folder_;
  std::unique_ptr<hostsession::ModuleSession> session_;
  bool initialized_ = false;
};

// Writes a recording of two signals U1 (кВ) and I1 (А) at 1000 Hz with
// `length` samples of 50 Hz waves, and returns its path.
std::filesystem::path WriteFeeder(const std::filesystem::path& folder, const std::string& name,
                                  std::size_t length = 200);

// Writes a recording of `analogue` sine signals A1, A2, ... (unit "В") and
// `digital` status signals D1, D2, ... (D k toggles every k+1 samples) at
// 1000 Hz, and returns its path.
std::filesystem::path WriteChannels(const std::filesystem::path& folder, const std::string& name,
                                    std::size_t analogue, std::size_t digital, std::size_t length = 200);

class RecordingLink final : public hostgui::ModuleLink {
 public:
  host::Shell& Shell() override { return shell_; }
  void OpenWindow(std::uint32_t window, QProcess) override { events.push_back("start " + std::to_string(window)); }
  void ActivateWindow(std::uint32_t window, QProcess) override {
    events.push_back("change " + std::to_string(window));
  }
  void CloseWindow(std::uint32_t window) override { events.push_back("stop " + std::to_string(window)); }

  std::vector<std::string> events;

 private:
  host::Shell shell_;
};

}  // namespace qttest
