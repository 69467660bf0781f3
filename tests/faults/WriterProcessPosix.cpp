// The writer as a POSIX child: fork, exec, a pipe, SIGKILL.
#include "tests/faults/WriterProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace faulttest {

struct WriterProcess::Handles {
  pid_t pid = -1;
  int out = -1;  // the read end of its stdout
};

WriterProcess::WriterProcess(const std::string& file, std::int32_t first)
    : handles_(std::make_unique<Handles>()) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const std::string program = std::string(EVALON_BIN_DIR) + "/evalon-history-writer";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    const std::string firstText = std::to_string(first);
    execl(program.c_str(), program.c_str(), file.c_str(), firstText.c_str(), nullptr);
    _exit(127);
  }
  close(fds[1]);
  handles_->pid = pid;
  handles_->out = fds[0];
  // Its start takes long where processes start slowly (Wine): the kills
  // count from when it writes.
  std::string said;
  char c = 0;
  while ((said.empty() || said.back() != '\n') && read(handles_->out, &c, 1) == 1) said += c;
}

WriterProcess::~WriterProcess() {
  if (handles_->pid > 0) Kill();
}

std::string WriterProcess::Kill() {
  kill(handles_->pid, SIGKILL);
  int status = 0;
  waitpid(handles_->pid, &status, 0);
  handles_->pid = -1;
  std::string reported;
  char buffer[4096];
  for (ssize_t n; (n = read(handles_->out, buffer, sizeof buffer)) > 0;)
    reported.append(buffer, static_cast<std::size_t>(n));
  close(handles_->out);
  return reported;
}

}  // namespace faulttest
