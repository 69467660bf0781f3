// What the host does to files it finds where it writes, run as a user runs
// it (as "nobody" where the test runs as root, whose rights would hide what
// a user meets): links to devices and FIFOs, files the user may not write,
// read-only folders, hard links, modes and owners, a file-size limit, and a
// folder or a FIFO chosen as an expression file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/faults/FileFaultsSupport.h"
#include "tests/host/batch/HostRunner.h"

namespace {

namespace fs = std::filesystem;
using filefaults::NamesIn;
using filefaults::UnprivilegedUser;
using hosttest::HostRun;
using hosttest::ReadFile;
using hosttest::SampleRecording;
using hosttest::Scratch;

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct stat StatOf(const fs::path& path) {
  struct stat info{};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// A folder of the test's own for one case, which the unprivileged user may
// write, with its home (the settings file) inside.
class UserFolder {
 public:
  UserFolder() {
    fs::create_directories(home_);
    Own(scratch_.Path());
    Own(home_);
  }
  fs::path operator/(const std::string& name) const { return scratch_.Path() / name; }
  std::string Home() const { return home_.string(); }
  void Own(const fs::path& path) const { UnprivilegedUser().Own(path); }

  // Runs the host as the unprivileged user, its per-user settings folder in
  // the scratch folder too.
  HostRun Run(std::vector<std::string> actions, const std::function<bool()>& alsoInChild = {}) const {
    std::vector<std::string> args = {"calc", SampleRecording(), "--home", Home()};
    args.insert(args.end(), actions.begin(), actions.end());
    const std::string config = (scratch_.Path() / "config").string();
    const auto drop = UnprivilegedUser().Setup();
    return hosttest::WaitHost(hosttest::StartHost(args, [config, drop, alsoInChild] {
      return setenv("XDG_CONFIG_HOME", config.c_str(), 1) == 0 && (!alsoInChild || alsoInChild()) &&
             (!drop || drop());
    }));
  }

 private:
  Scratch scratch_;
  fs::path home_ = scratch_.Path() / "home";
};

#define SKIP_WITHOUT_UNPRIVILEGED_USER()                           \
  if (!UnprivilegedUser().why.empty()) GTEST_SKIP() << UnprivilegedUser().why

// Links to a FIFO or a device in place of the settings file or an output,
// and a FIFO as the output: refused with a clear message, and left as they
// were.
TEST(HostileFiles, WhatIsNoRegularFileIsRefusedAndLeftAlone) {
  SKIP_WITHOUT_UNPRIVILEGED_USER();
  struct Case {
    const char* what;
    const char* link;      // the name the host writes, in the folder; empty: none
    const char* target;    // what is there or what the link points to
    bool device;           // the target is a device node (root makes one)
    std::vector<std::string> actions;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"settings file linked to a FIFO", "home/Evalon.ini", "fifo", false, {"--expr", "U1*2"}, 1,
       "не является обычным файлом"},
      {"settings file linked to a device", "home/Evalon.ini", "device", true, {"--expr", "U1*2"}, 1,
       "не является обычным файлом"},
      {"output linked to a FIFO", "out.json", "fifo", false, {"--expr", "U1*2", "-o", "OUT/out.json"}, 2,
       "not a regular file"},
      {"output linked to a device", "out.cfg", "device", true, {"--expr", "U1*2", "-o", "OUT/out.cfg"}, 2,
       "not a regular file"},
      {"output that is a FIFO", "", "out.json", false, {"--expr", "U1*2", "-o", "OUT/out.json"}, 2,
       "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.device && geteuid() != 0) {
      std::cout << "[ skipped  ] " << c.what << ": only root makes a device node\n";
      continue;
    }
    UserFolder folder;
    const fs::path target = folder / c.target;
    if (c.device)
      ASSERT_EQ(mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // as /dev/null
    else
      ASSERT_EQ(mkfifo(target.c_str(), 0666), 0);
    if (*c.link != '\0') fs::create_symlink(target, folder / c.link);
    std::vector<std::string> actions = c.actions;
    for (std::string& a : actions)
      if (a.starts_with("OUT/")) a = (folder / a.substr(4)).string();

    const HostRun run = folder.Run(actions);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    const struct stat after = StatOf(target);
    EXPECT_TRUE(c.device ? S_ISCHR(after.st_mode) : S_ISFIFO(after.st_mode)) << "replaced";
    if (*c.link != '\0') {
      EXPECT_TRUE(fs::is_symlink(folder / c.link));
    }
  }
}

// A replaced file keeps what makes it the user's: a write-protected file is
// refused, a file the user may write is saved even in a folder the user may
// not write, the other name of a hard link sees the new text, a link is
// written at its target, and the mode stays.
TEST(HostileFiles, SavingRespectsTheFileItReplaces) {
  SKIP_WITHOUT_UNPRIVILEGED_USER();
  const std::string expr = "U1*7";
  {
    SCOPED_TRACE("a write-protected expression file (root's where the test is root)");
    UserFolder folder;
    Write(folder / "x.ezx", "old");
    fs::permissions(folder / "x.ezx", static_cast<fs::perms>(0444));
    const HostRun run = folder.Run({"--expr", expr, "--save", (folder / "x.ezx").string(), "--cancel"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("Не удалось сохранить выражение"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(folder / "x.ezx"), "old");
  }
  {
    SCOPED_TRACE("the user's expression file in a folder the user may not write");
    UserFolder folder;
    fs::create_directory(folder / "closed");
    Write(folder / "closed/x.ezx", "a longer old text");
    folder.Own(folder / "closed/x.ezx");
    fs::permissions(folder / "closed", static_cast<fs::perms>(0555));
    const HostRun run = folder.Run({"--expr", expr, "--save", (folder / "closed/x.ezx").string(), "--cancel"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadFile(folder / "closed/x.ezx"), expr);
    EXPECT_EQ(NamesIn(folder / "closed"), std::vector<std::string>{"x.ezx"});
    fs::permissions(folder / "closed", fs::perms::owner_all);
  }
  {
    SCOPED_TRACE("an expression file with a second name");
    UserFolder folder;
    Write(folder / "a.ezx", "old");
    folder.Own(folder / "a.ezx");
    fs::create_hard_link(folder / "a.ezx", folder / "b.ezx");
    const HostRun run = folder.Run({"--expr", expr, "--save", (folder / "a.ezx").string(), "--cancel"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadFile(folder / "b.ezx"), expr);
  }
  {
    SCOPED_TRACE("an output of mode 0600, and one through a link");
    UserFolder folder;
    Write(folder / "out.json", "old");
    folder.Own(folder / "out.json");
    fs::permissions(folder / "out.json", static_cast<fs::perms>(0600));
    Write(folder / "target.json", "old");
    folder.Own(folder / "target.json");
    fs::create_symlink("target.json", folder / "link.json");
    for (const char* out : {"out.json", "link.json"}) {
      const HostRun run = folder.Run({"--expr", expr, "-o", (folder / out).string()});
      EXPECT_EQ(run.status, 0) << run.out << run.err;
    }
    EXPECT_EQ(StatOf(folder / "out.json").st_mode & 07777, 0600u);
    EXPECT_NE(ReadFile(folder / "out.json"), "old");
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    EXPECT_EQ(ReadFile(folder / "target.json"), ReadFile(folder / "out.json"));
  }
}

// Root replacing another user's files gives them back to that user.
TEST(HostileFiles, RootKeepsTheOwnerOfWhatItReplaces) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can write a file another user owns and keep its owner";
  SKIP_WITHOUT_UNPRIVILEGED_USER();
  const filefaults::Unprivileged& user = UnprivilegedUser();
  Scratch scratch;
  const fs::path home = scratch.Path() / "home";
  fs::create_directory(home);
  Write(home / "Evalon.ini", "");
  Write(scratch.Path() / "out.cfg", "old");
  Write(scratch.Path() / "out.dat", "old");
  for (const fs::path& p : {home / "Evalon.ini", scratch.Path() / "out.cfg", scratch.Path() / "out.dat"})
    user.Own(p);
  const HostRun run = hosttest::RunHost(
      {"calc", SampleRecording(), "--home", home.string(), "--expr", "U1*2", "-o", scratch / "out.cfg"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const fs::path& p : {home / "Evalon.ini", scratch.Path() / "out.cfg", scratch.Path() / "out.dat"}) {
    EXPECT_EQ(StatOf(p).st_uid, user.uid) << p;
    EXPECT_EQ(StatOf(p).st_gid, user.gid) << p;
  }
}

// Under a file-size limit the settings file, an expression file and an
// output that would pass it are not written: the host says so and goes on,
// the old file stays, nothing is left beside it.
TEST(HostileFiles, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
  // 20 KB of expression: the settings file would hold it twice (text and
  // long name), the printed signal once.
  std::string longExpr = "U1";
  while (longExpr.size() < 20000) longExpr += "+0";
  struct Case {
    const char* what;
    const char* file;  // in the folder
    std::vector<std::string> actions;
    rlim_t limit;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"the settings file", "home/Evalon.ini", {"--expr", longExpr}, 32768, 1,
       "Выражение не записано в файл настроек"},
      {"an expression file", "x.ezx", {"--expr", longExpr, "--save", "DIR/x.ezx", "--cancel"}, 16384, 1,
       "Не удалось сохранить выражение"},
      {"an output", "out.json", {"--expr", "U1*2", "-o", "DIR/out.json"}, 2048, 2, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    fs::create_directory(scratch.Path() / "home");
    Write(scratch.Path() / c.file, "[OLD]\r\nkept=1\r\n");
    std::vector<std::string> args = {"calc", SampleRecording(), "--home", scratch / "home"};
    for (std::string a : c.actions)
      args.push_back(a.starts_with("DIR/") ? scratch / a.substr(4) : a);
    const HostRun run = hosttest::WaitHost(hosttest::StartHost(args, filefaults::FileSizeLimit(c.limit)));
    EXPECT_NE(run.status, 128 + SIGXFSZ) << "killed by SIGXFSZ";
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    EXPECT_EQ(ReadFile(scratch.Path() / c.file), "[OLD]\r\nkept=1\r\n");
    EXPECT_EQ(NamesIn(scratch.Path() / fs::path(c.file).parent_path()).size(),
              fs::path(c.file).has_parent_path() ? 1u : 2u);
  }
}

// A folder given as the file to save is refused, not turned into a file
// named after it; a FIFO or a device given as the file to load is refused at
// once instead of blocking the host or filling its memory.
TEST(HostileFiles, AFolderOrAFifoChosenAsAnExpressionFileIsRefused) {
  Scratch scratch;
  fs::create_directory(scratch.Path() / "folder");
  ASSERT_EQ(mkfifo((scratch.Path() / "fifo.ezx").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", scratch.Path() / "zero.ezx");
  struct Case {
    const char* what;
    std::vector<std::string> actions;
    const char* says;
  };
  const Case cases[] = {
      {"a folder to save to", {"--expr", "U1", "--save", scratch / "folder"}, "Не удалось сохранить"},
      {"a FIFO to load", {"--load", scratch / "fifo.ezx"}, "не является обычным файлом"},
      {"a device to load", {"--load", scratch / "zero.ezx"}, "не является обычным файлом"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"calc", SampleRecording(), "--home", scratch.Str()};
    args.insert(args.end(), c.actions.begin(), c.actions.end());
    args.push_back("--cancel");
    const HostRun run = hosttest::WaitHost(hosttest::StartHost(args), std::chrono::seconds(60));
    EXPECT_FALSE(run.timedOut) << "the host blocked";
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
  }
  EXPECT_EQ(NamesIn(scratch.Path()), (std::vector<std::string>{"fifo.ezx", "folder", "zero.ezx"}));
  EXPECT_TRUE(fs::is_empty(scratch.Path() / "folder"));
}

}  // namespace
