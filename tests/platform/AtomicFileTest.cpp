// The atomic whole-file write: what a link and the old permissions get under
// each option, and what a failure at each step leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "tests/platform/FileTestSupport.h"

namespace {

namespace fs = std::filesystem;
using filetest::ReadBytes;
using filetest::WriteBytes;
using platform::AtomicWriteOptions;
using platform::WriteFileAtomically;
using platform::WriteStep;

unsigned PermissionsOf(const fs::path& path) {
  struct stat info{};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

unsigned UsualPermissions() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

class AtomicFileTest : public filetest::TempFolderTest {
 protected:
  void TearDown() override {
    platform::SetWriteFaultHook(nullptr);
    TempFolderTest::TearDown();
  }
};

TEST_F(AtomicFileTest, ReplacesOrCreatesTheFileAndLeavesNothingElse) {
  const fs::path file = dir_ / "a.txt";
  ASSERT_TRUE(WriteFileAtomically(file.string(), "first").Ok());
  EXPECT_EQ(PermissionsOf(file), UsualPermissions());
  ASSERT_TRUE(WriteFileAtomically(file.string(), std::string("two\0bytes", 9)).Ok());
  EXPECT_EQ(ReadBytes(file), std::string("two\0bytes", 9));
  ASSERT_TRUE(WriteFileAtomically(file.string(), "").Ok());
  EXPECT_EQ(ReadBytes(file), "");
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"a.txt"});
}

// Each writer's choice of what a symbolic link and the old permissions get.
TEST_F(AtomicFileTest, OptionsSayWhatALinkAndTheOldPermissionsGet) {
  struct Case {
    const char* name;
    AtomicWriteOptions options;
    bool linkKept;
    unsigned permissions;  // of the file written; 0: the usual ones
  };
  const Case cases[] = {
      {"through links, keeping", {true, true, 0644}, true, 0640},
      {"replacing links, keeping", {false, true, 0}, false, 0640},
      {"replacing links, usual", {false, false, 0}, false, 0},
      {"replacing links, fixed", {false, false, 0604}, false, 0604},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir_ / "target.txt";
    const fs::path link = dir_ / "link.txt";
    fs::remove(link);
    WriteBytes(target, "old");
    fs::permissions(target, static_cast<fs::perms>(0640));
    fs::create_symlink("target.txt", link);

    ASSERT_TRUE(WriteFileAtomically(link.string(), "new", c.options).Ok());
    EXPECT_EQ(fs::is_symlink(link), c.linkKept);
    EXPECT_EQ(ReadBytes(link), "new");
    EXPECT_EQ(ReadBytes(target), c.linkKept ? "new" : "old");
    const fs::path written = c.linkKept ? target : link;
    EXPECT_EQ(PermissionsOf(written), c.permissions != 0 ? c.permissions : UsualPermissions());
  }
}

TEST_F(AtomicFileTest, AFailedStepKeepsTheOldFileAndSaysWhichStep) {
  const fs::path file = dir_ / "a.txt";
  for (const WriteStep step :
       {WriteStep::CreateTemporary, WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    WriteBytes(file, "old");
    std::string seen;
    platform::SetWriteFaultHook([&](WriteStep at, const std::string& path) {
      seen = path;
      return at == step ? ENOSPC : 0;
    });
    const platform::AtomicWriteResult result = WriteFileAtomically(file.string(), "new");
    platform::SetWriteFaultHook(nullptr);
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(result.step, step);
    EXPECT_EQ(seen, file.string());
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"a.txt"});
  }
}

TEST_F(AtomicFileTest, AFolderOrAMissingFolderFailsAtTheFirstStep) {
  fs::create_directory(dir_ / "folder");
  const platform::AtomicWriteResult folder = WriteFileAtomically((dir_ / "folder").string(), "x");
  EXPECT_EQ(folder.error, EISDIR);
  EXPECT_EQ(folder.step, WriteStep::CreateTemporary);
  const platform::AtomicWriteResult missing =
      WriteFileAtomically((dir_ / "missing" / "a.txt").string(), "x");
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(missing.step, WriteStep::CreateTemporary);
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

}  // namespace
