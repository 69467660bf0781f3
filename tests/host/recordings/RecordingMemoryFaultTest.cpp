// Files whose columns or bytes cannot be had under an address-space limit
// (set in a child process, so that an allocation the machine could satisfy
// fails as it would on a host with less memory): a RecordingError naming the
// file and the size, never a bare std::bad_alloc; and memory bounded by the
// input, not by what a .cfg declares. Not for sanitizer builds, whose
// allocators reserve far more address space than any limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "host/recordings/RecordingError.h"
#include "host/recordings/RecordingFiles.h"
#include "tests/host/recordings/RecordingTestSupport.h"

namespace recordings {
namespace {

std::string Config(std::size_t analog, std::size_t status, const char* format) {
  std::string cfg = "ST,DEV,1999\n" + std::to_string(analog + status) + "," +
                    std::to_string(analog) + "A," + std::to_string(status) + "D\n";
  for (std::size_t k = 0; k < analog; ++k)
    cfg += std::to_string(k + 1) + ",U" + std::to_string(k) + ",,,V,1,0,0,-1,1,1,1,P\n";
  for (std::size_t k = 0; k < status; ++k)
    cfg += std::to_string(analog + k + 1) + ",D" + std::to_string(k) + ",,,0\n";
  return cfg + "50\n1\n1000,100000000\n01/01/2024,00:00:00.000000\n01/01/2024,00:00:00.000000\n" +
         format + "\n1\n";
}

// The address space in use now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  unsigned long long pages = 0;
  statm >> pages;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Runs `read` in a child under an address-space limit of what is in use and
// 64 MiB more; the child prints what it got and exits 0 for a
// RecordingError, 1 for a recording, 2 for anything else.
int UnderALimit(const std::function<void()>& read, std::string& message) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + (rlim_t{64} << 20);
    int status = 2;
    std::string what = "setrlimit failed";
    if (setrlimit(RLIMIT_AS, &limit) == 0) {
      try {
        read();
        what = "read";
        status = 1;
      } catch (const RecordingError& e) {
        what = e.what();
        status = 0;
      } catch (const std::exception& e) {
        what = std::string("other exception: ") + e.what();
      }
    }
    if (::write(pipeFds[1], what.data(), what.size()) < 0) status = 2;
    std::_Exit(status);
  }
  ::close(pipeFds[1]);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(RecordingFaults, MemoryIsBoundedByTheInputAndItsLackNamesTheFile) {
  testing::ScratchFolder folder;
  // 1000 channels over a .dat of blank lines: columns for the records that
  // the bytes can hold, not one per line.
  std::ofstream(folder / "blank.cfg", std::ios::binary) << Config(1000, 0, "ASCII");
  std::ofstream(folder / "blank.dat", std::ios::binary) << std::string(4 << 20, '\n');
  // 32000 status channels: 8 MB of records need 122 MiB of columns (two
  // bytes a reading).
  std::ofstream(folder / "status.cfg", std::ios::binary) << Config(0, 32000, "BINARY");
  std::ofstream(folder / "status.dat", std::ios::binary) << std::string(2000 * (8 + 4000), '\0');
  // A file larger than the memory left (sparse: no disk taken).
  std::ofstream(folder / "huge.json", std::ios::binary).flush();
  ASSERT_EQ(::truncate((folder / "huge.json").c_str(), off_t{1} << 30), 0);
  struct Case {
    const char* file;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"blank.cfg", 1, "read"},
      {"status.cfg", 0, "status.dat: not enough memory for 2000 records of 32000 channels (122 MiB)"},
      {"huge.json", 0, "huge.json: not enough memory to read its 1073741824 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string message;
    const int status = UnderALimit([&] { ReadRecording(folder / c.file); }, message);
    EXPECT_EQ(status, c.status) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace recordings
