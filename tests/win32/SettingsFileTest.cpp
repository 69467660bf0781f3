// The settings file on Windows: a file another program holds open is waited
// for, then written in place or refused with a message, never written to
// the per-user location; writability is found out by making a file; a
// read-only file sends the file to the per-user location and a later
// opening reads it back from there; a folder the code page cannot spell is
// reached through its short name.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"

namespace {

using platform::ProfileFile;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Makes the file read-only; false where that does not stop a writer (Wine
// run as root writes such files all the same).
bool MakeReadOnly(const std::string& path) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;
  CloseHandle(h);
  return false;
}

class Win32Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = std::string(temp) + "evalon-settings-" + std::to_string(GetCurrentProcessId()) + "-" + test;
    CreateDirectoryA(folder_.c_str(), nullptr);
    // A name of this test's own, so that its per-user file is its own too.
    name_ = "evalon-" + std::to_string(GetCurrentProcessId()) + "-" + test + ".ini";
    path_ = folder_ + "\\" + name_;
  }
  void TearDown() override {
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path_.c_str());
    DeleteFileA(ProfileFile::UserLocation(name_).c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  // Opens the file as another program reading it would, sharing as given.
  HANDLE Hold(DWORD share) const {
    return CreateFileA(path_.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  std::string folder_, name_, path_;
};

constexpr const char* kOld = "[COMMON]\r\nOldPrmStckDpt=1\r\n";

TEST_F(Win32Settings, AFileHeldWithoutSharingWritesIsRefusedWithAMessageNotDiverted) {
  WriteBytes(path_, kOld);
  HANDLE reader = Hold(FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ProfileFile ini(path_);
  const auto start = std::chrono::steady_clock::now();
  try {
    ini.WriteInteger("COMMON", "OldPrmStckDpt", 2);
    ADD_FAILURE() << "the write went through";
  } catch (const platform::ProfileFileError& e) {
    EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
  }
  // It waited for the holder a while before it gave up.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  CloseHandle(reader);
  EXPECT_FALSE(ini.MovedToUserLocation());
  EXPECT_FALSE(Exists(ProfileFile::UserLocation(name_)));
  EXPECT_EQ(ReadBytes(path_), kOld);
}

TEST_F(Win32Settings, AFileHeldSharingWritesButNotItsReplacementIsWrittenInPlace) {
  WriteBytes(path_, kOld);
  HANDLE reader = Hold(FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ProfileFile ini(path_);
  ini.WriteInteger("COMMON", "OldPrmStckDpt", 2);
  CloseHandle(reader);
  EXPECT_FALSE(ini.MovedToUserLocation());
  EXPECT_FALSE(Exists(ProfileFile::UserLocation(name_)));
  EXPECT_EQ(ReadBytes(path_), "[COMMON]\r\nOldPrmStckDpt=2\r\n");
}

TEST_F(Win32Settings, AFileHeldForAMomentIsWrittenOnceItIsLet) {
  WriteBytes(path_, kOld);
  HANDLE reader = Hold(FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::thread release([reader] {
    Sleep(200);
    CloseHandle(reader);
  });
  ProfileFile ini(path_);
  ini.WriteInteger("COMMON", "OldPrmStckDpt", 3);
  release.join();
  EXPECT_FALSE(ini.MovedToUserLocation());
  EXPECT_EQ(ReadBytes(path_), "[COMMON]\r\nOldPrmStckDpt=3\r\n");
}

TEST_F(Win32Settings, WritabilityIsFoundOutByMakingAFile) {
  EXPECT_TRUE(platform::FileWritable(path_));
  EXPECT_FALSE(Exists(path_));
  EXPECT_FALSE(platform::FileWritable(folder_ + "\\missing\\Evalon.ini"));
  WriteBytes(path_, kOld);
  EXPECT_TRUE(platform::FileWritable(path_));
  if (!MakeReadOnly(path_)) GTEST_SKIP() << "a read-only file is writable here (run as root)";
  EXPECT_FALSE(platform::FileWritable(path_));
  EXPECT_EQ(ReadBytes(path_), kOld);
}

TEST_F(Win32Settings, AReadOnlyFileMovesToTheUserLocationAndIsReadBackFromThere) {
  WriteBytes(path_, kOld);
  if (!MakeReadOnly(path_)) GTEST_SKIP() << "a read-only file is writable here (run as root)";
  {
    ProfileFile ini(path_);
    ini.WriteString("LAST", "Expr0", "U1*I1");
    EXPECT_TRUE(ini.MovedToUserLocation());
  }
  EXPECT_EQ(ReadBytes(path_), kOld);
  EXPECT_EQ(ReadBytes(ProfileFile::UserLocation(name_)), std::string(kOld) + "[LAST]\r\nExpr0=U1*I1\r\n");
  const ProfileFile later(path_);
  EXPECT_TRUE(later.MovedToUserLocation());
  EXPECT_EQ(later.ReadString("LAST", "Expr0", ""), "U1*I1");
}

// The folder "Ωmega" (a Greek capital omega, outside 1251) beside the
// test's own.
TEST_F(Win32Settings, AFolderTheCodePageCannotSpellIsReachedByItsShortName) {
  std::wstring wideFolder(folder_.begin(), folder_.end());
  wideFolder += L"\\\x03A9mega";
  ASSERT_TRUE(CreateDirectoryW(wideFolder.c_str(), nullptr));
  const std::string utf8Folder = folder_ + "\\\xCE\xA9mega";
  bool exact = false;
  const std::string spelled = platform::SpelledPath(utf8Folder + "\\Evalon.ini", exact);
  // (A volume without short names would give '?' and exact false.)
  ASSERT_TRUE(exact) << spelled;
  EXPECT_EQ(spelled.find('?'), std::string::npos) << spelled;
  {
    ProfileFile ini(spelled);
    ini.WriteString("COMMON", "OldPrmStckDpt", "1");
    EXPECT_FALSE(ini.MovedToUserLocation());
  }
  const std::wstring wideFile = wideFolder + L"\\Evalon.ini";
  EXPECT_NE(GetFileAttributesW(wideFile.c_str()), INVALID_FILE_ATTRIBUTES) << spelled;
  DeleteFileW(wideFile.c_str());
  RemoveDirectoryW(wideFolder.c_str());
}

}  // namespace
