/*
 * Gives readers the bytes of a whole regular file and replaces files through the platform's atomic
 * writers, turning failures into a RecordingError that names the path. On POSIX systems the
 * FileBytes constructor maps the file and enters the mapping in a table that the SIGBUS handler
 * searches; a file that cannot be mapped or entered is read into memory. The handler leaves a mark
 * in the table, which CheckUnchanged reads after the parse. On Windows the bytes are read into
 * memory. The write functions leave the result to CheckWritten or CheckPairWritten.
 */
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
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#endif

#include "host/recordings/RecordingError.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace recordings {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads errno, so it has to run before another library call can overwrite the value.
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
    // A size beyond size_t, possible where that type has 32 bits, would be cut by the cast below
    // and give too small a buffer; it joins the out-of-memory path instead. An empty file still
    // gets one byte, so the pointer is not null.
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
FileBytes::FileBytes(const std::filesystem::path& path) : name_(DisplayName(path)) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status))
    throw RecordingError::InFile(name_, "cannot open: " + (ec ? ec.message() : "no such file"));
  if (!std::filesystem::is_regular_file(status)) NotRegular(path);
  FilePtr file(std::fopen(path.string().c_str(), "rb"));
  if (!file) throw RecordingError::InFile(name_, "cannot open: " + SystemReason());
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) throw RecordingError::InFile(name_, "cannot read: " + ec.message());
  copy_ = Buffer(path, size);
  data_ = copy_.get();
  size_ = static_cast<std::size_t>(size);
  // Asks for at most the size taken after the open: bytes appended since then are not read, and a
  // shorter count without a stream error means the file shrank.
  const std::size_t got = std::fread(copy_.get(), 1, size_, file.get());
  if (std::ferror(file.get()))
    throw RecordingError::InFile(name_, "cannot read: " + SystemReason());
  if (got < size_) Changed(path, got, size_);
}

FileBytes::~FileBytes() = default;

namespace {

bool GuardFaulted(int) { return false; }  // nothing is mapped here

}  // namespace
#else
namespace {

// Closes the descriptor on every way out of the constructor, by return or by exception. A mapping
// made from it stays valid after the close.
struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

// The guarded mappings: a SIGBUS inside one (a page past the end of a file
// that was cut short) maps a page of zeros there, marks the mapping and
// lets the parse go on; ParseGuarded then reports the change. A SIGBUS
// anywhere else goes to the handler that was there before (or ends the
// process as it would have).
constexpr int kGuards = 64;
// One place of the table, covering addresses from begin up to but not including end; begin 0 marks
// it free. The members are atomic because the signal handler reads them without the mutex that
// Register holds.
struct Guard {
  std::atomic<std::uintptr_t> begin{0}, end{0};
  std::atomic<bool> faulted{false};
};
Guard guards[kGuards];
struct sigaction previousBus {};
std::uintptr_t pageSize = 4096;

void OnBus(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Guard& g : guards) {
    const std::uintptr_t begin = g.begin.load(std::memory_order_acquire);
    if (begin == 0 || address < begin || address >= g.end.load(std::memory_order_acquire)) continue;
    // Rounds down to the start of the page, as MAP_FIXED needs an aligned address: with 4096-byte
    // pages 0x5a10 becomes 0x5000. The anonymous page replaces the file's page there, and on
    // return the interrupted read runs again and finds zeros. Another missing page raises its own
    // SIGBUS.
    void* page = reinterpret_cast<void*>(address & ~(pageSize - 1));
    if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED)
      break;
    g.faulted.store(true, std::memory_order_release);
    return;
  }
  if ((previousBus.sa_flags & SA_SIGINFO) != 0 && previousBus.sa_sigaction != nullptr) {
    previousBus.sa_sigaction(signal, info, context);
  } else if (previousBus.sa_handler != SIG_DFL && previousBus.sa_handler != SIG_IGN) {
    previousBus.sa_handler(signal);
  } else {
    // The fault comes again on return, now with the default action.
    ::signal(signal, SIG_DFL);
  }
}

bool InstallBusHandler() {
  pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBus;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGBUS, &action, &previousBus) == 0;
}

// A free place for the mapping, -1 when every place is taken.
int Register(const void* data, std::size_t size) {
  // Runs once, at the first mapping, and its result is kept; after a failure every call returns -1
  // and files are read into memory instead.
  static const bool installed = InstallBusHandler();
  if (!installed) return -1;
  static std::mutex places;
  const std::lock_guard<std::mutex> lock(places);
  for (int k = 0; k < kGuards; ++k) {
    if (guards[k].begin.load() != 0) continue;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The mark may be left from an earlier mapping in this place. begin is stored last because a
    // value other than 0 makes the place visible to OnBus, which then has to find the matching end
    // and a cleared mark.
    guards[k].faulted.store(false);
    guards[k].end.store(begin + size, std::memory_order_release);
    guards[k].begin.store(begin, std::memory_order_release);
    return k;
  }
  return -1;
}

void Unregister(int k) {
  guards[k].begin.store(0, std::memory_order_release);
  guards[k].end.store(0, std::memory_order_release);
}

// Whether the guarded mapping k faulted past the end of its file.
bool GuardFaulted(int k) { return guards[k].faulted.load(std::memory_order_acquire); }

}  // namespace

FileBytes::FileBytes(const std::filesystem::path& path) : name_(DisplayName(path)) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // descriptor is only read if it is a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw RecordingError::InFile(name_, "cannot open: " + SystemReason());
  const FdCloser closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw RecordingError::InFile(name_, "cannot read: " + SystemReason());
  if (!S_ISREG(info.st_mode)) NotRegular(path);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // mmap refuses a length of 0, so an empty file keeps the null data_ and size_ 0, which View
  // gives as an empty view.
  if (size == 0) return;
  if (size <= std::numeric_limits<std::size_t>::max()) {
    size_ = static_cast<std::size_t>(size);
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p != MAP_FAILED) {
      // A mapping without a guard is given up again, because a file cut short could then end the
      // process. mapping_ is set once the guard is held, so a non-null value tells the destructor
      // to free the place and unmap the range.
      guard_ = Register(p, size_);
      if (guard_ >= 0) {
        ::madvise(p, size_, MADV_SEQUENTIAL);
        mapping_ = p;
        data_ = static_cast<const char*>(p);
        return;
      }
      ::munmap(p, size_);
    }
  }
  // Not mapped (no address space for it, or every guard taken): read it.
  copy_ = Buffer(path, size);
  data_ = copy_.get();
  size_ = static_cast<std::size_t>(size);
  std::size_t got = 0;
  // pread may return fewer bytes than asked: of 100000 a first call may give 60000, and the next
  // asks for 40000 at offset 60000. A result of 0 there means the file now ends at 60000. EINTR
  // repeats the same request.
  while (got < size_) {
    const ssize_t n = ::pread(fd, copy_.get() + got, size_ - got, static_cast<off_t>(got));
    if (n == 0) Changed(path, got, size_);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw RecordingError::InFile(name_, "cannot read: " + SystemReason());
    }
    got += static_cast<std::size_t>(n);
  }
}

FileBytes::~FileBytes() {
  // Null for an empty file and for one read into copy_. The place is given up before munmap: once
  // unmapped, the addresses may go to another mapping, whose SIGBUS must not be taken for this
  // file's.
  if (mapping_ == nullptr) return;
  Unregister(guard_);
  ::munmap(mapping_, size_);
}
#endif

void FileBytes::CheckUnchanged() const {
  // guard_ stays -1 for a file read into memory; there the constructor has already reported a file
  // that ended early.
  if (guard_ >= 0 && GuardFaulted(guard_))
    throw RecordingError::InFile(name_, "the file changed while it was read (another program "
                                        "cut it short)");
}

namespace {

std::string WriteReason(int error) {
  if (error == static_cast<int>(platform::kErrorNotRegularFile))
    return "not a regular file (a device, a pipe or a socket); recordings are written to regular "
           "files";
  return std::strerror(error);
}

std::string FailedStep(const platform::AtomicWriteResult& written) {
  switch (written.step) {
    case platform::WriteStep::CreateTemporary: return "cannot create: ";
    case platform::WriteStep::Rename: return "cannot replace: ";
    default: return "cannot write: ";
  }
}

}  // namespace

namespace {

void CheckWritten(const std::filesystem::path& path, const platform::AtomicWriteResult& written) {
  if (written.Ok()) return;
  std::string what = FailedStep(written) + WriteReason(written.error);
  // An error with replaced above 0 came after the new file took its place, so the message must not
  // suggest that the old contents are still there.
  if (written.replaced > 0) what += " (the new contents are in place, but may not be on the disk)";
  throw RecordingError::InFile(DisplayName(path), what);
}

void CheckPairWritten(const std::filesystem::path& first, const std::filesystem::path& commit,
                      const platform::AtomicWriteResult& written) {
  if (written.Ok()) return;
  // The index follows the order of the array that WriteFilePair builds: 0 is first, 1 is commit.
  // The replaced count then picks the ending: 0 for the old pair, 1 for a new first beside an old
  // commit, 2 for an error after both were replaced.
  const std::filesystem::path& failed = written.file == 0 ? first : commit;
  std::string what = FailedStep(written) + WriteReason(written.error);
  if (written.replaced == 0) {
    what += "; " + DisplayName(first) + " and " + DisplayName(commit) + " are as they were";
  } else if (written.replaced < 2) {
    what += "; " + DisplayName(first) + " is new but " + DisplayName(commit) +
            " is not, and the old contents of " + DisplayName(first) +
            " are kept beside it: reading the pair reads them until the next write puts them "
            "back";
  } else {
    what += "; both files are new, but may not be on the disk";
  }
  throw RecordingError::InFile(DisplayName(failed), what);
}

}  // namespace

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  CheckWritten(path, platform::WriteFileAtomically(path.string(), bytes));
}

void WriteWholeFile(const std::filesystem::path& path, const platform::StreamedContents& bytes) {
  CheckWritten(path, platform::WriteFileAtomically(path.string(), bytes));
}

void WriteFilePair(const std::filesystem::path& first, std::string_view firstBytes,
                   const std::filesystem::path& commit, std::string_view commitBytes) {
  const platform::FileContents files[] = {{first.string(), firstBytes},
                                          {commit.string(), commitBytes}};
  CheckPairWritten(first, commit, platform::WriteFilesTogether(files));
}

void WriteFilePair(const std::filesystem::path& first, const platform::StreamedContents& firstBytes,
                   const std::filesystem::path& commit, std::string_view commitBytes) {
  const platform::FileContents files[] = {{first.string(), {}, &firstBytes},
                                          {commit.string(), commitBytes}};
  CheckPairWritten(first, commit, platform::WriteFilesTogether(files));
}

void WriteFilePair(const std::filesystem::path& first, const platform::StreamedContents& firstBytes,
                   const std::filesystem::path& commit,
                   const platform::StreamedContents& commitBytes) {
  const platform::FileContents files[] = {{first.string(), {}, &firstBytes},
                                          {commit.string(), {}, &commitBytes}};
  CheckPairWritten(first, commit, platform::WriteFilesTogether(files));
}

std::string LowerExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // Changes A to Z alone, whatever the locale: ".CFG" gives ".cfg". A path without an extension
  // gives an empty string.
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace recordings
