// Files and folders over the POSIX calls.
#include "platform/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Paths.h"

namespace platform {

namespace {

// Answers questions about paths, creates folder chains and composes the path of a user's settings
// file. The settings folder comes from the first usable source among XDG_CONFIG_HOME, HOME, the
// password entry and /tmp; composing the path creates nothing.
std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative value is passed over, as its meaning would change with the working directory.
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

// /a/b gives /a, /a gives / and a bare name gives the current folder.
std::string FolderOf(const std::string& nativePath) {
  const auto slash = nativePath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : nativePath.substr(0, slash);
}

bool FolderWritable(const std::string& nativePath) {
  return access(FolderOf(nativePath).c_str(), W_OK | X_OK) == 0;
}

int MakeFolders(const std::string& nativeFolder) {
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // For /a/b the passes make /a, then the whole path once no slash is left.
    pos = nativeFolder.find('/', pos + 1);
    const std::string part = nativeFolder.substr(0, pos);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  // EEXIST also comes from a plain file of that name, so this stat decides whether a folder is
  // there.
  struct stat st{};
  if (stat(nativeFolder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// True for faults of the path or its rights; a full disk (ENOSPC), for one, gives false.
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
