// Whole regular files, over the file calls of FileSystem.h.
#include "platform/FileRead.h"

#include <cstdint>
#include <limits>
#include <new>

#include "platform/FileSystem.h"

namespace platform {

// Opens, sizes and reads one file through filesys, emptying contents first and again after a
// failed read, so that an error code never comes with old or partial bytes; the Handle closes the
// file on each way out.
int ReadRegularFile(const std::string& nativePath, std::string& contents) {
  contents.clear();
  filesys::Handle file;
  std::uint64_t size = 0;
  if (const int error = filesys::OpenForReading(nativePath, file, size)) return error;
  // Keeps the size within size_t before anything is read: where size_t has 32 bits, a file of more
  // than 2147483647 bytes ends here.
  if (size > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();
  const int error = filesys::ReadAll(file, size, contents);
  if (error != 0) contents.clear();
  return error;
}

}  // namespace platform
