#include "host/recordings/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <cstdint>
#include <limits>
#include <new>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "host/recordings/RecordingError.h"

namespace recordings {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string SystemReason() { return std::strerror(errno); }

}  // namespace

std::string DisplayName(const std::filesystem::path& path) { return path.string(); }

namespace {

[[noreturn]] void NotRegular(const std::filesystem::path& path) {
  throw RecordingError::InFile(DisplayName(path),
                               "not a regular file (a pipe, a device or a folder); recordings "
                               "are read from regular files");
}

// Memory for a file of `size` bytes.
std::unique_ptr<char[]> Buffer(const std::filesystem::path& path, std::uint64_t size) {
  try {
    if (size > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
    return std::unique_ptr<char[]>(new char[size == 0 ? 1 : static_cast<std::size_t>(size)]);
  } catch (const std::bad_alloc&) {
    throw RecordingError::InFile(DisplayName(path), "not enough memory to read its " +
                                                        std::to_string(size) + " bytes");
  }
}

[[noreturn]] void Changed(const std::filesystem::path& path, std::size_t got, std::size_t size) {
  throw RecordingError::InFile(DisplayName(path),
                               "the file changed while it was read (it ended after " +
                                   std::to_string(got) + " of the " + std::to_string(size) +
                                   " bytes it had when opened)");
}

}  // namespace

#if defined(_WIN32)
FileBytes::FileBytes(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    throw RecordingError::InFile(DisplayName(path), "cannot open: " + (ec ? ec.message() : "no such file"));
  }
  if (!std::filesystem::is_regular_file(status)) NotRegular(path);
  FilePtr file(std::fopen(path.string().c_str(), "rb"));
  if (!file) throw RecordingError::InFile(DisplayName(path), "cannot open: " + SystemReason());
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) throw RecordingError::InFile(DisplayName(path), "cannot read: " + ec.message());
  data_ = Buffer(path, size);
  size_ = static_cast<std::size_t>(size);
  const std::size_t got = std::fread(data_.get(), 1, size_, file.get());
  if (std::ferror(file.get()))
    throw RecordingError::InFile(DisplayName(path), "cannot read: " + SystemReason());
  if (got < size_) Changed(path, got, size_);
}
#else
namespace {

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

}  // namespace

FileBytes::FileBytes(const std::filesystem::path& path) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // descriptor is only read if it is a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw RecordingError::InFile(DisplayName(path), "cannot open: " + SystemReason());
  const FdCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    throw RecordingError::InFile(DisplayName(path), "cannot read: " + SystemReason());
  if (!S_ISREG(info.st_mode)) NotRegular(path);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  data_ = Buffer(path, size);
  size_ = static_cast<std::size_t>(size);
  std::size_t got = 0;
  while (got < size_) {
    const ssize_t n = ::pread(fd, data_.get() + got, size_ - got, static_cast<off_t>(got));
    if (n == 0) Changed(path, got, size_);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw RecordingError::InFile(DisplayName(path), "cannot read: " + SystemReason());
    }
    got += static_cast<std::size_t>(n);
  }
}
#endif

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = path;
  temp += ".part";
  {
    FilePtr file(std::fopen(temp.c_str(), "wb"));
    if (!file)
      throw RecordingError::InFile(DisplayName(path), "cannot create: " + SystemReason());
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                    std::fflush(file.get()) == 0;
    if (!ok) {
      const std::string reason = SystemReason();
      file.reset();
      std::remove(temp.c_str());
      throw RecordingError::InFile(DisplayName(path), "cannot write: " + reason);
    }
    if (std::fclose(file.release()) != 0) {
      const std::string reason = SystemReason();
      std::remove(temp.c_str());
      throw RecordingError::InFile(DisplayName(path), "cannot write: " + reason);
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    throw RecordingError::InFile(DisplayName(path), "cannot replace: " + ec.message());
  }
}

std::string LowerExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace recordings
