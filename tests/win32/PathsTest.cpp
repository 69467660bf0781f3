// Paths and the last error on Windows: the executable and a DLL by address,
// the host's override, the per-thread error code and the system's text of it
// in the Russian locale.
#include "platform/Paths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/Text1251.h"

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Win32Paths, HostExecutableIsThisProgramUnlessOverridden) {
  const std::string self = platform::HostExecutablePath();
  EXPECT_TRUE(EndsWith(self, "\\win32_platform_test.exe")) << self;
  EXPECT_EQ(self.substr(1, 2), ":\\") << self;
  platform::SetHostExecutablePath("C:\\Хост\\host.exe"_w);
  EXPECT_EQ(platform::HostExecutablePath(), "C:\\Хост\\host.exe"_w);
  platform::SetHostExecutablePath("");
  EXPECT_EQ(platform::HostExecutablePath(), self);
}

TEST(Win32Paths, ModuleFileIsTheDllHoldingTheAddress) {
  HMODULE quandle = LoadLibraryA("Quandle.dll");
  ASSERT_NE(quandle, nullptr);
  const auto* inQuandle = reinterpret_cast<const void*>(GetProcAddress(quandle, "NumRec"));
  ASSERT_NE(inQuandle, nullptr);
  const std::string path = platform::ModuleFilePath(inQuandle);
  EXPECT_TRUE(EndsWith(path, "\\Quandle.dll")) << path;
  EXPECT_EQ(path.substr(1, 2), ":\\") << path;
  EXPECT_EQ(platform::ModuleFilePath(nullptr), "");
  FreeLibrary(quandle);
}

TEST(Win32LastError, IsPerThreadAndHasTheSystemsRussianText) {
  // The system's own code: any system call may change it (joining a thread
  // does), so it is set and read with nothing in between.
  platform::SetLastErrorCode(ERROR_FILE_NOT_FOUND);
  std::uint32_t inOtherThread = 1;
  std::thread([&] { inOtherThread = platform::LastErrorCode(); }).join();
  EXPECT_EQ(inOtherThread, 0u);
  platform::SetLastErrorCode(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(platform::LastErrorCode(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));

  EXPECT_EQ(platform::SystemErrorText(0), "");
  const std::string notFound = platform::SystemErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(notFound.empty());
  EXPECT_NE(notFound.back(), '\n');
  EXPECT_NE(notFound, platform::SystemErrorText(ERROR_ACCESS_DENIED));
  // The text comes in the user's language: Cyrillic letters of 1251.
  EXPECT_NE(notFound.find_first_of("ЙйФфАаОоЕе"_w), std::string::npos) << support::ToUtf8(notFound);
  // Reading the text does not change the code.
  EXPECT_EQ(platform::LastErrorCode(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
