// Where the dialog keeps its settings file: beside the host, and nowhere at
// all when the host's folder has a name the code page cannot spell (its
// 1251 spelling, with '?', may name another folder that exists).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialog/History.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "support/Text1251.h"
#include "tests/platform/FileTestSupport.h"

namespace {

class SettingsFile : public filetest::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ASSERT_TRUE(filetest::SetUserConfigFolder(dir_ / "config"));
  }
  void TearDown() override {
    filetest::SetUserConfigFolder({});
    TempFolderTest::TearDown();
  }
  std::string Folder(const std::string& name) const { return platform::FromNativePath((dir_ / name).string()) + "/"; }
};

TEST_F(SettingsFile, LiesInTheHostsFolder) {
  const auto ini = dialog::OpenSettingsFile(Folder(""), true);
  ini->WriteInteger("COMMON", "OldPrmStckDpt", 1);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Evalon.ini"));
}

TEST_F(SettingsFile, AFolderTheCodePageCannotSpellIsRefusedByNameAndNothingIsWritten) {
  // "?mega" as 1251 spells a folder named with a Greek omega; one that is
  // really named so exists, and another program's settings are in it.
  std::filesystem::create_directory(dir_ / "?mega");
  filetest::WriteBytes(dir_ / "?mega" / "Evalon.ini", "[COMMON]\r\nOldPrmStckDpt=3\r\n");
  const std::string folder = Folder("?mega");
  const auto ini = dialog::OpenSettingsFile(folder, false);
  EXPECT_EQ(ini->ReadInteger("COMMON", "OldPrmStckDpt", 0), 0);
  try {
    ini->WriteInteger("COMMON", "OldPrmStckDpt", 1);
    FAIL() << "the write was not refused";
  } catch (const platform::ProfileFileError& e) {
    EXPECT_NE(std::string(e.what()).find(folder), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Windows-1251"), std::string::npos) << e.what();
  }
  EXPECT_EQ(filetest::ReadBytes(dir_ / "?mega" / "Evalon.ini"), "[COMMON]\r\nOldPrmStckDpt=3\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config"));
}

}  // namespace
