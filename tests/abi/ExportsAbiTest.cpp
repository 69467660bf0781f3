// The module's eight exports as the host's 32-bit loader calls them: by name,
// stdcall, each removing exactly its argument slots; Boolean results in AL.
// On Windows the module is the real Evalon.dll, loaded with LoadLibraryA.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/Exports.h"
#include "support/Text1251.h"
#include "tests/abi/StdcallShim.h"
#include "tests/support_host/TestHost.h"

namespace {

// Something the module must not read: it fills the slots of unused arguments.
constexpr std::uint32_t kJunk = 0xDEADBEEF;

struct ExportCase {
  const char* name;
  int slots;      // declared in plugin/Exports.h
  int bytes;      // what the host's loader expects the export to remove
};

TEST(ExportsAbi, DeclaredSlotsMatchTheLoadersTable) {
  const std::vector<ExportCase> cases = {
      {exports::kInitialize, abitest::kSlots<exports::InitializeFn>, 16},
      {exports::kStartEvent, abitest::kSlots<exports::StartEventFn>, 16},
      {exports::kStopEvent, abitest::kSlots<exports::StopEventFn>, 4},
      {exports::kChangeEvent, abitest::kSlots<exports::ChangeEventFn>, 8},
      {exports::kShutdown, abitest::kSlots<exports::ShutdownFn>, 4},
      {exports::kLoadParams, abitest::kSlots<exports::ProcessParamsFn>, 12},
      {exports::kSaveParams, abitest::kSlots<exports::ProcessParamsFn>, 12},
      {exports::kPrintProcess, abitest::kSlots<exports::PrintProcessFn>, 24},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.slots * 4, c.bytes);
  }
  // The host shell object travels in one slot.
  EXPECT_EQ(sizeof(HostShellObject*), 4u);
}

class ExportsAbiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testhost::Headless();
    quandle::Reset();
  }
  void TearDown() override {
    if (initialized_) Call(module_.Exports().WPluginShutdown, {kJunk});
    quandle::Reset();
  }

  // Calls an export with exactly the slots given and checks that it removed
  // them all and kept the callee-saved registers.
  template <class Fn>
  abitest::CallResult Call(Fn fn, const std::vector<std::uint32_t>& slots) {
    EXPECT_EQ(static_cast<int>(slots.size()), abitest::kSlots<Fn>);
    const abitest::CallResult r = abitest::Call(abitest::Address(fn), slots);
    EXPECT_EQ(r.bytesLeft, 0) << "the export removed " << 4 * slots.size() - r.bytesLeft
                              << " bytes of " << 4 * slots.size();
    EXPECT_TRUE(r.calleeSavedKept);
    return r;
  }

  std::uint32_t Initialize() {
    const abitest::CallResult r = Call(module_.Exports().WPluginInitialize,
                                   {kJunk, reinterpret_cast<std::uint32_t>(module_.Shell().Object()),
                                    kJunk, kJunk});
    initialized_ = true;
    return r.eax;
  }

  testhost::ModuleHost module_;
  bool initialized_ = false;
};

TEST_F(ExportsAbiTest, EveryExportRemovesExactlyItsSlots) {
  const host::ModuleExports& e = module_.Exports();
  // A successful placement is true: 1 in AL (the rest of EAX is no part of
  // the contract).
  EXPECT_EQ(Initialize() & 0xFF, 1u);
  const QProcess p = testhost::ProcessBuilder(100.0, 4).Signal("U1", "В"_w, {1, 2, 3, 4}).Build();

  EXPECT_EQ(Call(e.WProcessStartEvent, {7, kJunk, kJunk, p}).eax & 0xFF, 1u);
  ASSERT_NE(module_.Command(), nullptr);
  EXPECT_TRUE(module_.Command()->enabled);
  Call(e.WProcessChangeEvent, {7, p});
  EXPECT_TRUE(module_.Command()->enabled);
  EXPECT_EQ(Call(e.WPluginLoadProcessParams, {kJunk, kJunk, kJunk}).eax, 0u);
  EXPECT_EQ(Call(e.WPluginSaveProcessParams, {kJunk, kJunk, kJunk}).eax, 0u);
  Call(e.WPluginPrintProcess, {kJunk, kJunk, kJunk, kJunk, kJunk, kJunk});
  Call(e.WProcessStopEvent, {7});
  EXPECT_FALSE(module_.Command()->enabled);

  Call(e.WPluginShutdown, {kJunk});
  initialized_ = false;
  EXPECT_TRUE(module_.Shell().Items().empty());
}

TEST_F(ExportsAbiTest, ARefusedPlacementIsFalseInAL) {
  module_.Shell().RefusePlacement(true);
  EXPECT_EQ(Initialize() & 0xFF, 0u);
}

TEST_F(ExportsAbiTest, TheItemRecordHasTheBytesTheHostReads) {
  ASSERT_EQ(Initialize() & 0xFF, 1u);
  const std::vector<host::ShellCall>& calls = module_.Shell().Calls();
  ASSERT_FALSE(calls.empty());
  ASSERT_EQ(calls[0].position, hostshell::kCreateItem);
  const std::vector<unsigned char>& bytes = calls[0].record;
  ASSERT_EQ(bytes.size(), 32u);

  const auto u32 = [&](std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset] | bytes[offset + 1] << 8 |
                                      bytes[offset + 2] << 16 |
                                      static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
  };
  const auto u16 = [&](std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  };
  EXPECT_EQ(u32(0), 12u);          // a command
  EXPECT_EQ(u32(4), 0u);           // Value1
  EXPECT_NE(u32(8), 0u);           // the click procedure
  EXPECT_EQ(u32(12), 0u);          // Value2
  EXPECT_EQ(u32(16), 0u);          // reserved
  EXPECT_EQ(u32(20), 0u);          // reserved
  EXPECT_EQ(u16(24), 22000u);      // help context
  EXPECT_EQ(u16(26), 0u);          // padding
  // The caption's characters, still valid while the item exists.
  const char* caption = reinterpret_cast<const char*>(u32(28));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(std::string(caption), "&Задать выражение для сигнала"_w);

  // The click procedure in the record is the one the host calls.
  const host::MenuItem* command = module_.Command();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uint32_t>(command->click), u32(8));
  // Position 7 got the item handle, Place1 5 and Place2 0.
  bool placed = false;
  for (const host::ShellCall& call : calls) {
    if (call.position != hostshell::kPlaceAfter) continue;
    placed = true;
    EXPECT_EQ(call.args, (std::vector<std::uint64_t>{command->handle, 5, 0}));
  }
  EXPECT_TRUE(placed);
}

// Stand-ins for an export that returns its Boolean with junk in the upper
// bits of EAX: the host reads AL only, through the loader's declared types.
// Their assembler names are given, so that the same code assembles for ELF
// and for PE (which would decorate a stdcall name).
extern "C" std::uint32_t __attribute__((stdcall)) TrueWithJunk(std::uint32_t, std::uint32_t,
                                                                std::uint32_t, std::uint32_t)
    __asm__("evalon_true_with_junk");
extern "C" std::uint32_t __attribute__((stdcall)) FalseWithJunk(std::uint32_t, std::uint32_t,
                                                                 std::uint32_t, std::uint32_t)
    __asm__("evalon_false_with_junk");
asm(R"(
    .text
evalon_true_with_junk:
    movl $0xABCDEF01, %eax
    ret $16
evalon_false_with_junk:
    movl $0xABCDEF00, %eax
    ret $16
)");

TEST(ExportsAbiBoolean, TheHostReadsOnlyAL) {
  exports::StartEventFn yes = nullptr;
  exports::StartEventFn no = nullptr;
  const void* t = abitest::Address(&TrueWithJunk);
  const void* f = abitest::Address(&FalseWithJunk);
  std::memcpy(&yes, &t, sizeof yes);
  std::memcpy(&no, &f, sizeof no);
  EXPECT_EQ(yes(1, 2, 3, 4), 1u);
  EXPECT_EQ(no(1, 2, 3, 4), 0u);
  EXPECT_EQ(abitest::Call(t, {1, 2, 3, 4}).bytesLeft, 0);
}

}  // namespace
