// The application object: one per module (and one for the host program), as
// a desktop framework gives every module of a process its own. It holds the
// module's help file and the terminated flag that a quit request sets while
// the object processes pending messages. All work goes to the back-end that the
// host installed (platform/Backend.h); without one, every call throws
// std::logic_error.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Export.h"

namespace platform {

class EVALON_PLATFORM_API Application {
 public:
  const std::string& HelpFile() const { return helpFile_; }
  void SetHelpFile(const std::string& path) { helpFile_ = path; }

  // Lets the back-end handle every pending message of the thread. A quit
  // request met while doing so sets Terminated() and is taken out of the queue.
  void ProcessMessages();
  bool Terminated() const { return terminated_; }
  // Posts a quit request to the thread's queue (where the host's own loop
  // will find it).
  void Terminate();

  // The help system on HelpFile(): open at a context number; run a command
  // (HELP_FINDER, 11, with data 0 opens the index). False without a help file
  // or when the help system refuses.
  bool HelpContext(std::uint32_t context);
  bool HelpCommand(std::uint32_t command, std::uintptr_t data);

 private:
  std::string helpFile_;
  bool terminated_ = false;
};

}  // namespace platform
