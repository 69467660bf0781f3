// Paths from the kernel and the loader, and the last system error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/Application.h"
#include "platform/Paths.h"
#include "support/Text1251.h"

namespace {

// Only its address is used: it lies in the test executable, so the module lookup has something to
// find outside the platform library.
void FunctionOfTheTestProgram() {}

TEST(Paths, HostExecutableIsThisProgramUnlessOverridden) {
  // canonical follows the /proc link to the real path, the form HostExecutablePath must return.
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(platform::HostExecutablePath(), self);
  platform::SetHostExecutablePath("/opt/Хост/evalon-host"_w);
  EXPECT_EQ(platform::HostExecutablePath(), "/opt/Хост/evalon-host"_w);
  // An empty path removes the override. The setting outlives the call, so without this step later
  // tests in the process would see the made-up host.
  platform::SetHostExecutablePath("");
  EXPECT_EQ(platform::HostExecutablePath(), self);
}

TEST(Paths, ModuleFileIsTheObjectHoldingTheAddress) {
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(platform::ModuleFilePath(reinterpret_cast<const void*>(&FunctionOfTheTestProgram)),
            self);
  // A function of libplatform.so itself.
  const std::string library = platform::ModuleFilePath(
      reinterpret_cast<const void*>(&platform::HostExecutablePath));
  // Only the file name is compared, since the folder depends on where the library was built.
  EXPECT_EQ(std::filesystem::path(library).filename(), "libplatform.so") << library;
  EXPECT_TRUE(std::filesystem::path(library).is_absolute()) << library;
  EXPECT_EQ(platform::ModuleFilePath(nullptr), "");
}

TEST(Paths, NativePathsAreUtf8) {
  // The two encodings differ in length: Файл takes four bytes in Windows-1251 and eight in UTF-8.
  EXPECT_EQ(platform::NativePath("/tmp/Файл.ini"_w), "/tmp/Файл.ini");
  EXPECT_EQ(platform::FromNativePath("/tmp/Файл.ini"), "/tmp/Файл.ini"_w);
}

TEST(LastError, IsPerThreadAndHasTheSystemsText) {
  platform::SetLastErrorCode(ENOENT);
  // Neither thread sets 99, so a 0 afterwards must have been read by the new thread.
  std::uint32_t inOtherThread = 99;
  std::thread([&] { inOtherThread = platform::LastErrorCode(); }).join();
  EXPECT_EQ(inOtherThread, 0u);
  EXPECT_EQ(platform::LastErrorCode(), static_cast<std::uint32_t>(ENOENT));
  platform::SetLastErrorCode(0);

  EXPECT_EQ(platform::SystemErrorText(0), "");
  EXPECT_FALSE(platform::SystemErrorText(ENOENT).empty());
  EXPECT_NE(platform::SystemErrorText(ENOENT), platform::SystemErrorText(EACCES));
}

// The texts that reach the user's Russian boxes are Russian, whatever the
// system's own language: Cyrillic letters, no Latin ones.
TEST(LastError, TheCommonFileErrorsSpeakRussian) {
  for (const int code : {ENOENT, EACCES, EPERM, ENOSPC, EISDIR, ENOTDIR, EROFS, EEXIST}) {
    const std::string text = platform::SystemErrorText(static_cast<std::uint32_t>(code));
    SCOPED_TRACE(support::ToUtf8(text));
    // Windows-1251 keeps А to я at 0xC0 to 0xFF. Without the cast, a signed char would make these
    // bytes negative and the test would never match.
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }));
    EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }));
  }
}

}  // namespace
