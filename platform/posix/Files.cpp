// Files and folders over the POSIX calls.
#include "platform/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/Paths.h"

namespace platform {

namespace {

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config";
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return std::string(pw->pw_dir) + "/.config";
  return "/tmp";
}

}  // namespace

FileStamp StampOf(const std::string& nativePath) {
  struct stat st{};
  if (stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return FileStamp{true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                   static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool IsFolder(const std::string& nativePath) {
  struct stat st{};
  return stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& nativePath) {
  const auto slash = nativePath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : nativePath.substr(0, slash);
}

bool FileWritable(const std::string& nativePath) {
  const int file = open(nativePath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file >= 0) {
    struct stat st{};
    const bool regular = fstat(file, &st) == 0 && S_ISREG(st.st_mode);
    close(file);
    return regular;
  }
  if (errno != ENOENT) return false;
  // The folder takes a new file if one is made there: a name no other
  // process uses, removed at once.
  static std::atomic<unsigned> counter{0};
  const std::string probe = FolderOf(nativePath) + "/.evalon-probe-" + std::to_string(getpid()) + "-" +
                            std::to_string(counter.fetch_add(1));
  const int made = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (made < 0) return false;
  close(made);
  unlink(probe.c_str());
  return true;
}

int MakeFolders(const std::string& nativeFolder) {
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = nativeFolder.find('/', pos + 1);
    const std::string part = nativeFolder.substr(0, pos);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat st{};
  if (stat(nativeFolder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool IsPlaceError(int error) {
  switch (error) {
    case EACCES: case EPERM: case EROFS: case ENOTDIR: case ENOENT:
    case EISDIR: case ELOOP: case ENAMETOOLONG: case ETXTBSY:
      return true;
    default:
      return false;
  }
}

std::string UserSettingsPath(const std::string& fileName) {
  return FromNativePath(UserConfigFolder()) + "/evalon/" + fileName;
}

}  // namespace platform
