// The whole-file writer: what links, modes, hard links and what is no
// regular file get; what a failure or a killed writer leaves behind; and the
// group write of files that belong together.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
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

// Runs body in a child process that dies (as a kill would end it) when the
// hook sees `step` for a file whose name ends with `suffix`.
void DieAt(WriteStep step, const std::string& suffix, const std::function<void()>& body) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::SetWriteFaultHook([&](WriteStep at, const std::string& path) {
      if (at == step && path.ends_with(suffix)) _exit(9);
      return 0;
    });
    body();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the child did not die at the step";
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

// A link to a file is written at its target and stays a link; a replaced
// file keeps its mode, a new one takes the options'; a link to nothing (also
// through a second link) gets its target made and stays a link; one whose
// target's folder is not there is refused and left as it was.
TEST_F(AtomicFileTest, LinksAreWrittenAtTheirTargetAndModesAreKept) {
  const fs::path target = dir_ / "target.txt";
  const fs::path link = dir_ / "link.txt";
  WriteBytes(target, "old");
  fs::permissions(target, static_cast<fs::perms>(0640));
  fs::create_symlink("target.txt", link);
  AtomicWriteOptions fixed;
  fixed.newFilePermissions = 0604;
  ASSERT_TRUE(WriteFileAtomically(link.string(), "new", fixed).Ok());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_EQ(PermissionsOf(target), 0640u);

  ASSERT_TRUE(WriteFileAtomically((dir_ / "fresh.txt").string(), "x", fixed).Ok());
  EXPECT_EQ(PermissionsOf(dir_ / "fresh.txt"), 0604u);

  const fs::path dangling = dir_ / "dangling.txt";
  fs::create_symlink("nowhere.txt", dangling);
  fs::create_symlink("dangling.txt", dir_ / "chain.txt");
  for (const char* name : {"dangling.txt", "chain.txt"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteFileAtomically((dir_ / name).string(), name).Ok());
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(ReadBytes(dir_ / "nowhere.txt"), name);
    fs::remove(dir_ / "nowhere.txt");
  }
  fs::create_symlink("gone/a.txt", dir_ / "in-gone.txt");
  EXPECT_EQ(WriteFileAtomically((dir_ / "in-gone.txt").string(), "x").error, ENOENT);
  EXPECT_TRUE(fs::is_symlink(dir_ / "in-gone.txt"));
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"chain.txt", "dangling.txt", "fresh.txt",
                                                     "in-gone.txt", "link.txt", "target.txt"}));
  // The settings file through such a link.
  fs::create_symlink("settings.ini", dir_ / "Evalon.ini");
  platform::ProfileFile((dir_ / "Evalon.ini").string()).WriteString("History", "Count", "1");
  EXPECT_TRUE(fs::is_symlink(dir_ / "Evalon.ini"));
  const platform::ProfileFile settings((dir_ / "settings.ini").string());
  EXPECT_EQ(settings.ReadString("History", "Count", ""), "1");
}

// The names beside a destination are longer than its own: a destination
// whose path just fits PATH_MAX is written and replaced, alone and as a pair.
TEST_F(AtomicFileTest, ADestinationJustUnderPathMaxIsReplaced) {
  fs::path deep = dir_;
  while (deep.string().size() + 200 < PATH_MAX - 20) deep /= std::string(200, 'd');
  deep /= std::string(PATH_MAX - 20 - deep.string().size() - 1, 'e');
  fs::create_directories(deep);
  const fs::path single = deep / "set.ini";
  const fs::path cfg = deep / "x.cfg", dat = deep / "x.dat";
  ASSERT_GE(cfg.string().size(), static_cast<std::size_t>(PATH_MAX - 16));
  for (const char* text : {"first", "second"}) {
    SCOPED_TRACE(text);
    const platform::AtomicWriteResult one = WriteFileAtomically(single.string(), text);
    EXPECT_TRUE(one.Ok()) << one.error;
    const platform::FileContents pair[] = {{dat.string(), text}, {cfg.string(), text}};
    const platform::AtomicWriteResult two = platform::WriteFilesTogether(pair);
    EXPECT_TRUE(two.Ok()) << two.error;
    EXPECT_EQ(ReadBytes(single), text);
    EXPECT_EQ(ReadBytes(platform::CommittedFile(dat.string(), cfg.string())), text);
  }
  EXPECT_EQ(FilesIn(deep), (std::vector<std::string>{"set.ini", "x.cfg", "x.dat"}));
}

// A signal that would end the writer between the renames of a group waits
// until the last is done: the pair is the new one, both files.
TEST_F(AtomicFileTest, ASignalBetweenTheRenamesOfAGroupWaitsForTheLast) {
  const std::string cfg = (dir_ / "x.cfg").string(), dat = (dir_ / "x.dat").string();
  const auto write = [&](const char* datText, const char* cfgText) {
    const platform::FileContents pair[] = {{dat, datText}, {cfg, cfgText}};
    return platform::WriteFilesTogether(pair);
  };
  ASSERT_TRUE(write("old dat", "old cfg").Ok());
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::SetWriteFaultHook([](WriteStep at, const std::string& path) {
      if (at == WriteStep::Rename && path.ends_with("x.cfg")) raise(SIGTERM);
      return 0;
    });
    write("new dat", "new cfg");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ReadBytes(cfg), "new cfg");
  EXPECT_EQ(ReadBytes(platform::CommittedFile(dat, cfg)), "new dat");
  ASSERT_TRUE(write("next dat", "next cfg").Ok());
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"x.cfg", "x.dat"}));
}

// What a write reported done has on the disk: its contents flushed before
// the rename that gives them the name, and the folder flushed after it.
TEST_F(AtomicFileTest, AWriteFlushesTheFileBeforeItsRenameAndTheFolderAfter) {
  using Calls = std::vector<std::pair<WriteStep, std::string>>;
  Calls calls;
  platform::SetWriteFaultHook([&](WriteStep at, const std::string& path) {
    calls.emplace_back(at, fs::path(path).filename().string());
    return 0;
  });
  const std::string a = (dir_ / "a.txt").string();
  const std::string cfg = (dir_ / "x.cfg").string(), dat = (dir_ / "x.dat").string();
  const platform::FileContents pair[] = {{dat, "dat"}, {cfg, "cfg"}};
  const auto write = [&](const std::function<platform::AtomicWriteResult()>& body) {
    calls.clear();
    EXPECT_TRUE(body().Ok());
    return calls;
  };
  using S = WriteStep;
  const Calls single{{S::Open, "a.txt"},  {S::CreateTemporary, "a.txt"}, {S::Write, "a.txt"},
                     {S::Sync, "a.txt"},  {S::Rename, "a.txt"},          {S::SyncFolder, "a.txt"}};
  EXPECT_EQ(write([&] { return WriteFileAtomically(a, "new"); }), single);
  EXPECT_EQ(write([&] { return WriteFileAtomically(a, "again"); }), single);
  const Calls group{{S::Open, "x.dat"},  {S::Open, "x.cfg"},   {S::CreateTemporary, "x.dat"},
                    {S::CreateTemporary, "x.cfg"}, {S::Write, "x.dat"}, {S::Sync, "x.dat"},
                    {S::Write, "x.cfg"}, {S::Sync, "x.cfg"},   {S::Rename, "x.dat"},
                    {S::Rename, "x.cfg"}, {S::SyncFolder, "x.cfg"}};
  EXPECT_EQ(write([&] { return platform::WriteFilesTogether(pair); }), group);
  EXPECT_EQ(write([&] { return platform::WriteFilesTogether(pair); }), group);
  // In place, the name stays: the file's flush is what the disk needs.
  fs::create_hard_link(a, dir_ / "b.txt");
  EXPECT_EQ(write([&] { return WriteFileAtomically(a, "in place"); }),
            (Calls{{S::Open, "a.txt"}, {S::Write, "a.txt"}, {S::Sync, "a.txt"}}));
  // The settings file is written as any other file.
  calls.clear();
  {
    platform::ProfileFile settings((dir_ / "Evalon.ini").string());
    settings.WriteString("History", "Count", "1");
  }
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(Calls(calls.end() - 3, calls.end()),
            (Calls{{S::Sync, "Evalon.ini"},
                   {S::Rename, "Evalon.ini"},
                   {S::SyncFolder, "Evalon.ini"}}));
  // A failed folder flush is no success.
  fs::remove(dir_ / "b.txt");
  platform::SetWriteFaultHook([](WriteStep at, const std::string&) {
    return at == WriteStep::SyncFolder ? EIO : 0;
  });
  const platform::AtomicWriteResult failed = WriteFileAtomically(a, "unsure");
  EXPECT_EQ(failed.step, WriteStep::SyncFolder);
  EXPECT_EQ(failed.replaced, 1u);
}

// A rename would leave the other name of a hard link with the old text: the
// file is written in place, the link stays whole.
TEST_F(AtomicFileTest, AFileWithTwoNamesIsWrittenInPlace) {
  const fs::path a = dir_ / "a.ezx";
  const fs::path b = dir_ / "b.ezx";
  WriteBytes(a, "a longer old text");
  fs::create_hard_link(a, b);
  ASSERT_TRUE(WriteFileAtomically(a.string(), "new").Ok());
  EXPECT_EQ(ReadBytes(b), "new");
  EXPECT_TRUE(fs::equivalent(a, b));
  ASSERT_TRUE(WriteFileAtomically(b.string(), "newer and longer than before").Ok());
  EXPECT_EQ(ReadBytes(a), "newer and longer than before");
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"a.ezx", "b.ezx"}));
}

TEST_F(AtomicFileTest, AFailedStepKeepsTheOldFileAndSaysWhichStep) {
  const fs::path file = dir_ / "a.txt";
  for (const WriteStep step : {WriteStep::Open, WriteStep::CreateTemporary, WriteStep::Write,
                               WriteStep::Sync, WriteStep::Rename}) {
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
    EXPECT_EQ(result.replaced, 0u);
    EXPECT_EQ(seen, file.string());
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"a.txt"});
  }
}

// Streamed contents: written piece by piece, also in place; a producer that
// fails after its first piece, throws, or hands over other than the size it
// promised leaves the old file and no temporary file.
platform::StreamedContents Pieces(std::vector<std::string> pieces, std::uint64_t size,
                                  int failAfterFirst = 0, bool throwAfterFirst = false) {
  platform::StreamedContents contents;
  contents.size = size;
  contents.produce = [=](const platform::PieceSink& put) {
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      if (const int error = put(pieces[k])) return error;
      if (k == 0 && failAfterFirst != 0) return failAfterFirst;
      if (k == 0 && throwAfterFirst) throw std::runtime_error("producer failed");
    }
    return 0;
  };
  return contents;
}

TEST_F(AtomicFileTest, StreamedContentsAreWrittenWholeOrNotAtAll) {
  const fs::path file = dir_ / "a.dat";
  ASSERT_TRUE(WriteFileAtomically(file.string(), Pieces({"new ", "", "contents"}, 12)).Ok());
  EXPECT_EQ(ReadBytes(file), "new contents");
  fs::create_hard_link(file, dir_ / "b.dat");  // written in place from now on
  ASSERT_TRUE(WriteFileAtomically(file.string(), Pieces({"in ", "place"}, 8)).Ok());
  EXPECT_EQ(ReadBytes(dir_ / "b.dat"), "in place");
  fs::remove(dir_ / "b.dat");

  WriteBytes(file, "old");
  EXPECT_EQ(WriteFileAtomically(file.string(), Pieces({"new ", "contents"}, 12, ENOSPC)).error,
            ENOSPC);
  EXPECT_NE(WriteFileAtomically(file.string(), Pieces({"new ", "contents"}, 13)).error, 0);
  EXPECT_NE(WriteFileAtomically(file.string(), Pieces({"new ", "contents"}, 11)).error, 0);
  EXPECT_THROW(WriteFileAtomically(file.string(), Pieces({"new ", "contents"}, 12, 0, true)),
               std::runtime_error);
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"a.dat"});
}

// What is no regular file is refused before anything is written, and left
// as it was, whether named or reached through a link.
TEST_F(AtomicFileTest, WhatIsNoRegularFileIsRefusedAndLeftAlone) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  fs::create_symlink("fifo", dir_ / "to-fifo");
  fs::create_symlink("folder", dir_ / "to-folder");
  fs::create_symlink("/dev/null", dir_ / "to-null");
  struct Case {
    const char* name;
    int error;
  };
  const int notRegular = static_cast<int>(platform::kErrorNotRegularFile);
  const Case cases[] = {{"folder", EISDIR},       {"to-folder", EISDIR},   {"fifo", notRegular},
                        {"to-fifo", notRegular},  {"to-null", notRegular}, {"missing/a.txt", ENOENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::AtomicWriteResult result = WriteFileAtomically((dir_ / c.name).string(), "x");
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.step, WriteStep::Open);
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"fifo", "folder", "to-fifo", "to-folder",
                                                     "to-null"}));
}

// A writer killed after its temporary file got a name leaves it; the next
// write of that destination removes it.
TEST_F(AtomicFileTest, TheNextWriteRemovesWhatAKilledWriterLeft) {
  const fs::path file = dir_ / "a.txt";
  WriteBytes(file, "old");
  DieAt(WriteStep::Rename, "a.txt", [&] { WriteFileAtomically(file.string(), "lost"); });
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(FilesIn(dir_).size(), 2u) << "the killed writer left its temporary file";
  ASSERT_TRUE(WriteFileAtomically(file.string(), "new").Ok());
  EXPECT_EQ(ReadBytes(file), "new");
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"a.txt"});
}

// The thread that holds a lock (a read-modify-write of the settings file)
// may write other files of the folder, and that file, without waiting for
// itself.
TEST_F(AtomicFileTest, TheThreadHoldingTheLockWritesUnderIt) {
  platform::WriteLock lock((dir_ / "a.txt").string());
  EXPECT_EQ(lock.Error(), 0);
  ASSERT_TRUE(WriteFileAtomically((dir_ / "b.txt").string(), "b").Ok());
  ASSERT_TRUE(lock.Write("a").Ok());
  EXPECT_EQ(ReadBytes(dir_ / "a.txt"), "a");
}

class FileGroupTest : public AtomicFileTest {
 protected:
  void SetUp() override {
    AtomicFileTest::SetUp();
    dat_ = (dir_ / "x.dat").string();
    cfg_ = (dir_ / "x.cfg").string();
    WriteBytes(dat_, "old dat");
    WriteBytes(cfg_, "old cfg");
  }
  platform::AtomicWriteResult Write(const std::string& dat, const std::string& cfg) {
    const platform::FileContents files[] = {{dat_, dat}, {cfg_, cfg}};
    return platform::WriteFilesTogether(files);
  }
  std::string Read(const std::string& path) const {
    return ReadBytes(platform::CommittedFile(path, cfg_));
  }
  std::string dat_, cfg_;
};

TEST_F(FileGroupTest, AStreamedMemberIsWrittenOrTheGroupStaysAsItWas) {
  const platform::StreamedContents dat = Pieces({"new ", "dat"}, 7);
  const platform::FileContents files[] = {{dat_, {}, &dat}, {cfg_, "new cfg"}};
  ASSERT_TRUE(platform::WriteFilesTogether(files).Ok());
  EXPECT_EQ(Read(dat_), "new dat");
  EXPECT_EQ(Read(cfg_), "new cfg");
  const platform::StreamedContents failing = Pieces({"newer ", "dat"}, 9, ENOSPC);
  const platform::FileContents again[] = {{dat_, {}, &failing}, {cfg_, "newer cfg"}};
  EXPECT_EQ(platform::WriteFilesTogether(again).error, ENOSPC);
  EXPECT_EQ(Read(dat_), "new dat");
  EXPECT_EQ(Read(cfg_), "new cfg");
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"x.cfg", "x.dat"}));
}

TEST_F(FileGroupTest, WritesBothOrPutsTheOldOnesBack) {
  ASSERT_TRUE(Write("new dat", "new cfg").Ok());
  EXPECT_EQ(ReadBytes(dat_), "new dat");
  EXPECT_EQ(ReadBytes(cfg_), "new cfg");
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"x.cfg", "x.dat"}));

  // A failure at any step of either file leaves the old pair.
  for (const WriteStep step : {WriteStep::CreateTemporary, WriteStep::Write, WriteStep::Sync,
                               WriteStep::Rename}) {
    for (const std::string failing : {"x.dat", "x.cfg"}) {
      SCOPED_TRACE(failing + " at step " + std::to_string(static_cast<int>(step)));
      platform::SetWriteFaultHook([&](WriteStep at, const std::string& path) {
        return at == step && path.ends_with(failing) ? EIO : 0;
      });
      const platform::AtomicWriteResult result = Write("newer dat", "newer cfg");
      platform::SetWriteFaultHook(nullptr);
      EXPECT_EQ(result.error, EIO);
      EXPECT_EQ(result.step, step);
      EXPECT_EQ(result.file, failing == "x.dat" ? 0u : 1u);
      EXPECT_EQ(result.replaced, 0u);
      EXPECT_EQ(ReadBytes(dat_), "new dat");
      EXPECT_EQ(ReadBytes(cfg_), "new cfg");
      EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"x.cfg", "x.dat"}));
    }
  }
}

// Killed between its renames, a group write leaves the new .dat beside the
// old .cfg: readers are sent to the old .dat it kept, and the next write
// starts from the old pair. Killed before, it leaves the old pair.
TEST_F(FileGroupTest, AWriterKilledBetweenTheRenamesLeavesTheOldPairReadable) {
  DieAt(WriteStep::Rename, "x.cfg", [&] { Write("torn dat", "torn cfg"); });
  EXPECT_EQ(ReadBytes(dat_), "torn dat");
  EXPECT_EQ(ReadBytes(cfg_), "old cfg");
  EXPECT_EQ(Read(dat_), "old dat");
  EXPECT_EQ(Read(cfg_), "old cfg");

  DieAt(WriteStep::Rename, "x.dat", [&] { Write("lost dat", "lost cfg"); });
  EXPECT_EQ(Read(dat_), "old dat");

  ASSERT_TRUE(Write("new dat", "new cfg").Ok());
  EXPECT_EQ(Read(dat_), "new dat");
  EXPECT_EQ(ReadBytes(cfg_), "new cfg");
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"x.cfg", "x.dat"}));

  // A failure left after a kill is put back before the next failure, which
  // then leaves the old pair as well.
  DieAt(WriteStep::Rename, "x.cfg", [&] { Write("torn dat", "torn cfg"); });
  platform::SetWriteFaultHook([](WriteStep at, const std::string& path) {
    return at == WriteStep::Write && path.ends_with("x.cfg") ? ENOSPC : 0;
  });
  EXPECT_EQ(Write("newer dat", "newer cfg").error, ENOSPC);
  platform::SetWriteFaultHook(nullptr);
  EXPECT_EQ(ReadBytes(dat_), "new dat");
  EXPECT_EQ(ReadBytes(cfg_), "new cfg");
  EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"x.cfg", "x.dat"}));
}

TEST_F(FileGroupTest, FilesInTwoFoldersAreRefused) {
  fs::create_directory(dir_ / "other");
  const platform::FileContents files[] = {{(dir_ / "other" / "x.dat").string(), "d"}, {cfg_, "c"}};
  const platform::AtomicWriteResult result = platform::WriteFilesTogether(files);
  EXPECT_EQ(result.error, EXDEV);
  EXPECT_EQ(ReadBytes(cfg_), "old cfg");
  EXPECT_TRUE(fs::is_empty(dir_ / "other"));
}

}  // namespace
