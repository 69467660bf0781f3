// The whole-file writer over the Windows file calls: replacing and creating,
// what is no regular file (a folder, NUL), a failed step, a file with two
// names, a group put back after a failed rename, the lock taken again by the
// thread that holds it, and whole-file reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileRead.h"
#include "platform/Paths.h"

namespace {

namespace fs = std::filesystem;
using platform::WriteFileAtomically;
using platform::WriteStep;

std::string ReadBytes(const fs::path& path) {
  // Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
  // reads as an empty string, not as an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, closed at the end of the statement, so the bytes are written out
  // and the handle is gone before the code under test opens the file. Existing contents are
  // replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

class Win32AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart, and the test name keeps
    // the tests of one program apart.
    dir_ = fs::temp_directory_path() /
           ("evalon-files-" + std::to_string(GetCurrentProcessId()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by an earlier run may already carry this
    // name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The hook outlives the test body, and some hooks hold references to its locals. Taking it out
    // here also covers a test that an ASSERT ended early.
    platform::SetWriteFaultHook(nullptr);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // The iterator promises no order, hence the sort. Everything in the folder is listed, so a
    // temporary file left behind makes the comparison fail.
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(Win32AtomicFile, ReplacesOrCreatesTheFileAndLeavesNothingElse) {
  ASSERT_TRUE(WriteFileAtomically(Path("a.txt"), "first").Ok());
  // The length is needed: 3 + 1 + 5 = 9 bytes. Built from the bare literal, the string would stop
  // at the zero after "two".
  ASSERT_TRUE(WriteFileAtomically(Path("a.txt"), std::string("two\0bytes", 9)).Ok());
  EXPECT_EQ(ReadBytes(Path("a.txt")), std::string("two\0bytes", 9));
  EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
}

TEST_F(Win32AtomicFile, AFolderAndADeviceAreRefused) {
  fs::create_directory(dir_ / "folder");
  const platform::AtomicWriteResult folder = WriteFileAtomically(Path("folder"), "x");
  // The folder's code comes from the system, so only its being non-zero is checked; the device has
  // to give the platform layer's own code, which SystemErrorText must be able to put into words as
  // well.
  EXPECT_NE(folder.error, 0);
  EXPECT_EQ(folder.step, WriteStep::Open);
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  const platform::AtomicWriteResult device = WriteFileAtomically("NUL", "x");
  EXPECT_EQ(device.error, static_cast<int>(platform::kErrorNotRegularFile));
  EXPECT_FALSE(platform::SystemErrorText(platform::kErrorNotRegularFile).empty());
  EXPECT_FALSE(platform::SystemErrorText(static_cast<std::uint32_t>(folder.error)).empty());

  // Filled beforehand to show that a refused read empties the string and leaves no old contents
  // for the caller to mistake for the file's.
  std::string contents = "left";
  EXPECT_EQ(platform::ReadRegularFile("NUL", contents), static_cast<int>(platform::kErrorNotRegularFile));
  EXPECT_EQ(contents, "");
  EXPECT_NE(platform::ReadRegularFile(Path("folder"), contents), 0);
}

TEST_F(Win32AtomicFile, AFailedStepKeepsTheOldFile) {
  // SyncFolder is left out because it comes after the rename, when the new file already stands
  // under the name and the old one can no longer be expected.
  for (const WriteStep step : {WriteStep::CreateTemporary, WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    WriteBytes(dir_ / "a.txt", "old");
    // A non-zero return makes the step fail with that code; 0 lets the write go on.
    platform::SetWriteFaultHook([step](WriteStep at, const std::string&) {
      return at == step ? static_cast<int>(ERROR_DISK_FULL) : 0;
    });
    const platform::AtomicWriteResult result = WriteFileAtomically(Path("a.txt"), "new");
    platform::SetWriteFaultHook(nullptr);
    EXPECT_EQ(result.error, static_cast<int>(ERROR_DISK_FULL));
    EXPECT_EQ(result.step, step);
    EXPECT_EQ(ReadBytes(dir_ / "a.txt"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
  }
  std::string contents;
  EXPECT_EQ(platform::ReadRegularFile(Path("a.txt"), contents), 0);
  EXPECT_EQ(contents, "old");
}

TEST_F(Win32AtomicFile, AFileWithTwoNamesIsWrittenInPlace) {
  WriteBytes(dir_ / "a.ezx", "a longer old text");
  // The new name comes first and the existing file second.
  ASSERT_NE(CreateHardLinkA(Path("b.ezx").c_str(), Path("a.ezx").c_str(), nullptr), 0);
  ASSERT_TRUE(WriteFileAtomically(Path("a.ezx"), "new").Ok());
  // A rename over a.ezx would give that name a new file and leave b.ezx with the old text. The new
  // text is also shorter, 3 bytes against 17, so a file not cut to its new length would show here.
  EXPECT_EQ(ReadBytes(dir_ / "b.ezx"), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.ezx", "b.ezx"}));
}

TEST_F(Win32AtomicFile, AGroupIsWrittenWholeOrPutBack) {
  const std::string dat = Path("x.dat"), cfg = Path("x.cfg");
  WriteBytes(dat, "old dat");
  WriteBytes(cfg, "old cfg");
  auto write = [&](const std::string& d, const std::string& c) {
    const platform::FileContents files[] = {{dat, d}, {cfg, c}};
    return platform::WriteFilesTogether(files);
  };
  // Only the second rename fails, at a moment when x.dat already has its new contents, so the
  // group has something to put back.
  platform::SetWriteFaultHook([&](WriteStep at, const std::string& path) {
    return at == WriteStep::Rename && path == cfg ? static_cast<int>(ERROR_ACCESS_DENIED) : 0;
  });
  const platform::AtomicWriteResult failed = write("new dat", "new cfg");
  platform::SetWriteFaultHook(nullptr);
  // The index of the file that failed, from 0: x.cfg is 1. Nothing counts as replaced, since x.dat
  // was put back.
  EXPECT_EQ(failed.file, 1u);
  EXPECT_EQ(failed.replaced, 0u);
  EXPECT_EQ(ReadBytes(dat), "old dat");
  EXPECT_EQ(ReadBytes(cfg), "old cfg");
  ASSERT_TRUE(write("new dat", "new cfg").Ok());
  EXPECT_EQ(ReadBytes(platform::CommittedFile(dat, cfg)), "new dat");
  EXPECT_EQ(ReadBytes(cfg), "new cfg");
  EXPECT_EQ(Names(), (std::vector<std::string>{"x.cfg", "x.dat"}));
}

// The steps of a write in their order: the contents flushed
// (FlushFileBuffers) before the rename that names them, and the folder step
// last (the rename itself writes through).
TEST_F(Win32AtomicFile, AWriteFlushesTheFileBeforeItsRename) {
  using Calls = std::vector<std::pair<WriteStep, std::string>>;
  Calls calls;
  platform::SetWriteFaultHook([&](WriteStep at, const std::string& path) {
    // The hook is given the target's path at every step, CreateTemporary included, so the
    // temporary's own name does not appear in the expected lists.
    calls.emplace_back(at, fs::path(path).filename().string());
    return 0;
  });
  using S = WriteStep;
  // The first round creates the file and the second replaces it; both must go through the same
  // steps.
  for (int round = 0; round < 2; ++round) {
    calls.clear();
    ASSERT_TRUE(WriteFileAtomically(Path("a.txt"), "new").Ok());
    EXPECT_EQ(calls, (Calls{{S::Open, "a.txt"}, {S::CreateTemporary, "a.txt"}, {S::Write, "a.txt"},
                            {S::Sync, "a.txt"}, {S::Rename, "a.txt"}, {S::SyncFolder, "a.txt"}}));
  }
  calls.clear();
  const platform::FileContents pair[] = {{Path("x.dat"), "dat"}, {Path("x.cfg"), "cfg"}};
  ASSERT_TRUE(platform::WriteFilesTogether(pair).Ok());
  // Must stop the test when it fails: with fewer than three calls, end() - 3 would point before
  // the beginning.
  ASSERT_GE(calls.size(), 3u);
  // Only the tail is fixed: the two renames follow each other directly, and one folder step,
  // reported under the last file, serves both. The order of the earlier steps is left open.
  EXPECT_EQ(Calls(calls.end() - 3, calls.end()),
            (Calls{{S::Rename, "x.dat"}, {S::Rename, "x.cfg"}, {S::SyncFolder, "x.cfg"}}));
}

// A link that points nowhere is refused and stays, never replaced by a file.
TEST_F(Win32AtomicFile, ALinkToNothingIsRefusedAndStays) {
  // Wine (8.0) says it made the link and makes nothing.
  WIN32_FIND_DATAA found{};
  const bool made =
      CreateSymbolicLinkA(Path("link.txt").c_str(), Path("nowhere.txt").c_str(), 0) != 0;
  // FindFirstFileA reports the link's own entry without following it, so it finds a link whose
  // target does not exist.
  HANDLE entry = made ? FindFirstFileA(Path("link.txt").c_str(), &found) : INVALID_HANDLE_VALUE;
  if (entry == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no symbolic link can be made here";
  FindClose(entry);
  EXPECT_NE(WriteFileAtomically(Path("link.txt"), "x").error, 0);
  EXPECT_NE(GetFileAttributesA(Path("link.txt").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  // A write that followed the link would have created its target.
  EXPECT_FALSE(fs::exists(dir_ / "nowhere.txt"));
}

TEST_F(Win32AtomicFile, TheThreadHoldingTheLockWritesUnderIt) {
  platform::WriteLock lock(Path("a.txt"));
  EXPECT_EQ(lock.Error(), 0);
  // The lock is still held by this thread here, so a write that waited for it to be released could
  // not go on.
  ASSERT_TRUE(WriteFileAtomically(Path("b.txt"), "b").Ok());
  // Write takes only the contents; the path is the one the lock was made with.
  ASSERT_TRUE(lock.Write("a").Ok());
  EXPECT_EQ(ReadBytes(dir_ / "a.txt"), "a");
}

}  // namespace
