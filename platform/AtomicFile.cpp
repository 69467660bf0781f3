// The atomic whole-file write: the steps in order, over the system's file
// calls (the POSIX body: a unique temporary file, fsync, rename, folder
// fsync).
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex hookMutex;
WriteFaultHook faultHook;

int InjectedFault(WriteStep step, const std::string& nativePath) {
  std::lock_guard lock(hookMutex);
  return faultHook ? faultHook(step, nativePath) : 0;
}

std::string FolderOf(const std::string& nativePath) {
  const auto slash = nativePath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : nativePath.substr(0, slash);
}

// The file a symbolic link points to, or the path itself.
std::string LinkTarget(const std::string& nativePath) {
  struct stat info{};
  if (lstat(nativePath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return nativePath;
  char* resolved = realpath(nativePath.c_str(), nullptr);
  if (resolved == nullptr) return nativePath;
  std::string target(resolved);
  free(resolved);
  return target;
}

mode_t UsualPermissions() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

mode_t PermissionsFor(const std::string& target, const AtomicWriteOptions& options) {
  if (options.keepPermissions) {
    struct stat old{};
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
  }
  return options.newFilePermissions != 0 ? static_cast<mode_t>(options.newFilePermissions)
                                         : UsualPermissions();
}

bool IsFolder(const std::string& nativePath) {
  struct stat info{};
  return stat(nativePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The rename reaches the disk with its folder; a folder that cannot be
// opened or synced leaves the rename done all the same.
void FlushFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& nativePath, std::string_view contents,
                                      const AtomicWriteOptions& options) {
  const std::string target = options.throughLinks ? LinkTarget(nativePath) : nativePath;
  AtomicWriteResult result;
  const auto failed = [&](WriteStep step, int error) {
    if (result.error == 0) result = AtomicWriteResult{error != 0 ? error : EIO, step};
  };
  if (IsFolder(target)) {
    failed(WriteStep::CreateTemporary, EISDIR);
    return result;
  }
  const mode_t permissions = PermissionsFor(target, options);

  if (const int fault = InjectedFault(WriteStep::CreateTemporary, target)) {
    failed(WriteStep::CreateTemporary, fault);
    return result;
  }
  std::string temporary = target + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    failed(WriteStep::CreateTemporary, errno);
    return result;
  }
  if (const int fault = InjectedFault(WriteStep::Write, target)) failed(WriteStep::Write, fault);
  if (result.Ok() && !WriteAll(fd, contents)) failed(WriteStep::Write, errno);
  if (result.Ok() && fchmod(fd, permissions) != 0) failed(WriteStep::Write, errno);
  if (result.Ok()) {
    if (const int fault = InjectedFault(WriteStep::Sync, target)) failed(WriteStep::Sync, fault);
  }
  if (result.Ok() && fsync(fd) != 0) failed(WriteStep::Sync, errno);
  if (close(fd) != 0) failed(WriteStep::Sync, errno);
  if (result.Ok()) {
    if (const int fault = InjectedFault(WriteStep::Rename, target)) failed(WriteStep::Rename, fault);
  }
  if (result.Ok() && rename(temporary.c_str(), target.c_str()) != 0)
    failed(WriteStep::Rename, errno);
  if (!result.Ok()) {
    unlink(temporary.c_str());
    return result;
  }
  FlushFolder(FolderOf(target));
  return result;
}

void SetWriteFaultHook(WriteFaultHook hook) {
  std::lock_guard lock(hookMutex);
  faultHook = std::move(hook);
}

}  // namespace platform
