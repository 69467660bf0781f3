/*
 * Loads files into memory and replaces them on disk, turning a failure to open, read or write into
 * a RecordingError with the system's reason. On Linux the FileBytes constructor chooses between a
 * mapping and a read loop; both end by setting data_ and size_, so View works the same for either,
 * and mapping_ tells the destructor whether there is something to unmap. Elsewhere FileBytes takes
 * its bytes from ReadWholeFile.
 */
#include "host/recordings/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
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

// Call this before any cleanup: a later library call may overwrite errno.
std::string SystemReason() { return std::strerror(errno); }

}  // namespace

std::string DisplayName(const std::filesystem::path& path) { return path.string(); }

std::string ReadWholeFile(const std::filesystem::path& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) throw RecordingError::InFile(DisplayName(path), "cannot open: " + SystemReason());
  std::string bytes;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec) bytes.resize(static_cast<std::size_t>(size));
  // The reported size is only a first guess. If the file has shrunk, fread returns less and the
  // resize below cuts the unread tail.
  std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  bytes.resize(got);
  // The size can change under us (or be unknown): read whatever follows.
  char chunk[65536];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) bytes.append(chunk, n);
  if (std::ferror(file.get()))
    throw RecordingError::InFile(DisplayName(path), "cannot read: " + SystemReason());
  return bytes;
}

#ifdef __linux__
namespace {

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

}  // namespace

FileBytes::FileBytes(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw RecordingError::InFile(DisplayName(path), "cannot open: " + SystemReason());
  // Closes the descriptor on return and on throw alike; a mapping stays valid after its descriptor
  // is closed.
  const FdCloser closer{fd};
  struct stat info {};
  // An empty file has to skip mmap, which refuses a length of zero.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p != MAP_FAILED) {
      ::madvise(p, size, MADV_SEQUENTIAL);
      mapping_ = p;
      data_ = static_cast<const char*>(p);
      size_ = size;
      return;
    }
  }
  // Not mappable (empty, a pipe, a device): read what there is, from this
  // descriptor (a pipe opened again would wait for another writer).
  char chunk[65536];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any byte arrived, so it is simply tried again.
      if (errno == EINTR) continue;
      throw RecordingError::InFile(DisplayName(path), "cannot read: " + SystemReason());
    }
    copy_.append(chunk, static_cast<std::size_t>(n));
  }
  // Taken only after the last append, since growing copy_ can move its buffer.
  data_ = copy_.data();
  size_ = copy_.size();
}

FileBytes::~FileBytes() {
  if (mapping_) ::munmap(mapping_, size_);
}
#else
FileBytes::FileBytes(const std::filesystem::path& path) : copy_(ReadWholeFile(path)) {
  data_ = copy_.data();
  size_ = copy_.size();
}

FileBytes::~FileBytes() = default;
#endif

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = path;
  // The temporary file stays in the target's directory, so the rename does not cross file systems.
  temp += ".part";
  {
    FilePtr file(std::fopen(temp.c_str(), "wb"));
    if (!file)
      throw RecordingError::InFile(DisplayName(path), "cannot create: " + SystemReason());
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                    std::fflush(file.get()) == 0;
    if (!ok) {
      // Saved first, because closing and removing the file can change errno.
      const std::string reason = SystemReason();
      file.reset();
      std::remove(temp.c_str());
      throw RecordingError::InFile(DisplayName(path), "cannot write: " + reason);
    }
    // Buffered data may fail to reach the file only at close. The handle is released so that this
    // result is seen and the deleter does not close it twice.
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
  // Plain ASCII arithmetic keeps the result independent of the locale: ".CFG" gives ".cfg".
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace recordings
