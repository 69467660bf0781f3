// The settings file against what the disk and other programs do to it: a
// host directory that refuses writes, and files with garbage, absurd depths,
// missing keys or a huge line. The accept goes on in every case, a recall
// gives what can be read and the defaults for the rest, and nothing crashes.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "tests/dialog/form/DialogFixture.h"

namespace {

using evalon_test::FormulaDialog;
using evalon_test::ReadBytes;
using evalon_test::WriteBytes;
using platform::Form;
using platform::Key;
using platform::headless::FormDriver;

class SettingsFaults : public FormulaDialog {
 protected:
  void SetUp() override {
    FormulaDialog::SetUp();
    config_ = home_.string() + "-config";
    std::filesystem::remove_all(config_);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  void TearDown() override {
    platform::SetWriteFaultHook({});
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config_);
    FormulaDialog::TearDown();
  }
  std::string UserIni() const { return config_ + "/evalon/Evalon.ini"; }

  // Accepts text with the accept button; the dialog must close.
  void Accept(const std::string& text) {
    Open([&](Form&, FormDriver& user) {
      user.SetText("MemoExpr", text);
      user.Click("BitBtnOK");
      EXPECT_FALSE(user.IsOpen());
    });
  }
  // The expression box after the first recall of a new opening.
  std::string FirstRecall() {
    std::string recalled;
    Open([&](Form& f, FormDriver& user) {
      user.Click("BitBtnLastExpression");
      recalled = Text(f, "MemoExpr");
    });
    return recalled;
  }

  std::string config_;
};

TEST_F(SettingsFaults, AHostDirectoryThatRefusesWritesDoesNotFailTheAccept) {
  const QProcess p = StartDefault();
  // Every write into the host's directory fails as on a read-only disk.
  const std::string home = home_.string();
  platform::SetWriteFaultHook([home](platform::WriteStep, const std::string& at) {
    return at.rfind(home + "/", 0) == 0 ? EROFS : 0;
  });
  Accept("U1*2");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(quandle::CreatedSignals(p).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Ini()));
  EXPECT_EQ(platform::ProfileFile(UserIni()).ReadString("LAST", "Expr0", ""), "U1*2");
}

// A directory the process really cannot write: read-only by its mode, or,
// for root (whom modes do not stop), a read-only file system mounted there.
class ReadOnlyDirectory {
 public:
  explicit ReadOnlyDirectory(const std::string& path) : path_(path) {
    std::filesystem::create_directories(path);
    if (geteuid() != 0) {
      ready_ = chmod(path.c_str(), 0555) == 0;
    } else {
      mounted_ = mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
      ready_ = mounted_;
    }
  }
  ~ReadOnlyDirectory() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    chmod(path_.c_str(), 0755);
  }
  bool Ready() const { return ready_; }

 private:
  std::string path_;
  bool ready_ = false;
  bool mounted_ = false;
};

TEST_F(SettingsFaults, AReadOnlyHostDirectoryKeepsTheHistoryInTheUsersFolder) {
  const std::string installed = home_.string() + "/readonly";
  const ReadOnlyDirectory readOnly(installed);
  if (!readOnly.Ready()) GTEST_SKIP() << "no read-only directory can be made here";
  platform::SetHostExecutablePath(installed + "/evalon-host");
  const QProcess p = StartDefault();
  Accept("U1*2");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(quandle::CreatedSignals(p).size(), 1u);
  // Nothing is lost: later openings find the history where it went, and add
  // to it there.
  EXPECT_EQ(FirstRecall(), "U1*2");
  Accept("U1*3");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(quandle::CreatedSignals(p).size(), 2u);
  const platform::ProfileFile user(UserIni());
  EXPECT_EQ(user.ReadInteger("COMMON", "OldPrmStckDpt", 0), 2);
  EXPECT_EQ(user.ReadString("LAST", "Expr1", ""), "U1*3");
  EXPECT_FALSE(std::filesystem::exists(installed + "/Evalon.ini"));
}

TEST_F(SettingsFaults, BadSettingsFilesGiveTheDefaultsAndTheAcceptGoesOn) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string recalled;  // the first recall's expression
  };
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  const std::string hugeLine = "[LAST]\r\nExpr0=" + std::string(2 << 20, 'U') + "\r\n";
  const std::vector<Case> cases = {
      {"binary garbage", binary, ""},
      {"depth not a number", "[COMMON]\r\nOldPrmStckDpt=zehn\r\n[LAST]\r\nExpr0=U1\r\n", ""},
      {"depth beyond 32 bits", "[COMMON]\r\nOldPrmStckDpt=99999999999\r\n", ""},
      {"largest depth", "[COMMON]\r\nOldPrmStckDpt=2147483647\r\n", ""},
      {"smallest depth", "[COMMON]\r\nOldPrmStckDpt=-2147483648\r\n", ""},
      {"negative depth", "[COMMON]\r\nOldPrmStckDpt=-3\r\n", ""},
      {"entries missing", "[COMMON]\r\nOldPrmStckDpt=3\r\n[LAST]\r\nName1=only a name\r\n", ""},
      {"a huge line", "[COMMON]\r\nOldPrmStckDpt=1\r\n" + hugeLine, std::string(2 << 20, 'U')},
      {"no line ends", "[COMMON]OldPrmStckDpt=1[LAST]Expr0=U1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    module_->CloseWindow(kWindow);
    quandle::Reset();
    const QProcess p = StartDefault();
    WriteBytes(Ini(), c.bytes);
    EXPECT_EQ(FirstRecall(), c.recalled);
    Accept("U1*2");
    EXPECT_EQ(quandle::CreatedSignals(p).size(), 1u);
    EXPECT_TRUE(Boxes().empty());
    // The file still reads, and the accept is in it as the newest entry.
    platform::ProfileFile ini(Ini());
    const std::int32_t depth = ini.ReadInteger("COMMON", "OldPrmStckDpt", 0);
    EXPECT_GE(depth, 1);
    EXPECT_LE(depth, 10);
    EXPECT_EQ(ini.ReadString("LAST", "Expr" + std::to_string(depth - 1), ""), "U1*2");
    EXPECT_EQ(FirstRecall(), "U1*2");
  }
}

}  // namespace
