// The module's boundary as the host sees it: Evalon.so loaded by path with
// dlopen, the eight exports resolved by name, the host shell stand-in handed
// over, the headless platform back-end recording every box.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/loader/ModuleLoader.h"
#include "host/quandle/Store.h"
#include "platform/Dialogs.h"
#include "support/Text1251.h"
#include "tests/support_host/TestHost.h"

namespace {

using Args = std::vector<std::uint64_t>;

// Loads the module through testhost::ModuleHost and judges it from outside, by the calls that
// reach the shell's numbered positions and by the boxes and beeps the headless back-end keeps. A
// typical test initialises the module, takes the calls that made, fires window events and compares
// the calls that follow. The menu command mirrors the module's state: it is enabled while there is
// a current process and disabled otherwise. The fixture clears the process store after a test,
// since that store outlives the module host. The ModuleLoader tests need no shell and check
// loading itself.
template <class T>
T FieldOf(const std::vector<unsigned char>& record, std::size_t offset) {
  // The record is plain bytes with no alignment promised for T, so the value is copied out instead
  // of read through a cast pointer. T must be trivially copyable, and offset plus its size must
  // lie inside the record; nothing here checks that.
  T value{};
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

class ModuleBoundary : public ::testing::Test {
 protected:
  // Tests expect exact numbers of boxes, such as one, so they count on this call to hand over a
  // back-end without boxes from an earlier test.
  void SetUp() override { backend_ = &testhost::Headless(); }
  // The ModuleHost is a local of the test body and is already gone when this runs, so the store is
  // emptied after the module has finished with it.
  void TearDown() override { quandle::Reset(); }

  // The calls of the shell since the last look, as (position, args).
  std::vector<std::pair<int, Args>> TakeCalls(testhost::ModuleHost& module) {
    // Position and arguments are copied before ClearCalls, which ends the life of the originals.
    // The bytes of a call's record are not kept, so a test that needs them reads Calls() directly.
    std::vector<std::pair<int, Args>> out;
    for (const auto& call : module.Shell().Calls()) out.emplace_back(call.position, call.args);
    module.Shell().ClearCalls();
    return out;
  }
  using Calls = std::vector<std::pair<int, Args>>;

  // Not owned by the fixture; SetUp points it at the back-end before the test body runs.
  platform::headless::HeadlessBackend* backend_ = nullptr;
};

TEST_F(ModuleBoundary, InitializePlacesTheCommandDisabled) {
  testhost::ModuleHost module;
  ASSERT_TRUE(module.Initialize());
  const auto& calls = module.Shell().Calls();
  ASSERT_EQ(calls.size(), 3u);
  ASSERT_EQ(calls[0].position, hostshell::kCreateItem);
  const std::vector<unsigned char>& record = calls[0].record;
  // Guards the FieldOf reads below: a shorter record would be read past its end.
  ASSERT_EQ(record.size(), sizeof(ItemInfoRecord));
  EXPECT_EQ(FieldOf<std::uint32_t>(record, offsetof(ItemInfoRecord, ItemType)), 12u);
  EXPECT_EQ(FieldOf<std::uint32_t>(record, offsetof(ItemInfoRecord, Value1)), 0u);
  EXPECT_EQ(FieldOf<std::uint32_t>(record, offsetof(ItemInfoRecord, Value2)), 0u);
  EXPECT_EQ(FieldOf<std::uint32_t>(record, offsetof(ItemInfoRecord, Reserved1)), 0u);
  EXPECT_EQ(FieldOf<std::uint32_t>(record, offsetof(ItemInfoRecord, Reserved2)), 0u);
  EXPECT_EQ(FieldOf<std::uint16_t>(record, offsetof(ItemInfoRecord, HelpContext)), 22000);
  EXPECT_EQ(FieldOf<std::uint16_t>(record, offsetof(ItemInfoRecord, Padding)), 0);
  const auto click = FieldOf<void (*)()>(record, offsetof(ItemInfoRecord, ClickProc));
  EXPECT_NE(click, nullptr);
  // The caption the record points to, byte for byte in 1251.
  const auto caption = FieldOf<const char*>(record, offsetof(ItemInfoRecord, CaptionText));
  // A std::string must not be built from null, so the test stops here if there is no caption. The
  // pointer is followed after Initialize has returned, so the text has to outlive that call.
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(std::string(caption), "&Задать выражение для сигнала"_w);

  // The same item from the shell's side: caption, click procedure and help context must have
  // arrived as the record gave them.
  const host::MenuItem* command = module.Command();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->caption, "&Задать выражение для сигнала"_w);
  EXPECT_EQ(command->click, click);
  EXPECT_EQ(command->helpContext, 22000);
  EXPECT_EQ(calls[1].position, hostshell::kPlaceAfter);
  EXPECT_EQ(calls[1].args, (Args{command->handle, 5, 0}));
  EXPECT_TRUE(command->placed);
  // Disabling comes last because it needs the handle of an item that exists. No process is open
  // yet, so the command starts disabled.
  EXPECT_EQ(calls[2].position, hostshell::kEnableItem);
  EXPECT_EQ(calls[2].args, (Args{command->handle, 0}));
  EXPECT_FALSE(command->enabled);
}

TEST_F(ModuleBoundary, CommandStateFollowsTheCurrentProcess) {
  testhost::ModuleHost module;
  ASSERT_TRUE(module.Initialize());
  const std::uint32_t h = module.Command()->handle;
  // Drops the three calls of initialisation, so the first step is compared with its own calls
  // alone.
  TakeCalls(module);
  struct Step {
    const char* what;
    std::function<void()> event;
    Calls expected;
    bool enabled;
  };
  // The steps share one module and build on each other, so their order matters. Window 8 replaces
  // 7 as the current one; stopping 7 then calls nothing, while stopping 8 sends {h, 0}. Position
  // 12 is kEnableItem, and its second argument is 1 to enable and 0 to disable.
  const std::vector<Step> steps = {
      {"start 7", [&] { EXPECT_TRUE(module.OpenWindow(7, 101)); }, {{12, {h, 1}}}, true},
      {"start 8 (no change)", [&] { EXPECT_TRUE(module.OpenWindow(8, 102)); }, {{12, {h, 1}}}, true},
      {"stop 7, not current", [&] { module.CloseWindow(7); }, {}, true},
      {"stop 8, current", [&] { module.CloseWindow(8); }, {{12, {h, 0}}}, false},
      {"change to 9", [&] { module.ActivateWindow(9, 103); }, {{12, {h, 1}}}, true},
      {"change with nil", [&] { module.ActivateWindow(9, 0); }, {{12, {h, 0}}}, false},
      {"stop of an unknown window", [&] { module.CloseWindow(42); }, {}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.event();
    // Taking the calls also clears them, so a call left over from one step cannot satisfy the
    // next.
    EXPECT_EQ(TakeCalls(module), step.expected);
    EXPECT_EQ(module.Command()->enabled, step.enabled);
  }
}

TEST_F(ModuleBoundary, ShutdownRemovesTheCommand) {
  testhost::ModuleHost module;
  ASSERT_TRUE(module.Initialize());
  module.OpenWindow(7, 101);
  // The handle is copied now because Shutdown removes the item that Command() points to.
  const std::uint32_t h = module.Command()->handle;
  TakeCalls(module);
  module.Shutdown();
  // Removal is the one call expected; the enabled command is not disabled first.
  EXPECT_EQ(TakeCalls(module), (Calls{{hostshell::kRemoveItem, {h}}}));
  EXPECT_TRUE(module.Shell().Items().empty());
}

TEST_F(ModuleBoundary, RefusedPlacementReturnsFalseAndShutdownCallsNothing) {
  testhost::ModuleHost module;
  // Has to be set before Initialize, which creates and places the item in one go.
  module.Shell().RefusePlacement(true);
  EXPECT_FALSE(module.Initialize());
  const Calls calls = TakeCalls(module);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].first, hostshell::kPlaceAfter);
  // The refused item is already forgotten when the module disables its command, so the call
  // carries handle 0 followed by 0 for disabled.
  EXPECT_EQ(calls[2], (std::pair<int, Args>{hostshell::kEnableItem, {0, 0}}));
  // Processes are still followed; the forgotten item gets handle 0.
  module.OpenWindow(7, 101);
  EXPECT_EQ(TakeCalls(module), (Calls{{hostshell::kEnableItem, {0, 1}}}));
  module.Shutdown();
  // With no item held there is nothing to remove, so Shutdown must not send a removal with handle
  // 0.
  EXPECT_TRUE(TakeCalls(module).empty());
}

TEST_F(ModuleBoundary, CommandWithoutAProcessShowsTheErrorBox) {
  testhost::ModuleHost module;
  ASSERT_TRUE(module.Initialize());
  EXPECT_EQ(module.RunCommand(), host::InvokeResult::Disabled);
  // Passing true gets past the disabled state that stopped the previous run, so the click
  // procedure meets the missing process itself. The single box below also proves that the refused
  // run showed none.
  EXPECT_EQ(module.RunCommand(true), host::InvokeResult::Invoked);
  ASSERT_EQ(backend_->MessageBoxes().size(), 1u);
  const auto& box = backend_->MessageBoxes()[0];
  EXPECT_EQ(box.caption, "Ошибка!"_w);
  EXPECT_EQ(box.text, "Не открыт процесс!"_w);
  EXPECT_EQ(box.flags, platform::MB_OK | platform::MB_ICONHAND | platform::MB_TOPMOST);
  using platform::headless::EventKind;
  // The order counts: the beep sounds before the box opens.
  ASSERT_EQ(backend_->Events(), (std::vector<EventKind>{EventKind::Beep, EventKind::MessageBox}));
  EXPECT_EQ(backend_->Beeps(), (std::vector<unsigned>{platform::MB_ICONEXCLAMATION}));
}

TEST_F(ModuleBoundary, CommandWithAProcessShowsNoError) {
  testhost::ModuleHost module;
  ASSERT_TRUE(module.Initialize());
  const QProcess p = testhost::ProcessBuilder(1000.0, 3).Signal("U1", "В"_w, {0, 1, 2}).Build();
  module.Open(p);
  EXPECT_TRUE(module.Command()->enabled);
  // No forcing is needed here, because opening the process has enabled the command.
  EXPECT_EQ(module.RunCommand(), host::InvokeResult::Invoked);
  EXPECT_TRUE(backend_->MessageBoxes().empty());
}

TEST_F(ModuleBoundary, ParameterAndPrintExportsDoNothing) {
  testhost::ModuleHost module;
  ASSERT_TRUE(module.Initialize());
  for (std::uint32_t v : {0u, 1u, 0xFFFFFFFFu}) {
    EXPECT_EQ(module.Exports().WPluginLoadProcessParams(v, v, v), 0);
    EXPECT_EQ(module.Exports().WPluginSaveProcessParams(v, v, v), 0);
    module.Exports().WPluginPrintProcess(v, v, v, v, v, v);
  }
  EXPECT_TRUE(TakeCalls(module).size() == 3u);  // only those of initialisation
}

TEST_F(ModuleBoundary, CallsOutsideTheModulesLifeDoNotCrash) {
  testhost::ModuleHost module;
  // Before initialisation: ignored.
  EXPECT_TRUE(module.OpenWindow(7, 101));
  module.ActivateWindow(7, 101);
  module.CloseWindow(7);
  module.Shutdown();
  EXPECT_TRUE(module.Shell().Calls().empty());

  ASSERT_TRUE(module.Initialize());
  // Kept as a bare pointer because it is called after Shutdown, when the shell has no command left
  // to ask for it.
  const auto click = module.Command()->click;
  // A second initialisation replaces the item.
  const std::uint32_t first = module.Command()->handle;
  ASSERT_TRUE(module.Initialize());
  // One item, not two: the second initialisation must take the first item away. The new handle
  // shows that the item was really created again.
  ASSERT_EQ(module.Shell().Items().size(), 1u);
  EXPECT_NE(module.Command()->handle, first);

  module.OpenWindow(7, 101);
  module.Shutdown();
  // Drops the calls made so far, so the empty list below speaks for the events after shutdown
  // alone.
  module.Shell().ClearCalls();
  // After shutdown: ignored; the click procedure only reports no process.
  EXPECT_TRUE(module.OpenWindow(8, 102));
  module.ActivateWindow(8, 102);
  module.CloseWindow(8);
  module.Shutdown();
  EXPECT_TRUE(module.Shell().Calls().empty());
  click();
  ASSERT_EQ(backend_->MessageBoxes().size(), 1u);
  EXPECT_EQ(backend_->MessageBoxes()[0].text, "Не открыт процесс!"_w);
}

TEST_F(ModuleBoundary, InitializeWithoutAShellObjectReturnsFalse) {
  testhost::ModuleHost module;
  // The export is called directly, because ModuleHost::Initialize takes no argument by which the
  // shell could be left out. The events after it must cope with a module that never got one.
  EXPECT_EQ(module.Exports().WPluginInitialize(0, nullptr, 0, 0), 0);
  EXPECT_TRUE(module.OpenWindow(7, 101));
  module.CloseWindow(7);
  module.Exports().WPluginShutdown(0);
}

TEST(ModuleLoader, ReportsAMissingFileAndMissingExports) {
  try {
    host::LoadedModule::Load(std::string(EVALON_BIN_DIR) + "/NoSuchModule.so");
    // FAIL returns from the test, so if this load succeeds the second half does not run.
    FAIL() << "loaded a missing file";
  } catch (const host::ModuleLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchModule.so"), std::string::npos) << e.what();
  }
  // libQuandle.so is a shared library, but no module.
  try {
    host::LoadedModule::Load(std::string(EVALON_BIN_DIR) + "/libQuandle.so");
    FAIL() << "loaded a library without the exports";
  } catch (const host::ModuleLoadError& e) {
    const std::string message = e.what();
    // Looking for two names in one message shows that the loader goes on after the first missing
    // export and reports the others too.
    EXPECT_NE(message.find("WPluginInitialize"), std::string::npos) << message;
    EXPECT_NE(message.find("WPluginPrintProcess"), std::string::npos) << message;
  }
}

TEST(ModuleLoader, ResolvesAllEightExports) {
  // This test has no fixture to set up the back-end, so it does so itself before the module is
  // loaded.
  testhost::Headless();
  const auto module = host::LoadedModule::Load(testhost::ModulePath());
  const host::ModuleExports& e = module.Exports();
  EXPECT_NE(e.WPluginInitialize, nullptr);
  EXPECT_NE(e.WProcessStartEvent, nullptr);
  EXPECT_NE(e.WProcessStopEvent, nullptr);
  EXPECT_NE(e.WProcessChangeEvent, nullptr);
  EXPECT_NE(e.WPluginShutdown, nullptr);
  EXPECT_NE(e.WPluginLoadProcessParams, nullptr);
  EXPECT_NE(e.WPluginSaveProcessParams, nullptr);
  EXPECT_NE(e.WPluginPrintProcess, nullptr);
}

}  // namespace
