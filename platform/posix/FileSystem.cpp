// The file calls of the atomic writer on POSIX systems: lstat and realpath
// for the destination, flock on its folder, O_TMPFILE (Linux) or O_EXCL for
// the temporary file, fsync, rename and link.
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Paths.h"

namespace platform::filesys {

const int kFolderError = EISDIR;
const int kOtherFolderError = EXDEV;
const int kUnknownError = EIO;

namespace {

int Fd(const Handle& h) { return static_cast<int>(h.Native()); }

int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return Kind::Regular;
  if (S_ISDIR(mode)) return Kind::Folder;
  return Kind::Other;
}

void Split(Target& t) {
  const auto slash = t.path.rfind('/');
  if (slash == std::string::npos) {
    t.folder = ".";
    t.name = t.path;
  } else {
    t.folder = slash == 0 ? "/" : t.path.substr(0, slash);
    t.name = t.path.substr(slash + 1);
  }
}

std::uint32_t UsualMode() { return 0666; }  // the umask applies at creation

// O_TMPFILE files are named through /proc; without it they cannot be.
bool CanNameUnnamedFiles() {
#if defined(O_TMPFILE)
  static const bool can = access("/proc/self/fd", X_OK) == 0;
  return can;
#else
  return false;
#endif
}

// The owner and permissions of the file replaced, where the process may
// give them: a user who is not root keeps at least the group where it can.
int TakeAttributes(int fd, const FileInfo* like, std::uint32_t permissions) {
  if (like != nullptr && (like->owner != geteuid() || like->group != getegid())) {
    if (fchown(fd, like->owner, like->group) != 0) {
      [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), like->group);
    }
  }
  if (permissions != 0 && fchmod(fd, permissions) != 0) return ErrnoOr(EIO);
  return 0;
}

// A path as a folder and a name in it, for the calls on this layer's names
// beside a destination: such a name is longer than the destination's, and
// its whole path may pass PATH_MAX where the destination's does not. The
// folder (which fits where the destination fits) is then opened, and the
// call takes the name relative to it.
class At {
 public:
  explicit At(const std::string& path) {
    if (path.size() < PATH_MAX) {
      name_ = path;
      return;
    }
    const auto slash = path.rfind('/');
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    name_ = path.substr(slash + 1);
#if defined(O_PATH)
    fd_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#else
    fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    if (fd_ < 0) error_ = ErrnoOr(ENAMETOOLONG);
  }
  ~At() {
    if (fd_ >= 0) close(fd_);
  }
  At(const At&) = delete;
  At& operator=(const At&) = delete;

  int Folder() const { return fd_ >= 0 ? fd_ : AT_FDCWD; }
  const char* Name() const { return name_.c_str(); }
  int Error() const { return error_; }  // the folder could not be opened

 private:
  std::string name_;
  int fd_ = -1;
  int error_ = 0;
};

// Where a link that points nowhere leads: the file it names, followed
// through further links, as a link to an existing file is followed. The
// file is then created there, so that the link stays. 0, or why it cannot
// be (ELOOP for a loop of links).
int FollowDangling(const std::string& link, std::string& target) {
  std::string at = link;
  for (int hop = 0; hop < 40; ++hop) {
    std::string pointed(PATH_MAX, '\0');
    const ssize_t n = readlink(at.c_str(), pointed.data(), pointed.size());
    if (n < 0) return ErrnoOr(EIO);
    if (static_cast<std::size_t>(n) >= pointed.size()) return ENAMETOOLONG;
    pointed.resize(static_cast<std::size_t>(n));
    if (pointed.empty()) return ENOENT;
    if (pointed.front() != '/') {
      const auto slash = at.rfind('/');
      if (slash != std::string::npos) pointed = at.substr(0, slash + 1) + pointed;
    }
    struct stat info{};
    const bool there = lstat(pointed.c_str(), &info) == 0;
    if (!there && errno != ENOENT) return ErrnoOr(EIO);
    // A file made there meanwhile is the target all the same.
    if (!there || !S_ISLNK(info.st_mode)) {
      target = std::move(pointed);
      return 0;
    }
    at = std::move(pointed);
  }
  return ELOOP;
}

}  // namespace

Target Examine(const std::string& nativePath) {
  Target t;
  t.path = nativePath;
  struct stat info{};
  if (lstat(nativePath.c_str(), &info) != 0) {
    if (errno != ENOENT) t.error = ErrnoOr(EIO);
    Split(t);
    return t;
  }
  if (S_ISLNK(info.st_mode)) {
    struct stat pointed{};
    if (stat(nativePath.c_str(), &pointed) != 0) {
      // A link to nothing: the file is made where it points. Its folder
      // has to be there (ENOENT names the path otherwise).
      if (errno != ENOENT) {
        t.error = ErrnoOr(EIO);
      } else if (std::string target; (t.error = FollowDangling(nativePath, target)) == 0) {
        Target at = Examine(target);
        if (at.error == 0 && at.kind == Kind::Missing) {
          struct stat folder{};
          if (stat(at.folder.c_str(), &folder) != 0) at.error = ErrnoOr(ENOENT);
          else if (!S_ISDIR(folder.st_mode)) at.error = ENOTDIR;
        }
        return at;
      }
      Split(t);
      return t;
    }
    t.kind = KindOf(pointed.st_mode);
    if (char* resolved = realpath(nativePath.c_str(), nullptr)) {
      t.path = resolved;
      free(resolved);
    } else {
      t.error = ErrnoOr(EIO);
    }
  } else {
    t.kind = KindOf(info.st_mode);
  }
  Split(t);
  return t;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

Identity IdentityOf(const std::string& path) {
  struct stat info{};
  const At at(path);
  if (at.Error() != 0 || fstatat(at.Folder(), at.Name(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return {};
  return Identity{true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

int Handle::Close() {
  if (native_ == kNone) return 0;
  const int fd = static_cast<int>(std::exchange(native_, kNone));
  return close(fd) == 0 ? 0 : ErrnoOr(EIO);
}

int OpenForReading(const std::string& path, Handle& file, std::uint64_t& size) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ErrnoOr(EIO);
  Handle opened(fd);
  struct stat st{};
  if (fstat(fd, &st) != 0) return ErrnoOr(EIO);
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : static_cast<int>(kErrorNotRegularFile);
  size = static_cast<std::uint64_t>(st.st_size);
  file = std::move(opened);
  return 0;
}

int ReadAll(Handle& file, std::uint64_t size, std::string& out) {
  out.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = pread(Fd(file), out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoOr(EIO);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return 0;
}

int OpenForWriting(const std::string& path, Handle& file, FileInfo& info) {
  // Non-blocking and without following a link, so that what was swapped in
  // since the path was examined (a FIFO, a link) is refused, not waited for.
  const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO || errno == ELOOP ? static_cast<int>(kErrorNotRegularFile)
                                                      : ErrnoOr(EIO);
  Handle opened(fd);
  struct stat st{};
  if (fstat(fd, &st) != 0) return ErrnoOr(EIO);
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : static_cast<int>(kErrorNotRegularFile);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  info.identity = Identity{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  info.links = static_cast<std::uint32_t>(st.st_nlink);
  info.permissions = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  file = std::move(opened);
  return 0;
}

bool IsNoRights(int error) { return error == EACCES || error == EPERM; }

int CheckFolderWritable(const std::string& folder) {
  return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : ErrnoOr(EACCES);
}

// --- the folder lock ----------------------------------------------------------

// flock holds per open file: two descriptors of one folder in one process
// would wait for each other. The process therefore holds one descriptor per
// locked folder, and its threads queue here.
struct FolderLock::Held {
  dev_t device = 0;
  ino_t inode = 0;
  int fd = -1;
  std::thread::id owner;
  int depth = 0;
  bool locked = false;  // flock took it
};

namespace {

std::mutex heldMutex;
std::condition_variable heldReleased;
std::vector<std::shared_ptr<FolderLock::Held>> heldFolders;

}  // namespace

FolderLock::FolderLock(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // A folder the user may write but not read is written unlocked.
    if (errno != EACCES) error_ = ErrnoOr(EIO);
    return;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0) {
    error_ = ErrnoOr(EIO);
    close(fd);
    return;
  }
  std::unique_lock guard(heldMutex);
  for (;;) {
    std::shared_ptr<Held> found;
    for (const auto& h : heldFolders)
      if (h->device == st.st_dev && h->inode == st.st_ino) found = h;
    if (!found) break;
    if (found->owner == std::this_thread::get_id()) {
      ++found->depth;
      held_ = found;
      close(fd);
      return;
    }
    heldReleased.wait(guard);
  }
  auto held = std::make_shared<Held>();
  held->device = st.st_dev;
  held->inode = st.st_ino;
  held->fd = fd;
  held->owner = std::this_thread::get_id();
  held->depth = 1;
  heldFolders.push_back(held);
  held_ = held;
  guard.unlock();
  // Waiting for another process happens outside the process's own queue,
  // whose other threads wait for this one. A file system without locks
  // leaves the writers as they were before locks.
  int result = 0;
  while ((result = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  held->locked = result == 0;
}

bool FolderLock::Locked() const { return held_ && held_->locked; }

FolderLock::~FolderLock() {
  if (!held_) return;
  std::lock_guard guard(heldMutex);
  if (--held_->depth > 0) return;
  close(held_->fd);  // releases the lock
  std::erase(heldFolders, held_);
  heldReleased.notify_all();
}

// --- temporaries ---------------------------------------------------------------

int CreateTemporary(const std::string& folder, const std::string& forName, const FileInfo* like,
                    std::uint32_t newPermissions, Temporary& out) {
  const std::uint32_t permissions = like != nullptr ? like->permissions : newPermissions;
  // Created private; the final permissions follow once the owner is set.
  const mode_t createMode = permissions != 0 ? 0600 : UsualMode();
  int fd = -1;
#if defined(O_TMPFILE)
  if (CanNameUnnamedFiles()) {
    fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    // File systems and kernels without it say so in one of these ways.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return ErrnoOr(EIO);
    if (fd >= 0) out.path.clear();
  }
#endif
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    out.path = Join(folder, TemporaryName(forName));
    const At at(out.path);
    if (at.Error() != 0) {
      out.path.clear();
      return at.Error();
    }
    fd = openat(at.Folder(), at.Name(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                createMode);
    if (fd < 0 && errno != EEXIST) {
      out.path.clear();
      return ErrnoOr(EIO);
    }
  }
  if (fd < 0) {
    out.path.clear();
    return EEXIST;
  }
  out.file = Handle(fd);
  if (const int error = TakeAttributes(fd, like, permissions)) {
    if (!out.path.empty()) Remove(out.path);
    out.file.Close();
    out.path.clear();
    return error;
  }
  return 0;
}

int GiveName(Temporary& temporary, const std::string& folder, const std::string& forName) {
  if (!temporary.path.empty()) return 0;
  const std::string self = "/proc/self/fd/" + std::to_string(Fd(temporary.file));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = Join(folder, TemporaryName(forName));
    const At at(path);
    if (at.Error() != 0) return at.Error();
    if (linkat(AT_FDCWD, self.c_str(), at.Folder(), at.Name(), AT_SYMLINK_FOLLOW) == 0) {
      temporary.path = path;
      return 0;
    }
    if (errno != EEXIST) return ErrnoOr(EIO);
  }
  return EEXIST;
}

int WriteAll(Handle& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(Fd(file), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? ErrnoOr(EIO) : EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int BeginInPlace(Handle& file, std::uint64_t length) {
  const int fd = Fd(file);
  struct stat st{};
  if (fstat(fd, &st) != 0) return ErrnoOr(EIO);
  const auto size = static_cast<off_t>(length);
  if (size > st.st_size) {
    const int error = posix_fallocate(fd, 0, size);
    if (error != 0 && error != EOPNOTSUPP && error != EINVAL) return error;
  }
  return lseek(fd, 0, SEEK_SET) == 0 ? 0 : ErrnoOr(EIO);
}

int EndInPlace(Handle& file, std::uint64_t length) {
  return ftruncate(Fd(file), static_cast<off_t>(length)) == 0 ? 0 : ErrnoOr(EIO);
}

int Sync(Handle& file) { return fsync(Fd(file)) == 0 ? 0 : ErrnoOr(EIO); }

int SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened (one the user may only write) cannot be
  // flushed, and some file systems cannot flush folders: the rename stands.
  if (fd < 0) return 0;
  int error = 0;
  if (fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != EBADF) error = ErrnoOr(EIO);
  close(fd);
  return error;
}

struct SignalsHeld::Saved {
  sigset_t mask;
  bool held = false;
};

SignalsHeld::SignalsHeld() : saved_(std::make_unique<Saved>()) {
  sigset_t all;
  sigfillset(&all);
  saved_->held = pthread_sigmask(SIG_BLOCK, &all, &saved_->mask) == 0;
}

SignalsHeld::~SignalsHeld() {
  if (saved_->held) pthread_sigmask(SIG_SETMASK, &saved_->mask, nullptr);
}

int Rename(const std::string& from, const std::string& to) {
  const At source(from), destination(to);
  if (const int error = source.Error() != 0 ? source.Error() : destination.Error()) return error;
  return renameat(source.Folder(), source.Name(), destination.Folder(), destination.Name()) == 0
             ? 0
             : ErrnoOr(EIO);
}

int Link(const std::string& existing, const std::string& newPath) {
  const At source(existing), destination(newPath);
  if (const int error = source.Error() != 0 ? source.Error() : destination.Error()) return error;
  return linkat(source.Folder(), source.Name(), destination.Folder(), destination.Name(), 0) == 0
             ? 0
             : ErrnoOr(EIO);
}

// FAT and the like refuse with EPERM, as does a kernel that lets no one
// link a file that is not theirs.
bool IsNoLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == EMLINK; }

// An open file never stops a rename on POSIX systems.
bool IsHeldOpen(int) { return false; }

int Remove(const std::string& path) {
  const At at(path);
  if (at.Error() != 0) return at.Error();
  return unlinkat(at.Folder(), at.Name(), 0) == 0 ? 0 : ErrnoOr(EIO);
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& forName) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, forName)) continue;
    struct stat st{};
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == geteuid())
      unlinkat(dirFd, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace platform::filesys
