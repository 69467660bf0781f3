// Running the evalon-host program as a user does, for end-to-end tests: the
// program from the build's bin folder with its arguments, standard output
// and standard error captured, the exit status returned. A scratch folder per
// test holds the host's "installation" (--home), recordings and outputs.
//
//   hosttest::Scratch dir;
//   auto run = hosttest::RunHost({"calc", rec, "--home", dir.Str(), "--expr", "U1*2"});
//   EXPECT_EQ(run.status, 0) << run.err;
//
// Texts are UTF-8 as the terminal sees them. Failures to start the program
// throw std::runtime_error.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hosttest {

struct HostRun {
  int status = -1;  // the exit status; 128 + signal number when killed
  std::string out;
  std::string err;

  std::vector<std::string> Lines() const;
  // Every line of out parsed as JSON (a line that is no JSON fails the test).
  std::vector<nlohmann::json> JsonLines() const;
  // The JSON lines of one "event".
  std::vector<nlohmann::json> Events(const std::string& event) const;
};

HostRun RunHost(const std::vector<std::string>& args);

// A fresh empty folder, removed with everything in it at the end.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Str() const { return path_.string(); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Writes a file in the folder (bytes as given) and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);

// The bundled sample recording (samples/feeder.cfg).
std::string SampleRecording();

}  // namespace hosttest
