// A process too large for memory: its record count cannot be allocated for
// a computed signal. The evaluation ends with an error box (the program
// error box: no mistake of the user's), the dialog stays open after the menu
// accept, and the host goes on. The address space is limited in a child
// process, so that an allocation the machine could satisfy fails as it would
// on a host with less memory. Not for sanitizer
// builds, whose allocators reserve far more address space than any limit.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/dialog/form/DialogFixture.h"

namespace {

using evalon_test::FormulaDialog;
using platform::Form;
using platform::headless::FormDriver;

class MemoryFault : public FormulaDialog {
 public:
  void RunDialog(std::function<void(Form&, FormDriver&)> script) { Open(std::move(script)); }
  const std::vector<platform::headless::MessageBoxRecord>& MessageBoxes() const { return Boxes(); }
};

// The process's address space now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  unsigned long long pages = 0;
  statm >> pages;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", support::ToUtf8(why).c_str());
  std::_Exit(1);
}

// Runs in the child: the scenario, then exit 0 when everything held.
void HugeProcessUnderALimit(MemoryFault& test, QProcess p) {
  struct rlimit limit {};
  limit.rlim_cur = limit.rlim_max = AddressSpaceInUse() + (rlim_t{64} << 20);
  if (setrlimit(RLIMIT_AS, &limit) != 0) Fail("setrlimit");
  bool stayedOpen = false;
  test.RunDialog([&](Form&, FormDriver& user) {
    user.SetText("MemoExpr", "U1*2");
    user.PressKey(platform::Key::F9);  // the menu accept keeps the dialog open
    stayedOpen = user.IsOpen();
    user.SetText("MemoExpr", "2*3");  // a number: no samples needed
    user.PressKey(platform::Key::F9);
  });
  // The host goes on: the command opens the dialog again.
  bool reopened = false;
  test.RunDialog([&](Form&, FormDriver& user) { reopened = user.IsOpen(); });
  if (!reopened) Fail("the command did not open the dialog again");
  const auto& boxes = test.MessageBoxes();
  std::string transcript;
  for (const auto& box : boxes) transcript += " [" + box.caption + "] " + box.text;
  if (!stayedOpen) Fail("the dialog closed after the error;" + transcript);
  if (boxes.size() != 2) Fail("boxes:" + transcript);
  if (boxes[0].caption != "Ошибка программы \"evalon-host\"!"_w ||
      boxes[0].text != "Недостаточно памяти для вычисляемого сигнала из 30000000 отсчётов"_w)
    Fail("first box: [" + boxes[0].caption + "] " + boxes[0].text);
  if (!quandle::CreatedSignals(p).empty()) Fail("a signal was created");
  std::_Exit(0);
}

TEST_F(MemoryFault, ARecordCountThatCannotBeAllocatedEndsWithAnErrorBox) {
  // 30 million records: 120 MB for any computed signal, more than the child
  // may add to its address space (64 MB). The host's readings (all 0) are
  // made before the limit.
  const QProcess p = Start(testhost::ProcessBuilder(1000.0, 30'000'000).Signal("U1", "V", {}));
  EXPECT_EXIT(HugeProcessUnderALimit(*this, p), ::testing::ExitedWithCode(0), "");
}

}  // namespace
