#include "plugin/HostFunctions.h"

#include "platform/SharedLibrary.h"

namespace plugin {

ReadSignalBlockRFunction HostBlockRead() {
  // A function's address through a data pointer: what the loader hands out
  // for a symbol, and what the host's own library gave it.
  static const auto found = reinterpret_cast<ReadSignalBlockRFunction>(platform::FunctionBeside(
      reinterpret_cast<const void*>(&ReadSignalDotR), kReadSignalBlockRName));
  return found;
}

}  // namespace plugin
