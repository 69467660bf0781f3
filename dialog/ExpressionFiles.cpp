// Expression files over POSIX files: an atomic replace on save.
#include "dialog/ExpressionFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/Paths.h"
#include "support/Text1251.h"

namespace dialog {

namespace {

// An error code the system has no text for still gives a reason, so the messages built below never
// end in a bare colon.
std::string Reason(int error) {
  const std::string reason = platform::SystemErrorText(static_cast<std::uint32_t>(error));
  return reason.empty() ? std::string("неизвестная ошибка"_w) : reason;
}

[[noreturn]] void SaveFailed(const std::string& path, int error) {
  throw ExpressionFileError("Не удалось сохранить выражение в файл \""_w + path + "\": " +
                            Reason(error));
}

[[noreturn]] void LoadFailed(const std::string& path, int error) {
  throw ExpressionFileError("Не удалось прочитать файл выражения \""_w + path + "\": " +
                            Reason(error));
}

// "/d/a.ezx" gives "/d", "/a.ezx" gives "/" and a bare "a.ezx" gives ".", so the result can be
// opened as a directory in each case.
std::string DirectoryOf(const std::string& native) {
  const auto slash = native.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

// A single write may take only part of the text, so the loop resumes at done; a call interrupted
// by a signal is repeated. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void SaveExpressionFile(const std::string& path, const std::string& text) {
  const std::string native = platform::NativePath(path);
  // A directory, or a path whose directory is missing, fails here already.
  struct stat existing {};
  const bool exists = ::stat(native.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) SaveFailed(path, EISDIR);

  // The temporary file shares the target's directory because rename cannot cross file systems.
  // mkstemp overwrites the six X in place, hence the writable, zero-terminated copy.
  std::string temporary = native + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) SaveFailed(path, errno);
  temporary = name.data();
  // A replaced file keeps its permissions; a new one gets the usual ones.
  const mode_t mode = exists ? (existing.st_mode & 07777) : 0666 & ~[] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }();
  int error = 0;
  // mkstemp creates the file with mode 0600, so the mode is set explicitly. The chain stops at the
  // first failure, which leaves that step's errno to be reported.
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, text) || ::fsync(fd) != 0) error = errno;
  // The descriptor is closed even after a failure, and an error from close counts only if no
  // earlier one is held.
  if (::close(fd) != 0 && error == 0) error = errno;
  // The target is first touched here, once the whole text is written and synced.
  if (error == 0 && ::rename(temporary.c_str(), native.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    SaveFailed(path, error);
  }
  // The rename itself reaches the disk with the directory.
  const int dir = ::open(DirectoryOf(native).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::string LoadExpressionFile(const std::string& path) {
  const std::string native = platform::NativePath(path);
  struct stat info {};
  if (::stat(native.c_str(), &info) != 0) LoadFailed(path, errno);
  if (S_ISDIR(info.st_mode)) LoadFailed(path, EISDIR);
  // The stream need not set errno when opening fails; clearing it keeps a stale value out of the
  // message, and EIO stands in.
  errno = 0;
  std::ifstream in(native, std::ios::binary);
  if (!in) LoadFailed(path, errno != 0 ? errno : EIO);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) LoadFailed(path, EIO);
  return NormalizeLineBreaks(raw);
}

std::string NormalizeLineBreaks(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\0') break;
    if (c == '\r') {
      text += "\r\n";
      // Skipping the LF of a pair keeps it one break: "a\r\nb" stays as it is, while "a\n\rb" gets
      // two.
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      text += "\r\n";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace dialog
