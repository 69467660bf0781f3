// The system's file calls that the atomic writer (AtomicFile.cpp) and the
// profile file are made of: internal to the platform library, one POSIX body
// (FileSystem.cpp) and one Windows body (win32/FileSystem.cpp).
//
// Paths are native. Every call that can fail returns 0 or the system's error
// code (an errno value on POSIX, a GetLastError value on Windows); nothing
// throws but std::bad_alloc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform::filesys {

// The system's codes of the errors the writer names itself: a folder where a
// file is wanted, the files of a group in different folders, a failure the
// system gave no code for.
extern const int kFolderError;
extern const int kOtherFolderError;
extern const int kUnknownError;

enum class Kind { Missing, Regular, Folder, Other };

// Where a write of a path lands. A symbolic link to a regular file (or to a
// folder or a device, which are refused) is followed to its target; a link
// that points nowhere is itself the destination, and is replaced.
struct Target {
  std::string path;    // the file written
  std::string folder;  // its folder
  std::string name;    // its name in the folder
  Kind kind = Kind::Missing;
  int error = 0;       // the path could not be examined
};
Target Examine(const std::string& nativePath);

std::string Join(const std::string& folder, const std::string& name);

// What tells two names of one file apart from two files.
struct Identity {
  bool exists = false;
  std::uint64_t volume = 0, file = 0;
  bool operator==(const Identity&) const = default;
};
Identity IdentityOf(const std::string& path);

// An open file, closed with the object.
class Handle {
 public:
  Handle() = default;
  explicit Handle(std::intptr_t native) : native_(native) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : native_(other.native_) { other.native_ = kNone; }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Close();
      native_ = std::exchange(other.native_, kNone);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool Valid() const { return native_ != kNone; }
  std::intptr_t Native() const { return native_; }
  int Close();  // 0, or the error that closing reported

  static constexpr std::intptr_t kNone = -1;

 private:
  std::intptr_t native_ = kNone;
};

// An existing regular file as a replacement has to keep it.
struct FileInfo {
  Identity identity;
  std::uint32_t links = 1;
  std::uint32_t permissions = 0;  // POSIX mode bits; Windows attributes
  std::uint32_t owner = 0, group = 0;
};

// Opens the regular file at path for reading, without waiting (a FIFO is
// refused, not opened for good), and gives its size. EISDIR for a folder,
// kErrorNotRegularFile for anything else that is no regular file.
int OpenForReading(const std::string& path, Handle& file, std::uint64_t& size);
// Reads up to size bytes from the start into out (fewer where the file is
// shorter now).
int ReadAll(Handle& file, std::uint64_t size, std::string& out);

// Opens the regular file at path for writing without changing it (what tells
// whether the user may write it) and gives what a replacement keeps of it.
int OpenForWriting(const std::string& path, Handle& file, FileInfo& info);

// An error that says the user has no right to do it here (what makes the
// writer write a file in place when its folder refuses new files).
bool IsNoRights(int error);

// Whether a new file may be made in folder (the user's rights, not a
// promise): 0 or the error that making one would give.
int CheckFolderWritable(const std::string& folder);

// The exclusive lock of a folder among the writers of this layer in every
// process; the constructor waits for it. Within one process a thread that
// holds it may take it again; other threads wait.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  int Error() const { return error_; }
  // Whether the lock is held (a folder the user may not read, or a file
  // system without locks, is written unlocked).
  bool Locked() const;

  struct Held;  // the process's hold of one folder

 private:
  std::shared_ptr<Held> held_;
  int error_ = 0;
};

// A new file beside `forName` in folder for the new contents: unnamed where
// the system can make one that dies with the process (named later by
// GiveName), else under a unique name of this layer's pattern made
// exclusively. It takes the permissions (and the owner, where the process
// may give it) of `like`, or newPermissions (0: the usual ones) without it.
struct Temporary {
  Handle file;
  std::string path;  // empty while unnamed
};
int CreateTemporary(const std::string& folder, const std::string& forName, const FileInfo* like,
                    std::uint32_t newPermissions, Temporary& out);
// Names an unnamed temporary (unique, this layer's pattern); a named one
// stays as it is.
int GiveName(Temporary& temporary, const std::string& folder, const std::string& forName);

// The bytes at the file's current position.
int WriteAll(Handle& file, std::string_view bytes);
// Replacing the contents of an open file in place: BeginInPlace takes room
// for the new length first, so that a full disk or a file-size limit fails
// before a byte is overwritten, and goes to the start; WriteAll then writes
// the new bytes and EndInPlace gives the file the new length.
int BeginInPlace(Handle& file, std::uint64_t length);
int EndInPlace(Handle& file, std::uint64_t length);
int Sync(Handle& file);
int SyncFolder(const std::string& folder);

// The signals a process can catch or ignore, held back from this thread
// while the object lives and delivered when it ends (POSIX; Windows has none
// to hold): what the renames of a group write are made under, so that only
// what nothing holds (SIGKILL, a power cut) comes between them.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// Renames from over to, replacing it.
int Rename(const std::string& from, const std::string& to);
// A second name for an existing file; fails when newPath exists.
int Link(const std::string& existing, const std::string& newPath);
// An error that says the file system has no second names for files.
bool IsNoLinks(int error);
// An error of a rename over a file that another program holds open without
// letting it be replaced (Windows; never on POSIX): that file can still be
// written in place where the holder shares writing.
bool IsHeldOpen(int error);
int Remove(const std::string& path);

// The names of this layer beside a destination named forName (portable, in
// AtomicFile.cpp): a fresh random temporary name, whether a name is one of
// them, and the name under which a group write keeps the old contents of
// forName while it commits.
std::string TemporaryName(const std::string& forName);
bool IsTemporaryName(std::string_view candidate, const std::string& forName);
std::string KeptName(const std::string& forName);
// Removes the temporaries of this layer's pattern for forName in folder that
// are regular files of this user: called only while the folder's lock is
// held, where no writer of forName is at work, they are what killed writers
// left.
void RemoveStaleTemporaries(const std::string& folder, const std::string& forName);

}  // namespace platform::filesys
