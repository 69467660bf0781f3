// Running the evalon-host program as a user does, for end-to-end tests: the
// program from the build's bin folder with its arguments, standard output
// and standard error captured, the exit status returned. A scratch folder per
// test holds the host's "installation" (--home), recordings and outputs.
//
//   hosttest::Scratch dir;
//   auto run = hosttest::RunHost({"calc", rec, "--home", dir.Str(), "--expr", "U1*2"});
//   EXPECT_EQ(run.status, 0) << run.err;
//
// On POSIX the test program and the hosts it starts take a temporary folder
// of their own as the user's configuration folder (XDG_CONFIG_HOME).
//
// Texts are UTF-8 as the terminal sees them. Failures to start the program
// throw std::runtime_error. On Windows the program is evalon-host.exe beside
// the test (run under Wine by scripts/test-win32), with the same arguments.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hosttest {

struct HostRun {
  int status = -1;  // the exit status; 128 + signal number when killed
  bool timedOut = false;  // killed by WaitHost after its time
  std::string out;
  std::string err;

  std::vector<std::string> Lines() const;
  // Every line of out parsed as JSON (a line that is no JSON fails the test).
  std::vector<nlohmann::json> JsonLines() const;
  // The JSON lines of one "event".
  std::vector<nlohmann::json> Events(const std::string& event) const;
};

HostRun RunHost(const std::vector<std::string>& args);

class Scratch;

// A host started and not yet waited for, for tests that run several at once,
// kill one, or run one under a limit or as another user: childSetup runs in
// the child just before the program (its output already captured); when it
// returns false the child exits with 126 (none on Windows).
struct HostProcess {
  int pid = -1;
  std::shared_ptr<void> handle;  // Windows: the process's handle
  std::shared_ptr<Scratch> capture;
};
HostProcess StartHost(const std::vector<std::string>& args,
                      const std::function<bool()>& childSetup = {});
// Waits for the host; one still running after `limit` is killed (timedOut).
HostRun WaitHost(const HostProcess& process,
                 std::chrono::milliseconds limit = std::chrono::seconds(120));

// A fresh empty folder, removed with everything in it at the end.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Str() const { return path_.string(); }
  // The path of a file in the folder, as a text (UTF-8).
  std::string operator/(const std::string& name) const {
    return Str() + static_cast<char>(std::filesystem::path::preferred_separator) + name;
  }
  // Writes a file in the folder (bytes as given) and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
// The file a path of these tests (UTF-8 text) names, for the standard
// library's file calls.
std::filesystem::path OnDisk(const std::filesystem::path& path);

// The bundled sample recording (samples/feeder.cfg).
std::string SampleRecording();

}  // namespace hosttest
