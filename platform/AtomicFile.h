// Replacing whole files, for every writer of whole files: the settings file,
// the expression files and the recording files.
//
// The destination is what the path names: a symbolic link to a regular file
// is written at its target (the link stays); a folder is refused (EISDIR on
// POSIX), a device, FIFO or socket with kErrorNotRegularFile (Paths.h), and
// left alone; a file the user could not open for writing is refused (EACCES),
// whoever may write its folder.
//
// The new contents go to a temporary file beside the destination, which
// cannot outlive the process where the system has such files (Linux:
// O_TMPFILE) and is otherwise made exclusively under an unpredictable name;
// it takes the mode of the file it replaces (and its owner, where the process
// may give it), is flushed to the disk and renamed over the destination, and
// the folder is flushed before the write reports success. A crash at any
// moment leaves the old file or the new one, never a torn one; a failure at
// any step leaves the old file and no temporary file. Where a rename is
// impossible (a folder the user may not write, holding a file the user may)
// or would split a hard link, the file is written in place instead: room for
// the new size is taken first, so that a full disk or a file-size limit fails
// before a byte changes, but a crash in the middle of such a write tears it.
//
// One writer at a time per destination, in every process (the folder is
// locked: flock on POSIX, a named mutex on Windows); the last complete
// writer wins. What killed writers left beside a destination (temporary
// files of this layer's pattern) is removed by the next write there.
//
// Paths are native (as the file system spells them). Failures are results,
// not exceptions (std::bad_alloc aside): the step that failed and the
// system's error code, which the caller turns into its own message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/Export.h"

namespace platform {

// The steps of a write, in order. Open examines the destination under the
// lock; Sync flushes the file's contents, SyncFolder the folder's names once
// they have changed (what makes a rename survive a power cut). A file written
// in place has no CreateTemporary, Rename or SyncFolder.
enum class WriteStep { Open, CreateTemporary, Write, Sync, Rename, SyncFolder };

struct AtomicWriteOptions {
  // The permissions of a new file: 0 for the usual ones (0666 less the
  // umask), else these bits. A replaced file keeps its own.
  unsigned newFilePermissions = 0;
};

struct AtomicWriteResult {
  int error = 0;  // 0, or the system's code of the failed step
  WriteStep step = WriteStep::Open;  // the step that failed
  std::size_t file = 0;      // in a group write: the file whose step failed
  std::size_t replaced = 0;  // files that hold their new contents after all

  bool Ok() const { return error == 0; }
};

// Contents made piece by piece while they are written, so that a large file
// never stands whole in memory: `size` bytes in all, which `produce` hands to
// the sink in order. The sink returns 0 or the system's error code; produce
// stops at the first error and returns it (or a code of its own, which fails
// the Write step). What produce throws ends the write as a failure would (no
// temporary file left) and reaches the caller. Handing over other than `size`
// bytes fails the write.
using PieceSink = std::function<int(std::string_view piece)>;
struct StreamedContents {
  std::uint64_t size = 0;
  std::function<int(const PieceSink& put)> produce;
};

// Replaces the file at nativePath (or creates it) with contents.
EVALON_PLATFORM_API AtomicWriteResult WriteFileAtomically(const std::string& nativePath,
                                                          std::string_view contents,
                                                          const AtomicWriteOptions& options = {});
EVALON_PLATFORM_API AtomicWriteResult WriteFileAtomically(const std::string& nativePath,
                                                          const StreamedContents& contents,
                                                          const AtomicWriteOptions& options = {});

// Files that belong together (a COMTRADE .cfg and its .dat), in one folder.
// A file's contents are `streamed` where that is set, else `contents`.
struct FileContents {
  std::string nativePath;
  std::string_view contents;
  const StreamedContents* streamed = nullptr;
};

// Replaces the files as one: all their temporary files are written and
// flushed first; the old contents are kept under a second name of each file
// while the temporary files are renamed over them in order; the rename of the
// last file is the commit point. A failure before it puts the old files back
// (replaced 0); a failure that cannot do so says how many files it left new.
// A process killed between the renames leaves the old contents kept, and the
// next group write of these files puts them back; until then CommittedFile
// tells a reader where they are. Files in different folders are refused
// (EXDEV on POSIX).
EVALON_PLATFORM_API AtomicWriteResult WriteFilesTogether(std::span<const FileContents> files,
                                                         const AtomicWriteOptions& options = {});

// The write lock of one destination, held while the object lives: what a
// read-modify-write holds from its read to its write, so that no writer in
// another process comes between. The constructor waits for the lock.
class EVALON_PLATFORM_API WriteLock {
 public:
  explicit WriteLock(const std::string& nativePath);
  ~WriteLock();
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  // 0, or why a write of the destination would fail at once (a folder, no
  // regular file, a file or a folder the user may not write, no folder).
  int Error() const;
  // Replaces the destination as WriteFileAtomically does, under this lock.
  AtomicWriteResult Write(std::string_view contents, const AtomicWriteOptions& options = {});
  AtomicWriteResult Write(const StreamedContents& contents, const AtomicWriteOptions& options = {});

 private:
  AtomicWriteResult WriteMember(std::string_view contents, const StreamedContents* streamed,
                                const AtomicWriteOptions& options);

  struct State;
  std::unique_ptr<State> state_;
  friend AtomicWriteResult WriteFilesTogether(std::span<const FileContents> files,
                                              const AtomicWriteOptions& options);
};

// The file a reader of a group should read for nativePath, whose group's last
// file (its commit point) is commitPath: the kept old contents while an
// interrupted group write left the group torn, else nativePath itself.
EVALON_PLATFORM_API std::string CommittedFile(const std::string& nativePath,
                                              const std::string& commitPath);

// Test seam: called before each step of every write with the step and the
// path of the file being replaced; a non-zero result (an error code) makes
// that step fail with it. An empty hook removes it.
using WriteFaultHook = std::function<int(WriteStep step, const std::string& nativePath)>;
EVALON_PLATFORM_API void SetWriteFaultHook(WriteFaultHook hook);

}  // namespace platform
