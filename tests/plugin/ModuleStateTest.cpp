// The process registry and the command state, driven through the module
// state's event functions with the host shell stand-in watching.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/shell/Shell.h"
#include "plugin/ModuleState.h"

namespace {

using plugin::CurrentIndex;
using plugin::CurrentProcess;
using plugin::CurrentRecord;
using plugin::CurrentWindow;
using plugin::ProcessList;

// Initialisation takes a click procedure, but no test here invokes it.
void NoCommand() {}

// The state under test is global, so each test starts with a fresh initialisation and ends with a
// shutdown. Otherwise the records and the current process of one test would show up in the next.
class ModuleStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin::InitializeModule(shell_.Object(), NoCommand));
    // Holds the handle from this initialisation only; a test that initialises again must read the
    // new one from the shell.
    item_ = shell_.Items().at(0).handle;
    shell_.ClearCalls();
  }
  // Also runs after a test that has shut the module down itself, and so relies on a second
  // shutdown doing nothing. shell_ is a member and still exists at this point.
  void TearDown() override { plugin::ShutdownModule(); }

  // The flags of the position-12 calls since the last look.
  std::vector<std::uint64_t> EnableCalls() {
    std::vector<std::uint64_t> flags;
    for (const auto& call : shell_.Calls())
      if (call.position == hostshell::kEnableItem) {
        // Checked for every call, so a state sent to a wrong handle fails the test even when the
        // flags are right.
        EXPECT_EQ(call.args.at(0), item_);
        flags.push_back(call.args.at(1));
      }
    shell_.ClearCalls();
    return flags;
  }
  // Does not check for null, so it must not be called once the item has been removed or replaced.
  bool CommandEnabled() const { return shell_.FindItem(item_)->enabled; }

  // (Process, Window) of every record, in order.
  static std::vector<std::pair<QProcess, plugin::HostWindow>> Records() {
    // The pair is the reverse of StartProcess's arguments: window 7 with process 101 comes out as
    // {101, 7}.
    std::vector<std::pair<QProcess, plugin::HostWindow>> out;
    for (const auto& record : ProcessList) out.emplace_back(record->Process, record->Window);
    return out;
  }
  using Records_t = std::vector<std::pair<QProcess, plugin::HostWindow>>;

  host::Shell shell_;
  std::uint32_t item_ = 0;
};

TEST_F(ModuleStateTest, StartsEmptyWithTheCommandDisabled) {
  EXPECT_EQ(CurrentProcess, 0u);
  EXPECT_EQ(CurrentWindow, 0u);
  EXPECT_TRUE(ProcessList.empty());
  // Index 0 with an empty list: the index alone does not say that a record exists.
  EXPECT_EQ(CurrentIndex, 0);
  EXPECT_FALSE(CommandEnabled());
  EXPECT_EQ(CurrentRecord(), nullptr);
}

TEST_F(ModuleStateTest, OneStartMakesTheProcessCurrent) {
  plugin::StartProcess(7, 101);
  EXPECT_EQ(CurrentProcess, 101u);
  EXPECT_EQ(CurrentWindow, 7u);
  EXPECT_EQ(Records(), (Records_t{{101, 7}}));
  EXPECT_EQ(ProcessList[0]->CalcCount, 0);
  EXPECT_EQ(CurrentIndex, 0);
  EXPECT_EQ(CurrentRecord(), ProcessList[0].get());
  EXPECT_EQ(EnableCalls(), (std::vector<std::uint64_t>{1}));
  EXPECT_TRUE(CommandEnabled());
}

TEST_F(ModuleStateTest, SecondStartWithoutChangeIsCurrentButIndexStays) {
  plugin::StartProcess(7, 101);
  plugin::StartProcess(8, 102);
  EXPECT_EQ(CurrentProcess, 102u);
  EXPECT_EQ(CurrentIndex, 0);  // still the first record
  // The record in use is the current process's own, not the one at CurrentIndex.
  ASSERT_NE(CurrentRecord(), nullptr);
  EXPECT_EQ(CurrentRecord()->Process, 102u);
  // Writes through the pointer to show which record it is: the count of 102 becomes 1, while that
  // of 101 stays 0.
  CurrentRecord()->CalcCount += 1;
  EXPECT_EQ(ProcessList[0]->CalcCount, 0);
  EXPECT_EQ(ProcessList[1]->CalcCount, 1);
}

TEST_F(ModuleStateTest, StopOfAnotherWindowKeepsTheCurrentProcess) {
  plugin::StartProcess(7, 101);
  plugin::StartProcess(8, 102);
  plugin::ChangeProcess(8, 102);
  // A start leaves the index alone; it is the change that finds window 8 in the second record and
  // moves it.
  EXPECT_EQ(CurrentIndex, 1);
  // Discards the calls made so far, so the later check sees only what the stop sends.
  EnableCalls();
  plugin::StopProcess(7);
  EXPECT_EQ(CurrentProcess, 102u);
  EXPECT_EQ(CurrentWindow, 8u);
  EXPECT_EQ(Records(), (Records_t{{102, 8}}));
  EXPECT_EQ(CurrentIndex, 1);  // past the end now; CurrentRecord still finds it
  ASSERT_NE(CurrentRecord(), nullptr);
  EXPECT_EQ(CurrentRecord()->Window, 8u);
  EXPECT_TRUE(EnableCalls().empty());
  EXPECT_TRUE(CommandEnabled());
}

TEST_F(ModuleStateTest, StopOfTheCurrentWindowDisablesTheCommand) {
  plugin::StartProcess(7, 101);
  plugin::StartProcess(8, 102);
  plugin::ChangeProcess(8, 102);
  EnableCalls();
  plugin::StopProcess(8);
  // Does not fall back to process 101, although its record is still in the list.
  EXPECT_EQ(CurrentProcess, 0u);
  EXPECT_EQ(CurrentWindow, 0u);
  EXPECT_EQ(Records(), (Records_t{{101, 7}}));
  // A stop does not adjust the index: it stays 1 with one record left, so it must not be used as a
  // subscript unchecked.
  EXPECT_EQ(CurrentIndex, 1);
  EXPECT_EQ(CurrentRecord(), nullptr);
  EXPECT_EQ(EnableCalls(), (std::vector<std::uint64_t>{0}));
  EXPECT_FALSE(CommandEnabled());
}

TEST_F(ModuleStateTest, ChangeWithANilProcessMakesNoneCurrent) {
  plugin::StartProcess(7, 101);
  EnableCalls();
  plugin::ChangeProcess(7, 0);
  EXPECT_EQ(CurrentProcess, 0u);
  // The window is taken over even without a process. The command follows the process, so it is
  // disabled.
  EXPECT_EQ(CurrentWindow, 7u);
  EXPECT_EQ(CurrentRecord(), nullptr);
  EXPECT_EQ(EnableCalls(), (std::vector<std::uint64_t>{0}));
  EXPECT_FALSE(CommandEnabled());
}

TEST_F(ModuleStateTest, ChangeToAnUnknownWindowKeepsIndexButSetsProcess) {
  plugin::StartProcess(7, 101);
  plugin::StartProcess(8, 102);
  plugin::ChangeProcess(8, 102);
  plugin::ChangeProcess(9, 103);
  EXPECT_EQ(CurrentProcess, 103u);
  // No record has window 9, so the index keeps its last value and no record is added.
  EXPECT_EQ(CurrentIndex, 1);
  EXPECT_EQ(Records().size(), 2u);
  EXPECT_EQ(CurrentRecord(), nullptr);
  // The command depends on there being a current process, not on a record for it: 103 has none.
  EXPECT_TRUE(CommandEnabled());
}

TEST_F(ModuleStateTest, TwoStartsWithOneWindowMakeTwoRecordsAndOneStopRemovesTheFirst) {
  plugin::StartProcess(7, 101);
  plugin::StartProcess(7, 102);
  EXPECT_EQ(Records(), (Records_t{{101, 7}, {102, 7}}));
  // A search by window alone would return the record of 101, which comes first.
  EXPECT_EQ(CurrentRecord()->Process, 102u);
  plugin::StopProcess(7);
  EXPECT_EQ(Records(), (Records_t{{102, 7}}));
  // Window 7 was the current one, so nothing is current now, even though the record of 102 is the
  // one that remains.
  EXPECT_EQ(CurrentProcess, 0u);
  plugin::StopProcess(99);  // no record: nothing changes
  EXPECT_EQ(Records(), (Records_t{{102, 7}}));
}

TEST_F(ModuleStateTest, ShutdownRemovesTheItemAndFreesTheRecords) {
  plugin::StartProcess(7, 101);
  plugin::ShutdownModule();
  EXPECT_EQ(plugin::PluginMenu, nullptr);
  EXPECT_TRUE(ProcessList.empty());
  EXPECT_EQ(CurrentProcess, 0u);
  EXPECT_TRUE(shell_.Items().empty());
  // Calling back() on an empty list is undefined, so the test stops here if there were no calls.
  ASSERT_FALSE(shell_.Calls().empty());
  EXPECT_EQ(shell_.Calls().back().position, hostshell::kRemoveItem);
  // Events after shutdown are ignored; a second shutdown does nothing.
  plugin::StartProcess(8, 102);
  EXPECT_TRUE(ProcessList.empty());
  EXPECT_EQ(CurrentProcess, 0u);
  plugin::ShutdownModule();
}

TEST_F(ModuleStateTest, SecondInitializeReplacesTheItemAndForgetsProcesses) {
  plugin::StartProcess(7, 101);
  ASSERT_TRUE(plugin::InitializeModule(shell_.Object(), NoCommand));
  ASSERT_EQ(shell_.Items().size(), 1u);
  EXPECT_NE(shell_.Items()[0].handle, item_);
  // The old process is forgotten along with the old item, so the new one starts disabled.
  EXPECT_FALSE(shell_.Items()[0].enabled);
  EXPECT_TRUE(ProcessList.empty());
  EXPECT_EQ(CurrentProcess, 0u);
}

TEST(ModuleStateWithoutShell, FollowsProcessesWithoutAMenu) {
  // False means only that there is no menu; the registry is running, as the start below shows.
  EXPECT_FALSE(plugin::InitializeModule(nullptr, NoCommand));
  plugin::StartProcess(7, 101);
  EXPECT_EQ(CurrentProcess, 101u);
  EXPECT_EQ(ProcessList.size(), 1u);
  plugin::StopProcess(7);
  plugin::ShutdownModule();
}

// Stands outside the fixture, whose SetUp would initialise the module. It needs the tests before
// it to have shut the module down.
TEST(ModuleStateBeforeInitialize, IgnoresEvents) {
  plugin::StartProcess(7, 101);
  plugin::ChangeProcess(7, 101);
  plugin::StopProcess(7);
  plugin::UpdateCommandState();
  EXPECT_EQ(CurrentProcess, 0u);
  EXPECT_TRUE(ProcessList.empty());
  plugin::ShutdownModule();
}

}  // namespace
