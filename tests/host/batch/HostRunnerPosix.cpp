// Running evalon-host in a child process (fork and exec).
#include "tests/host/batch/HostRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace hosttest {

namespace {

// The user's configuration folder, where a host keeps its settings file when
// its home refuses it, is a temporary folder of this test program for the
// program and every host it starts (a test may point it elsewhere), so that
// no test writes the settings of the user who runs it. Removed at the end by
// the process that made it, not by a forked child that exits.
struct OwnConfigFolder {
  const pid_t owner = getpid();
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("evalon-host-test-config-" + std::to_string(owner));
  OwnConfigFolder() {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  ~OwnConfigFolder() {
    std::error_code ec;
    if (getpid() == owner) std::filesystem::remove_all(path, ec);
  }
};

const OwnConfigFolder ownConfigFolder;

}  // namespace

std::filesystem::path OnDisk(const std::filesystem::path& path) { return path; }

HostProcess StartHost(const std::vector<std::string>& args, const std::function<bool()>& childSetup) {
  HostProcess process;
  process.capture = std::make_shared<Scratch>();
  const std::string outPath = *process.capture / "stdout";
  const std::string errPath = *process.capture / "stderr";
  const std::string program = std::string(EVALON_BIN_DIR) + "/evalon-host";

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (childSetup && !childSetup()) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  process.pid = pid;
  return process;
}

HostRun WaitHost(const HostProcess& process, std::chrono::milliseconds limit) {
  HostRun run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int wstatus = 0;
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    const pid_t done = waitpid(process.pid, &wstatus, WNOHANG);
    if (done == process.pid) break;
    if (done < 0) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(process.pid, SIGKILL);
      if (waitpid(process.pid, &wstatus, 0) != process.pid) throw std::runtime_error("waitpid failed");
      run.timedOut = true;
      break;
    }
    // Short runs are collected at once, long ones looked at now and then.
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.out = ReadFile(*process.capture / "stdout");
  run.err = ReadFile(*process.capture / "stderr");
  return run;
}

Scratch::Scratch() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("evalon-host-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

}  // namespace hosttest
