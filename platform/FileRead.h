// Reading a whole file at once, for the readers of small files of their own
// (the settings file, the expression files).
//
// Only a regular file is read: a folder (EISDIR), a FIFO, a device or a
// socket (kErrorNotRegularFile, Paths.h) is refused before a byte is read, so
// that a pipe never blocks the caller and /dev/zero never fills its memory.
// Paths are native.
#pragma once

#include <string>

#include "platform/Export.h"

namespace platform {

// 0 and the file's bytes in contents, or the system's error code (contents
// then empty). A file too large for the memory throws std::bad_alloc.
EVALON_PLATFORM_API int ReadRegularFile(const std::string& nativePath, std::string& contents);

}  // namespace platform
