// Recordings and the recording link of the GUI tests.
#include "tests/qt/HostFixture.h"

#include <cmath>
#include <fstream>
#include <random>

#include "platform/Paths.h"

namespace qttest {

TempFolder::TempFolder() {
  std::random_device random;
  // The random number keeps test programs that run at the same time out of each other's folders.
  path_ = std::filesystem::temp_directory_path() / ("evalon-qt-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The overload with an error code does not throw, so a file that cannot be removed does not end
  // the program from a destructor.
  std::filesystem::remove_all(path_, ec);
}

ModuleHome::ModuleHome() {
  std::filesystem::copy_file(std::filesystem::path(EVALON_BIN_DIR) / "Movaro.hlp", folder_.Path() / "Movaro.hlp");
  // The help file and the host path are in place before the module is loaded. No file named
  // evalon-host is created; the path serves to place the module's home in this folder.
  platform::SetHostExecutablePath(platform::FromNativePath((folder_.Path() / "evalon-host").string()));
  session_ = std::make_unique<hostsession::ModuleSession>(std::string(EVALON_BIN_DIR) + "/Evalon.so");
  initialized_ = session_->Initialize();
}

ModuleHome::~ModuleHome() {
  // The session ends while the host path is still set and the folder still exists; folder_ is
  // removed after this body.
  session_.reset();
  platform::SetHostExecutablePath("");
}

std::filesystem::path WriteFeeder(const std::filesystem::path& folder, const std::string& name,
                                  std::size_t length) {
  const std::filesystem::path path = folder / name;
  std::ofstream out(path, std::ios::binary);
  auto wave = [&](double amplitude, double phase) {
    std::string raw;
    for (std::size_t i = 0; i < length; ++i) {
      if (i) raw += ',';
      // 50 Hz at 1000 Hz gives 20 samples per period, so with phase 0 the peak falls on sample 5.
      // The phase is in radians.
      raw += std::to_string(amplitude * std::sin(2 * M_PI * 50.0 * static_cast<double>(i) / 1000.0 + phase));
    }
    return raw;
  };
  // The factors are picked by value scale: at scale 2 U1 has 0.01.
  out << "{\"rate\": 1000.0, \"scale\": 1, \"signals\": ["
      << "{\"short\": \"U1\", \"long\": \"Напряжение фазы A\", \"unit\": \"кВ\", "
         "\"factors\": [1, 1, 0.01], \"raw\": [" << wave(10.0, 0.0) << "]},"
      << "{\"short\": \"I1\", \"long\": \"Ток фазы A\", \"unit\": \"А\", "
         "\"factors\": [1, 1, 0.2], \"raw\": [" << wave(400.0, -0.5) << "]}]}";
  return path;
}

std::filesystem::path WriteChannels(const std::filesystem::path& folder, const std::string& name,
                                    std::size_t analogue, std::size_t digital, std::size_t length) {
  const std::filesystem::path path = folder / name;
  std::ofstream out(path, std::ios::binary);
  out << "{\"rate\": 1000.0, \"signals\": [";
  for (std::size_t k = 0; k < analogue + digital; ++k) {
    const bool isDigital = k >= analogue;
    // Numbering restarts for the digital signals: with two analogue ones, k = 1 is A2 and k = 2 is
    // D1.
    const std::size_t n = isDigital ? k - analogue + 1 : k + 1;
    out << (k ? "," : "") << "{\"short\": \"" << (isDigital ? "D" : "A") << n << "\", \"long\": \"Канал " << n
        << "\", \"unit\": \"" << (isDigital ? "" : "В") << "\", \"type\": " << (isDigital ? 2 : 0) << ", \"raw\": [";
    for (std::size_t i = 0; i < length; ++i) {
      // Integer division holds each level for n samples, so D2 runs 0, 0, 1, 1. The sines have a
      // period of 40 samples and a peak of 100·n.
      const double value = isDigital ? static_cast<double>(i / n % 2)
                                     : 100.0 * static_cast<double>(n) * std::sin(2 * M_PI * static_cast<double>(i) / 40.0);
      out << (i ? "," : "") << value;
    }
    out << "]}";
  }
  out << "]}";
  return path;
}

}  // namespace qttest
