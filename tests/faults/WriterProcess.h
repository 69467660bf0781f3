// The settings-file writer of the kill test (evalon-history-writer, beside
// the test program) as a child process whose standard output is read back,
// and killed as a crash would end it: SIGKILL, or TerminateProcess on
// Windows. One body per system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace faulttest {

class WriterProcess {
 public:
  // Starts `evalon-history-writer FILE FIRST` and returns once it is ready
  // to write (it said so): the kill's random moment counts from there, as a
  // process (under a sanitizer or Wine above all) can take longer to start
  // than the longest pause. std::runtime_error when it cannot be started.
  WriterProcess(const std::string& file, std::int32_t first);
  ~WriterProcess();
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

  // Kills the writer at once, waits for its end and returns what it printed
  // after it was ready.
  std::string Kill();

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

}  // namespace faulttest
