// The module as the host runs it, against faults around it: expression files
// that cannot be written or that hold anything but an expression, a quit
// request that arrives while a long function runs, and a module loaded and
// unloaded again and again.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tests/dialog/form/DialogFixture.h"

namespace {

using evalon_test::FormulaDialog;
using evalon_test::ReadBytes;
using evalon_test::WriteBytes;
using platform::Form;
using platform::Key;
using platform::headless::FormDriver;

class ModuleFaults : public FormulaDialog {};

// The dialog still works: an expression typed now is accepted.
void AcceptStillWorks(Form& f, FormDriver& user) {
  user.SetText("MemoExpr", "U1*2");
  EXPECT_EQ(f.Get<platform::TextControl>("MemoExpr").Text(), "U1*2");
}

std::size_t FilesIn(const std::string& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST_F(ModuleFaults, AFailedSaveLeavesThePreviousFileAndTheDialogUsable) {
  const QProcess p = StartDefault();
  const std::string file = HomeFile("keep.ezx");
  WriteBytes(file, "U1*3");
  const std::size_t files = FilesIn(home_.string());
  user_.filePaths = {file};
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  Open([&](Form& f, FormDriver& user) {
    user.SetText("MemoExpr", std::string(4000, '1') + "+U1");
    // Files may not grow past 16 bytes while the save runs: its write fails
    // part-way through.
    struct rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    user.PressKey(Key::F3);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(user.IsOpen());
    AcceptStillWorks(f, user);
    user.Click("BitBtnOK");
  });
  signal(SIGXFSZ, previousHandler);
  ASSERT_GE(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.rfind("Не удалось сохранить выражение в файл"_w, 0), 0u);
  EXPECT_EQ(ReadBytes(file), "U1*3");
  EXPECT_EQ(FilesIn(home_.string()), files + 1);  // the settings file; no temporary one
  EXPECT_EQ(quandle::CreatedSignals(p).size(), 1u);
}

TEST_F(ModuleFaults, LoadingFilesThatHoldNoExpressionKeepsTheDialogUsable) {
  const QProcess p = StartDefault();
  std::string binary;
  for (int i = 0; i < 65536; ++i) binary += static_cast<char>(1 + (i * 131) % 255);  // no zero
  std::string withZero = "U1\r\n" + binary;
  withZero[1000] = '\0';
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t loaded;  // the expression box's length afterwards
  };
  const std::vector<Case> cases = {
      {"zero bytes", "", 0},
      {"a zero first", std::string("\0U1*2", 5), 0},
      {"binary", binary, std::string::npos},
      {"binary with a zero", withZero, std::string::npos},
      {"huge", std::string(2 << 20, '1'), std::size_t{2} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(HomeFile("in.ezx"), c.bytes);
    user_.filePaths = {HomeFile("in.ezx")};
    Open([&](Form& f, FormDriver& user) {
      user.SetText("MemoExpr", "U1");
      user.PressKey(Key::F2);
      EXPECT_TRUE(user.IsOpen());
      if (c.loaded != std::string::npos) {
        EXPECT_EQ(Text(f, "MemoExpr").size(), c.loaded);
      }
      AcceptStillWorks(f, user);
      user.Click("BitBtnOK");
      EXPECT_FALSE(user.IsOpen());
    });
  }
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(quandle::CreatedSignals(p).size(), cases.size());
}

TEST_F(ModuleFaults, AQuitRequestDuringALongFunctionReachesTheHostsLoop) {
  std::vector<double> raw(5000);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<double>(i);
  const QProcess p = Start(testhost::ProcessBuilder(1000.0, 5000).Signal("U1", "V", raw));
  Open([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "SIN(U1)");
    // The host is told to quit just as the accept starts: the quit request
    // waits in the thread's queue, where the function's pumping meets it.
    backend_->PostQuit();
    user.Click("BitBtnOK");
  });
  // The function pumped many times; the request was taken out each time and
  // posted again, so exactly one waits for the host's own loop.
  EXPECT_GT(backend_->ProcessMessagesCalls(), 10u);
  EXPECT_EQ(backend_->PendingQuitRequests(), 1u);
  EXPECT_EQ(quandle::CreatedSignals(p).size(), 1u);
  EXPECT_TRUE(Boxes().empty());
}

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n;
}

// Leaks show in the sanitizer build (LeakSanitizer at exit); here the
// descriptors, the host's menu and the host library's time signals must come
// back to where they were.
TEST_F(ModuleFaults, LoadedAndUnloadedAgainAndAgainTheModuleLeavesNothingBehind) {
  module_.reset();
  std::size_t descriptors = 0;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    module_ = std::make_unique<testhost::ModuleHost>();
    ASSERT_TRUE(module_->Initialize());
    const QProcess p = StartDefault();
    Open([&](Form&, FormDriver& user) {
      user.SetText("MemoExpr", "SQRT(SQR(U1)+SQR(I1))");
      user.Click("BitBtnOK");
    });
    EXPECT_EQ(quandle::CreatedSignals(p).size(), 1u);
    EXPECT_EQ(quandle::LiveTimeSignals(p), 0u);
    module_->CloseWindow(kWindow);
    module_->Shutdown();
    EXPECT_TRUE(module_->Shell().Items().empty());
    module_.reset();
    quandle::DestroyProcess(p);
    if (round == 0) descriptors = OpenDescriptors();
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
