// Replacing a whole file atomically, for every writer of whole files: the
// settings file, the expression files and the recording files.
//
// The new contents go to a temporary file in the target's folder, which is
// flushed to the disk and then renamed over the target; the folder is flushed
// last, so that the rename itself lasts. A crash at any moment leaves the old
// file or the new one, never a torn one; a failure at any step leaves the old
// file as it was and removes the temporary file.
//
// Where the writers differ (what a symbolic link at the target gets, which
// permissions the new file has) they say so in AtomicWriteOptions, so that
// the rules of all three change here. Paths are native (as the file system
// spells them). Failures are results, not exceptions (std::bad_alloc aside):
// the step that failed and the system's error code, which the caller turns
// into its own message.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace platform {

// The steps of a write, in order.
enum class WriteStep { CreateTemporary, Write, Sync, Rename };

struct AtomicWriteOptions {
  // A symbolic link at the target: true writes the file it points to and
  // keeps the link; false replaces the link itself by the new file.
  bool throughLinks = false;
  // The new file takes the permissions of the regular file it replaces.
  bool keepPermissions = true;
  // The permissions of a new file (and of every file when keepPermissions is
  // false): 0 for the usual ones (0666 less the umask), else these bits.
  unsigned newFilePermissions = 0;
};

struct AtomicWriteResult {
  int error = 0;  // 0, or the system's code (an errno value) of the failed step
  WriteStep step = WriteStep::CreateTemporary;  // the step that failed

  bool Ok() const { return error == 0; }
};

// Replaces the file at nativePath (or creates it) with contents. A target
// that is a folder fails at the first step with EISDIR.
EVALON_PLATFORM_API AtomicWriteResult WriteFileAtomically(const std::string& nativePath,
                                                          std::string_view contents,
                                                          const AtomicWriteOptions& options = {});

// Test seam: called before each step of every atomic write with the step and
// the path of the file being replaced; a non-zero result (an errno value)
// makes that step fail with it. An empty hook removes it.
using WriteFaultHook = std::function<int(WriteStep step, const std::string& nativePath)>;
EVALON_PLATFORM_API void SetWriteFaultHook(WriteFaultHook hook);

}  // namespace platform
