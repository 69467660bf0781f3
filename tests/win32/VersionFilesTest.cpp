// The version functions over the system's version.dll, reading the
// VERSIONINFO resource that windres made from the module's version
// description; this test program carries that very resource.
#include "platform/VersionResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/win32/WindowsApi.h"
#include "support/Text1251.h"

namespace {

std::string ThisProgram() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// An empty result stands for both a size of zero and a failed read, so callers need to test only
// for empty.
std::vector<std::uint8_t> ReadInfo(const std::string& path) {
  const std::uint32_t size = platform::GetFileVersionInfoSize(path);
  std::vector<std::uint8_t> info(size);
  if (size == 0 || !platform::GetFileVersionInfo(path, size, info.data())) info.clear();
  return info;
}

std::string Text(std::vector<std::uint8_t>& info, const char* key) {
  const void* value = nullptr;
  std::uint32_t length = 0;
  const std::string path = std::string("\\StringFileInfo\\041904E3\\") + key;
  if (!platform::VerQueryValue(info.data(), path, &value, &length)) return "<none>";
  // The copy stops at the first NUL and ignores length, so it does not matter whether length
  // counts the terminator.
  return std::string(static_cast<const char*>(value), std::strlen(static_cast<const char*>(value)));
}

TEST(Win32VersionFiles, ReadTheResourceWindresMade) {
  std::vector<std::uint8_t> info = ReadInfo(ThisProgram());
  ASSERT_FALSE(info.empty()) << platform::LastErrorCode();

  const void* value = nullptr;
  std::uint32_t length = 0;
  ASSERT_TRUE(platform::VerQueryValue(info.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed{};
  // Copied out rather than read through a cast pointer, which would need value to be aligned for
  // the structure.
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, platform::kFixedFileInfoSignature);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010002u);  // 1.2
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00020038u);  // 2.56
  EXPECT_EQ(fixed.dwProductVersionLS, 0x00020038u);
  EXPECT_EQ(fixed.dwFileFlagsMask, 63u);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_DLL));
  EXPECT_EQ(fixed.dwFileDateMS | fixed.dwFileDateLS, 0u);

  ASSERT_TRUE(platform::VerQueryValue(info.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  std::uint32_t translation = 0;
  std::memcpy(&translation, value, 4);
  // The language is the low word, 0x0419, and the code page the high one, 0x04E3: the reverse of
  // the order in the block name Text() asks for.
  EXPECT_EQ(translation, 0x04E30419u);

  // Texts come back in 1251, Cyrillic included; keys ignore case.
  EXPECT_EQ(Text(info, "FileDescription"), "Модуль вычисления сигналов по заданным выражениям"_w);
  EXPECT_EQ(Text(info, "fileversion"), "1.2.2.56");
  EXPECT_EQ(Text(info, "InternalName"), "win32_version_test");
  EXPECT_EQ(Text(info, "NoSuchKey"), "<none>");
}

TEST(Win32VersionFiles, AFileWithoutVersionOrMissingHasNoneAndSaysWhy) {
  // Keeps the trailing backslash. Without one in the path, rfind gives npos, npos + 1 wraps to 0,
  // and dir is empty.
  const std::string dir = ThisProgram().substr(0, ThisProgram().rfind('\\') + 1);
  EXPECT_EQ(platform::GetFileVersionInfoSize(dir + "Quandle.dll"), 0u);
  EXPECT_NE(platform::LastErrorCode(), 0u);
  EXPECT_EQ(platform::GetFileVersionInfoSize(dir + "no-such-file.dll"), 0u);
  EXPECT_EQ(platform::LastErrorCode(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
