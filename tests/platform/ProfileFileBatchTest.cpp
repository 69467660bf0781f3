// Batches of the profile file: keys that belong together reach the disk in
// one atomic write, or not at all.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"
#include "tests/platform/FileTestSupport.h"

namespace {

namespace fs = std::filesystem;
using platform::ProfileFile;
using Step = platform::WriteStep;

// Starts each test from the same two-key file and watches the writer through its fault hook, which
// counts renames and can make one chosen step fail.
class ProfileFileBatch : public filetest::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ASSERT_TRUE(filetest::SetUserConfigFolder(dir_ / "config"));
    path_ = (dir_ / "Evalon.ini").string();
    // These bytes must stay equal to kOld, which the tests compare with the whole file, line ends
    // included.
    std::ofstream(path_, std::ios::binary) << "[LAST]\r\nExpr0=old\r\nName0=old\r\n";
    // Counts the renames, one per write that reaches the disk.
    platform::SetWriteFaultHook([this](Step step, const std::string&) {
      // Counted before the failure is decided, so a rename that is made to fail counts too.
      if (step == Step::Rename) ++renames_;
      return static_cast<int>(step) == failAt_ ? filetest::kIoError : 0;
    });
  }
  void TearDown() override {
    // The hook holds this fixture's pointer and must be gone before the fixture is.
    platform::SetWriteFaultHook(nullptr);
    filetest::SetUserConfigFolder({});
    TempFolderTest::TearDown();
  }
  std::string Bytes() const { return filetest::ReadBytes(path_); }

  std::string path_;
  int renames_ = 0;
  // The WriteStep to fail, as a number; -1 lets every step pass.
  int failAt_ = -1;
  static constexpr const char* kOld = "[LAST]\r\nExpr0=old\r\nName0=old\r\n";
};

TEST_F(ProfileFileBatch, CommitWritesEveryKeyInOneStep) {
  ProfileFile ini(path_);
  {
    ProfileFile::Batch batch(ini);
    ini.WriteString("LAST", "Expr0", "new");
    ini.WriteString("LAST", "Name0", "new");
    ini.WriteInteger("COMMON", "OldPrmStckDpt", 1);
    // Reads inside the batch see its writes; the disk does not yet.
    EXPECT_EQ(ini.ReadString("LAST", "Expr0", ""), "new");
    EXPECT_EQ(Bytes(), kOld);
    EXPECT_EQ(renames_, 0);
    batch.Commit();
  }
  EXPECT_EQ(renames_, 1);
  // Changed keys keep their places, and a section the file did not have goes to the end.
  EXPECT_EQ(Bytes(), "[LAST]\r\nExpr0=new\r\nName0=new\r\n[COMMON]\r\nOldPrmStckDpt=1\r\n");
  // A new object has to read the disk, and it finds section and key in another letter case.
  EXPECT_EQ(ProfileFile(path_).ReadString("last", "name0", ""), "new");
}

TEST_F(ProfileFileBatch, ABatchLeftByAnExceptionChangesNothing) {
  ProfileFile ini(path_);
  try {
    ProfileFile::Batch batch(ini);
    ini.WriteString("LAST", "Expr0", "new");
    ini.WriteString("LAST", "Name0", "a\nb");  // cannot be stored: throws
    // Not reached: the throw above destroys the batch during unwinding, before the handler runs,
    // and that drops Expr0 as well.
    batch.Commit();
  } catch (const std::invalid_argument&) {
  }
  EXPECT_EQ(renames_, 0);
  EXPECT_EQ(Bytes(), kOld);
  // The same object is asked, so the dropped value must have left its memory and not just missed
  // the disk.
  EXPECT_EQ(ini.ReadString("LAST", "Expr0", ""), "old");
  // The object writes as usual afterwards.
  ini.WriteString("LAST", "Expr0", "later");
  EXPECT_EQ(ProfileFile(path_).ReadString("LAST", "Expr0", ""), "later");
}

TEST_F(ProfileFileBatch, AFailedCommitThrowsAndLeavesTheOldFile) {
  ProfileFile ini(path_);
  for (const Step step : {Step::CreateTemporary, Step::Write, Step::Sync, Step::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    failAt_ = static_cast<int>(step);
    ProfileFile::Batch batch(ini);
    ini.WriteString("LAST", "Expr0", "new");
    EXPECT_THROW(batch.Commit(), platform::ProfileFileError);
    EXPECT_EQ(Bytes(), kOld);
    // The batch is still in scope here: the failed Commit itself has already brought the old
    // values back.
    EXPECT_EQ(ini.ReadString("LAST", "Expr0", ""), "old");
  }
  failAt_ = -1;
  // No temporary file is left behind.
  int files = 0;
  // Counts folders too, so a settings folder created under dir_/config would also show up.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(ProfileFileBatch, InnerBatchesJoinTheOuterOne) {
  ProfileFile ini(path_);
  {
    ProfileFile::Batch outer(ini);
    {
      ProfileFile::Batch inner(ini);
      ini.WriteString("LAST", "Expr0", "inner");
      // An inner Commit writes nothing itself; its keys wait for the outer one, so the rename
      // count stays 0.
      inner.Commit();
    }
    EXPECT_EQ(renames_, 0);
    ini.WriteString("LAST", "Name0", "outer");
    outer.Commit();
  }
  EXPECT_EQ(renames_, 1);
  EXPECT_EQ(ProfileFile(path_).ReadString("LAST", "Expr0", ""), "inner");

  {
    ProfileFile::Batch outer(ini);
    ini.WriteString("LAST", "Expr0", "dropped");
    { ProfileFile::Batch inner(ini); }  // ends without Commit: drops everything
    // Does not throw although the inner batch has cancelled the whole; it just writes nothing, and
    // the count stays at 1 from the first block.
    outer.Commit();
  }
  EXPECT_EQ(renames_, 1);
  EXPECT_EQ(ini.ReadString("LAST", "Expr0", ""), "inner");
}

}  // namespace
