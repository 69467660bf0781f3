// The host's signal library as the module calls it on 32-bit x86: the 16
// functions (and the optional block read) by name, stdcall, the slots of their declared argument types
// pushed and removed, integers in EAX, the 8-bit type in AL and
// floating-point results in st(0).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/quandle/Store.h"
#include "plugin/Quandle.h"
#include "support/Text1251.h"
#include "tests/abi/StdcallShim.h"

namespace {

using abitest::kSlots;

// The argument slots of each function as the module's callers expect them:
// handles and numbers one slot each; CreateSignalFromBuffers nine.
TEST(QuandleAbi, DeclaredSlotsAreTheLibrarysArguments) {
  EXPECT_EQ(kSlots<decltype(&NAllChanelsInShell)>, 1);
  EXPECT_EQ(kSlots<decltype(&GetSignalByNumber)>, 2);
  EXPECT_EQ(kSlots<decltype(&SignalType)>, 1);
  EXPECT_EQ(kSlots<decltype(&SgnShortName)>, 1);
  EXPECT_EQ(kSlots<decltype(&SgnLongName)>, 1);
  EXPECT_EQ(kSlots<decltype(&SgnEdIzm)>, 1);
  EXPECT_EQ(kSlots<decltype(&NumRec)>, 1);
  EXPECT_EQ(kSlots<decltype(&CreateTimeSignal)>, 1);
  EXPECT_EQ(kSlots<decltype(&DestroyTimeSignal)>, 1);
  EXPECT_EQ(kSlots<decltype(&GetValScaleIndx)>, 1);
  EXPECT_EQ(kSlots<decltype(&pWSignal2pWAnalogSignal)>, 1);
  EXPECT_EQ(kSlots<decltype(&GetSignalDrawMode)>, 1);
  EXPECT_EQ(kSlots<decltype(&PhizMashKoef)>, 2);
  EXPECT_EQ(kSlots<decltype(&ReadSignalDotR)>, 2);
  EXPECT_EQ(kSlots<decltype(&GetFDiscr)>, 1);
  EXPECT_EQ(kSlots<decltype(&CreateSignalFromBuffers)>, 9);
  EXPECT_EQ(kSlots<decltype(&ReadSignalBlockR)>, 4);  // the optional one
}

class QuandleAbiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quandle::Reset();
    process_ = quandle::CreateProcess(250.0, 3, quandle::kSecondary);
    quandle::SignalSpec desc;
    desc.shortName = "U1";
    desc.longName = "Напряжение"_w;
    desc.unit = "кВ"_w;
    desc.type = quandle::kAnalogue;
    desc.drawMode = 2;
    desc.raw = {1.5, -2.0, 4.0};
    desc.factors = {1.0, 0.5, 0.25};
    signal_ = quandle::AddSignal(process_, desc);
  }
  void TearDown() override { quandle::Reset(); }

  // Calls fn with exactly its declared slots and checks the stack after it.
  template <class Fn>
  abitest::CallResult Call(Fn fn, const std::vector<std::uint32_t>& slots, bool floatResult = false) {
    EXPECT_EQ(static_cast<int>(slots.size()), kSlots<Fn>);
    const abitest::CallResult r = abitest::Call(abitest::Address(fn), slots, floatResult);
    EXPECT_EQ(r.bytesLeft, 0) << "removed " << 4 * slots.size() - r.bytesLeft << " of "
                              << 4 * slots.size() << " bytes";
    EXPECT_TRUE(r.calleeSavedKept);
    return r;
  }
  static std::string Text(std::uint32_t address) { return reinterpret_cast<const char*>(address); }

  QProcess process_ = 0;
  QSignal signal_ = 0;
};

TEST_F(QuandleAbiTest, QueriesRemoveTheirSlotsAndAnswerInTheirRegisters) {
  const std::uint32_t p = process_;
  const auto s = static_cast<std::uint32_t>(signal_);
  EXPECT_EQ(Call(&NAllChanelsInShell, {p}).eax, 1u);
  EXPECT_EQ(Call(&GetSignalByNumber, {p, 0}).eax, s);
  EXPECT_EQ(Call(&SignalType, {s}).eax & 0xFF, quandle::kAnalogue);
  EXPECT_EQ(Text(Call(&SgnShortName, {s}).eax), "U1");
  EXPECT_EQ(Text(Call(&SgnLongName, {s}).eax), "Напряжение"_w);
  EXPECT_EQ(Text(Call(&SgnEdIzm, {s}).eax), "кВ"_w);
  EXPECT_EQ(Call(&NumRec, {p}).eax, 3u);
  EXPECT_EQ(Call(&GetValScaleIndx, {p}).eax, 2u);
  const std::uint32_t a = Call(&pWSignal2pWAnalogSignal, {s}).eax;
  EXPECT_EQ(Call(&GetSignalDrawMode, {a}).eax, 2u);
  EXPECT_EQ(Call(&PhizMashKoef, {a, 1}, true).st0, 0.5);
  EXPECT_EQ(Call(&PhizMashKoef, {a, 2}, true).st0, 0.25);
  EXPECT_EQ(Call(&ReadSignalDotR, {s, 1}, true).st0, -2.0);
  EXPECT_EQ(Call(&GetFDiscr, {p}, true).st0, 250.0);
}

TEST_F(QuandleAbiTest, TheTimeSignalComesAndGoesThroughTheSlots) {
  const std::uint32_t t = Call(&CreateTimeSignal, {process_}).eax;
  ASSERT_NE(t, 0u);
  EXPECT_EQ(Call(&SignalType, {t}).eax & 0xFF, quandle::kTime);
  EXPECT_EQ(Call(&ReadSignalDotR, {t, 2}, true).st0, 2.0 / 250.0);
  EXPECT_EQ(quandle::LiveTimeSignals(process_), 1u);
  Call(&DestroyTimeSignal, {t});
  EXPECT_EQ(quandle::LiveTimeSignals(process_), 0u);
}

TEST_F(QuandleAbiTest, TheOptionalBlockReadTakesFourSlots) {
  double out[4] = {-9, -9, -9, -9};
  const auto addr = reinterpret_cast<std::uint32_t>(&out[0]);
  EXPECT_EQ(Call(&ReadSignalBlockR, {static_cast<std::uint32_t>(signal_), 1, 3, addr}).eax, 3u);
  EXPECT_EQ(out[0], -2.0);
  EXPECT_EQ(out[1], 4.0);
  EXPECT_EQ(out[2], 0.0);  // past the end
  EXPECT_EQ(out[3], -9.0);
}

TEST_F(QuandleAbiTest, CreateSignalFromBuffersTakesNineSlots) {
  const std::vector<float> samples = {0.5f, 1.5f, -3.0f};
  const char* units[2] = {"кВт"_w, "Вт"_w};
  const auto addr = [](const void* x) { return reinterpret_cast<std::uint32_t>(x); };
  const abitest::CallResult r =
      Call(&CreateSignalFromBuffers, {process_, addr(samples.data()), 3, addr("ВС-1"_w),
                                      addr("Мощность"_w), addr(units), 0x0000FF, 40, 1});
  EXPECT_EQ(r.eax, 0u);
  const std::vector<const quandle::Signal*> made = quandle::CreatedSignals(process_);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->samples, samples);
  EXPECT_EQ(made[0]->shortName, "ВС-1"_w);
  EXPECT_EQ(made[0]->longName, "Мощность"_w);
  EXPECT_EQ(made[0]->units[0], "кВт"_w);
  EXPECT_EQ(made[0]->units[1], "Вт"_w);
  EXPECT_EQ(made[0]->colour, 0x0000FFu);
  EXPECT_EQ(made[0]->position, 40);
}

}  // namespace
