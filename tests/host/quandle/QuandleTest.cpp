// libQuandle.so as the module sees it (the 16 C functions) and as the host
// fills it (Store.h).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/quandle/Store.h"
#include "plugin/Quandle.h"
#include "support/Text1251.h"

namespace {

// Each test builds a process and, where it needs one, signals under it, then asks about them by
// handle, mostly through the C functions and partly through the quandle:: calls. MakeProcess gives
// the process handle. AddSignal puts in recorded signals, CreateSignalFromBuffers computed ones
// that become channels too, and CreateTimeSignal ones that stay outside the channel numbers. The
// store sits behind free functions with no object a test could own, so the fixture resets it
// between tests.
class QuandleTest : public ::testing::Test {
 protected:
  // GoogleTest runs this also after a failed ASSERT has left the test body early, so a broken test
  // still gets its Reset.
  void TearDown() override { quandle::Reset(); }

  // The default of three records binds the tests that use it: a signal's readings must then be
  // three or none, since AddSignal throws on another number.
  QProcess MakeProcess(double frequency = 1000.0, std::int32_t records = 3,
                       std::int32_t scale = quandle::kPrimary) {
    return quandle::CreateProcess(frequency, records, scale);
  }
};

TEST_F(QuandleTest, ReportsProcessAndSignalValues) {
  const QProcess p = MakeProcess(500.0, 3, quandle::kSecondary);
  quandle::SignalSpec desc;
  desc.shortName = "U1";
  desc.longName = "Напряжение"_w;
  desc.unit = "кВ"_w;
  desc.drawMode = 2;
  desc.raw = {0.0, 1.0, 2.0};
  desc.factors = {1.0, 0.5, 0.005};
  const QSignal u = quandle::AddSignal(p, desc);
  // The same desc goes in again, so D1 keeps U1's long name, unit and factors. Its readings are
  // emptied, which is accepted although the process has three records. U1 must still read as "U1"
  // below, so the store may not depend on desc after the call.
  desc.shortName = "D1";
  desc.type = quandle::kDigital;
  desc.raw = {};
  const QSignal d = quandle::AddSignal(p, desc);

  EXPECT_EQ(NAllChanelsInShell(p), 2);
  EXPECT_EQ(NumRec(p), 3);
  EXPECT_EQ(GetFDiscr(p), 500.0);
  EXPECT_EQ(GetValScaleIndx(p), 2);
  EXPECT_EQ(GetSignalByNumber(p, 0), u);
  EXPECT_EQ(GetSignalByNumber(p, 1), d);
  EXPECT_EQ(SignalType(u), 0);
  EXPECT_EQ(SignalType(d), 2);
  EXPECT_EQ(std::string(SgnShortName(u)), "U1");
  EXPECT_EQ(std::string(SgnLongName(u)), "Напряжение"_w);
  EXPECT_EQ(std::string(SgnEdIzm(u)), "кВ"_w);
  // Draw mode and factors are asked by the analog handle, not by the signal's own. The factor's
  // index is the number GetValScaleIndx gives: at index 2, the secondary scale, it is 0.005.
  const QAnalog a = pWSignal2pWAnalogSignal(u);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(GetSignalDrawMode(a), 2);
  EXPECT_EQ(PhizMashKoef(a, 0), 1.0);
  EXPECT_EQ(PhizMashKoef(a, 1), 0.5);
  EXPECT_EQ(PhizMashKoef(a, 2), 0.005);
  EXPECT_EQ(ReadSignalDotR(u, 2), 2.0);
  EXPECT_EQ(ReadSignalDotR(d, 1), 0.0);  // empty readings are zeros

  // The scale may be changed on a process that already has signals, and the C side sees it at the
  // next call.
  quandle::SetValueScale(p, quandle::kQuanta);
  EXPECT_EQ(GetValScaleIndx(p), 0);
}

TEST_F(QuandleTest, CountsReadsPerSignal) {
  const QProcess p = MakeProcess();
  const QSignal s = quandle::AddSignal(p, {.shortName = "A", .raw = {1, 2, 3}});
  ReadSignalDotR(s, 0);  // not counted while counting is off
  EXPECT_EQ(quandle::FindSignal(s)->reads, 0u);
  quandle::SetReadCounting(true);
  for (std::int32_t i = 0; i < 3; ++i) ReadSignalDotR(s, i);
  quandle::SetReadCounting(false);
  // Switching the counting off stops it but keeps the count: one read before and three during give
  // 3, until ResetReadCounts clears it.
  EXPECT_EQ(quandle::FindSignal(s)->reads, 3u);
  quandle::ResetReadCounts();
  EXPECT_EQ(quandle::FindSignal(s)->reads, 0u);
}

TEST_F(QuandleTest, RejectsInconsistentInput) {
  const QProcess p = MakeProcess(1000.0, 3);
  EXPECT_THROW(quandle::AddSignal(p, {.shortName = "A", .raw = {1, 2}}), std::invalid_argument);
  // Relies on p + 1000 being no process's handle; p is the only one made here.
  EXPECT_THROW(quandle::AddSignal(p + 1000, {}), std::invalid_argument);
  // The scales run up to kSecondary, which the C side reads as 2, so 3 is the first number past
  // them.
  EXPECT_THROW(quandle::SetValueScale(p, 3), std::invalid_argument);
  EXPECT_THROW(quandle::CreateProcess(1000.0, -1), std::invalid_argument);
}

// Sample i is i divided by the frequency, so sample 3 at 1000 Hz is 0.003. A frequency of 0 cannot
// be divided by, and the sample number itself is given: 3.0. The unit reads as seconds in both
// cases.
TEST_F(QuandleTest, TimeSignalCountsSecondsOrSamples) {
  struct Case {
    double frequency;
    std::vector<double> expected;
  };
  for (const Case& c : {Case{1000.0, {0.0, 0.001, 0.002, 0.003}},
                        Case{0.0, {0.0, 1.0, 2.0, 3.0}}}) {
    SCOPED_TRACE(c.frequency);
    const QProcess p = MakeProcess(c.frequency, 4);
    const QSignal t = CreateTimeSignal(p);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(SignalType(t), 1);
    EXPECT_EQ(std::string(SgnEdIzm(t)), "с"_w);
    // The factor at the process's current scale is 1, so a caller that multiplies readings by
    // factors as for other signals still gets the same times.
    EXPECT_EQ(PhizMashKoef(pWSignal2pWAnalogSignal(t), GetValScaleIndx(p)), 1.0);
    for (std::int32_t i = 0; i < 4; ++i)
      EXPECT_DOUBLE_EQ(ReadSignalDotR(t, i), c.expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(NAllChanelsInShell(p), 0);  // not one of the channels
    EXPECT_EQ(quandle::LiveTimeSignals(p), 1u);
    EXPECT_EQ(DestroyTimeSignal(t), 0);
    EXPECT_EQ(quandle::LiveTimeSignals(p), 0u);
    EXPECT_EQ(DestroyTimeSignal(t), -1);
    // Sample 1 is read because a live signal would give 0.001 or 1.0 there; sample 0 is zero
    // either way and would show nothing.
    EXPECT_EQ(ReadSignalDotR(t, 1), 0.0);
  }
}

// Its samples are computed when read: a time signal of the longest process
// is had at once, at no cost in memory.
TEST_F(QuandleTest, TimeSignalOfTheLongestProcessCostsNoMemory) {
  // Stored as doubles, this many samples would take about 16 GiB.
  const QProcess p = MakeProcess(1000.0, INT32_MAX);
  const QSignal t = CreateTimeSignal(p);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(ReadSignalDotR(t, INT32_MAX - 1), (INT32_MAX - 1) / 1000.0);
  double block[2];
  // The block starts at the last sample, 2147483646, so its second number equals the record count
  // and is out of range. The call still returns 2: the result counts the places filled, not the
  // samples that exist.
  ASSERT_EQ(ReadSignalBlockR(t, INT32_MAX - 1, 2, block), 2);
  EXPECT_EQ(block[0], (INT32_MAX - 1) / 1000.0);
  EXPECT_EQ(block[1], 0.0);  // past the end
}

TEST_F(QuandleTest, CreatedSignalIsCopiedDuringTheCall) {
  const QProcess p = MakeProcess(1000.0, 3);
  std::vector<quandle::Event> events;
  // The hook holds events by reference, so the vector has to outlive every call that can fire it.
  quandle::SetEventHook(p, [&](const quandle::Event& e) { events.push_back(e); });
  // These values are exact in float and in double, so the checks below can compare with == and
  // need no tolerance.
  std::vector<float> samples = {1.5f, -2.0f, 3.25f};
  std::string shortName = "ВС-1"_w, longName = "Мощность"_w;
  std::string primary = "кВт"_w, secondary = "Вт"_w;
  const char* units[2] = {primary.c_str(), secondary.c_str()};
  ASSERT_EQ(CreateSignalFromBuffers(p, samples.data(), 3, shortName.c_str(), longName.c_str(),
                                    units, 0x0000FF, 7, 1),
            0);
  // Assigning the same length reuses the storage, so the pointers handed over now lead to zeros
  // and x's. A store that had kept a pointer instead of a copy would fail the checks below.
  samples.assign(3, 0.0f);
  shortName.assign(shortName.size(), 'x');
  primary.assign(primary.size(), 'x');

  const auto created = quandle::CreatedSignals(p);
  ASSERT_EQ(created.size(), 1u);
  const quandle::Signal& s = *created[0];
  EXPECT_EQ(s.samples, (std::vector<float>{1.5f, -2.0f, 3.25f}));
  EXPECT_TRUE(s.raw.empty());  // kept once, as floats
  EXPECT_EQ(s.shortName, "ВС-1"_w);
  EXPECT_EQ(s.longName, "Мощность"_w);
  EXPECT_EQ(s.units[0], "кВт"_w);
  EXPECT_EQ(s.units[1], "Вт"_w);
  EXPECT_EQ(s.colour, 0x0000FFu);
  EXPECT_EQ(s.position, 7);
  EXPECT_EQ(s.drawMode, 1);
  EXPECT_EQ(s.type, quandle::kComputed);

  // The new signal is a channel of the process and reads back as handed over.
  ASSERT_EQ(NAllChanelsInShell(p), 1);
  const QSignal h = GetSignalByNumber(p, 0);
  EXPECT_EQ(SignalType(h), 4);
  EXPECT_EQ(std::string(SgnShortName(h)), "ВС-1"_w);
  EXPECT_EQ(ReadSignalDotR(h, 2) * PhizMashKoef(pWSignal2pWAnalogSignal(h), 1), 3.25);
  EXPECT_EQ(ReadSignalDotR(h, 1), -2.0);
  EXPECT_EQ(ReadSignalDotR(h, 3), 0.0);
  // The unit text follows the process's scale: the first of the two units handed over is for
  // primary, the second for secondary.
  quandle::SetValueScale(p, quandle::kSecondary);
  EXPECT_EQ(std::string(SgnEdIzm(h)), "Вт"_w);

  // Checked after the scale was switched, so this also shows that the switch fires no event of its
  // own.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, quandle::Event::Kind::SignalCreated);
  EXPECT_EQ(events[0].process, p);
  EXPECT_EQ(events[0].signal, h);
}

TEST_F(QuandleTest, CreateSignalRefusesBadBuffersAndSurvivesTheHook) {
  const QProcess p = MakeProcess(1000.0, 2);
  quandle::SetEventHook(p, [](const quandle::Event&) { throw std::runtime_error("host"); });
  const float samples[2] = {1.0f, 2.0f};
  EXPECT_EQ(CreateSignalFromBuffers(p + 1000, samples, 2, "A", "A", nullptr, 0, 0, 0), -1);
  EXPECT_EQ(CreateSignalFromBuffers(p, samples, 1, "A", "A", nullptr, 0, 0, 0), -2);
  EXPECT_EQ(CreateSignalFromBuffers(p, nullptr, 2, "A", "A", nullptr, 0, 0, 0), -3);
  // A refused call leaves nothing behind: no channel is added after any of the three error codes.
  EXPECT_EQ(NAllChanelsInShell(p), 0);
  // Null texts become empty ones; the throwing hook does not reach the caller.
  EXPECT_EQ(CreateSignalFromBuffers(p, samples, 2, nullptr, nullptr, nullptr, 0, 0, 0), 0);
  // The hook threw during the call, yet the result was 0 and the signal stays in the store as
  // channel 0.
  const QSignal h = GetSignalByNumber(p, 0);
  EXPECT_EQ(std::string(SgnShortName(h)), "");
  EXPECT_EQ(std::string(SgnEdIzm(h)), "");
}

TEST_F(QuandleTest, UnknownHandlesAnswerNothing) {
  const QProcess p = MakeProcess();
  const QSignal s = quandle::AddSignal(p, {.shortName = "A", .raw = {1, 2, 3}});
  const QSignal stale = s;
  ASSERT_TRUE(quandle::DestroyProcess(p));
  EXPECT_FALSE(quandle::DestroyProcess(p));
  // Four ways to be wrong: zero, a signal whose process is gone, a number not given out, and all
  // bits set. Texts must come back as empty strings, not as null, which EXPECT_STREQ tells apart.
  for (QSignal bad : {QSignal{0}, stale, QSignal{12345}, ~QSignal{0}}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(SignalType(bad), 0);
    EXPECT_STREQ(SgnShortName(bad), "");
    EXPECT_STREQ(SgnLongName(bad), "");
    EXPECT_STREQ(SgnEdIzm(bad), "");
    EXPECT_EQ(ReadSignalDotR(bad, 0), 0.0);
    EXPECT_EQ(pWSignal2pWAnalogSignal(bad), 0u);
    EXPECT_EQ(GetSignalDrawMode(bad), 0);
    EXPECT_EQ(PhizMashKoef(bad, 1), 0.0);
    EXPECT_EQ(DestroyTimeSignal(bad), -1);
  }
  for (QProcess bad : {QProcess{0}, p, ~QProcess{0}}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(NAllChanelsInShell(bad), 0);
    EXPECT_EQ(GetSignalByNumber(bad, 0), 0u);
    EXPECT_EQ(NumRec(bad), 0);
    EXPECT_EQ(GetValScaleIndx(bad), 0);
    EXPECT_EQ(GetFDiscr(bad), 0.0);
    EXPECT_EQ(CreateTimeSignal(bad), 0u);
  }
  // Numbers out of range on a live signal.
  const QProcess q = MakeProcess();
  // With one channel of three samples, the numbers -1 and 3 for samples, and -1 and 1 for
  // channels, are the nearest ones outside each range.
  const QSignal t = quandle::AddSignal(q, {.shortName = "B", .raw = {1, 2, 3}});
  EXPECT_EQ(ReadSignalDotR(t, -1), 0.0);
  EXPECT_EQ(ReadSignalDotR(t, 3), 0.0);
  EXPECT_EQ(GetSignalByNumber(q, -1), 0u);
  EXPECT_EQ(GetSignalByNumber(q, 1), 0u);
  EXPECT_EQ(PhizMashKoef(pWSignal2pWAnalogSignal(t), 3), 0.0);
  EXPECT_EQ(DestroyTimeSignal(t), -1);  // not a time signal
}

TEST_F(QuandleTest, DestroyingAProcessReleasesItsTimeSignals) {
  const QProcess p = MakeProcess();
  const QSignal t = CreateTimeSignal(p);
  ASSERT_TRUE(quandle::DestroyProcess(p));
  EXPECT_EQ(quandle::FindSignal(t), nullptr);
  // The module may still hold the handle after its process is gone; giving it back then is
  // answered like any unknown handle.
  EXPECT_EQ(DestroyTimeSignal(t), -1);
}

// The optional block read gives what ReadSignalDotR gives one sample at a
// time, for recorded, created and time signals, across both ends of the
// readings and for handles that name nothing.
TEST_F(QuandleTest, BlockReadGivesWhatTheSampleReadsGive) {
  const QProcess p = MakeProcess(250.0, 5);
  const QSignal recorded = quandle::AddSignal(p, {.shortName = "A", .raw = {1.5, -2, 3, 4, 0.25}});
  const float samples[] = {0.5f, 1.5f, -3.0f, 7.0f, 1e-3f};
  const char* units[2] = {"", ""};
  ASSERT_EQ(CreateSignalFromBuffers(p, samples, 5, "ВС-1"_w, "", units, 0, 0, 0), 0);
  const QSignal created = GetSignalByNumber(p, 1);
  const QSignal time = CreateTimeSignal(p);
  struct Range {
    std::int32_t first, count;
  };
  // With five records, {-2, 4} gives two zeros and then samples 0 and 1, and {-3, 11} passes both
  // ends. {5, 2} and {-9, 3} lie wholly outside. The last two test the limits of the 32-bit
  // number, where first + count overflows if added as int32. The lowest one is written as a
  // difference because 2147483648 does not fit an int literal.
  const Range ranges[] = {{0, 5}, {1, 3}, {-2, 4}, {3, 6}, {-3, 11}, {5, 2}, {-9, 3}, {0, 1},
                          {2147483646, 3}, {-2147483647 - 1, 2}};
  for (const QSignal s : {recorded, created, time, QSignal{0}, QSignal{0x7fffffff}}) {
    for (const Range r : ranges) {
      // One place more than the block, all set to a value no reading here has, so that a skipped
      // sample and a write past the end both show.
      std::vector<double> got(static_cast<std::size_t>(r.count) + 1, -99.0);
      ASSERT_EQ(ReadSignalBlockR(s, r.first, r.count, got.data()), r.count);
      for (std::int32_t i = 0; i < r.count; ++i) {
        // A number past the 32-bit range is out of range as well.
        const std::int64_t number = std::int64_t{r.first} + i;
        // For {2147483646, 3} the third number is 2147483648, which ReadSignalDotR cannot be
        // given, so zero is expected without asking it.
        const double want =
            number <= INT32_MAX ? ReadSignalDotR(s, static_cast<std::int32_t>(number)) : 0.0;
        EXPECT_EQ(got[static_cast<std::size_t>(i)], want)
            << "signal " << s << ", block " << r.first << "+" << r.count << ", sample " << i;
      }
      EXPECT_EQ(got.back(), -99.0) << "written past the block";
    }
  }
  double untouched = -99.0;
  EXPECT_EQ(ReadSignalBlockR(recorded, 0, 0, &untouched), 0);
  EXPECT_EQ(ReadSignalBlockR(recorded, 0, -1, &untouched), 0);
  EXPECT_EQ(ReadSignalBlockR(recorded, 0, 3, nullptr), 0);
  EXPECT_EQ(untouched, -99.0);
}

// A column kept at the width it was read in reads, one sample at a time and
// in blocks, as exactly the doubles a reader makes of its numbers (the
// lowest integer, the missing-value marker, as NaN; the shift added, also to
// a float's -0), and the store shares the column instead of copying it.
TEST_F(QuandleTest, ColumnsOfTheirOwnWidthReadAsTheReadersDoubles) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::int16_t> shorts = {0, 1, -32767, 32767, INT16_MIN};
  const std::vector<std::int32_t> ints = {0, -7, INT32_MAX, -INT32_MAX, INT32_MIN};
  constexpr float kMax = std::numeric_limits<float>::max();
  const std::vector<float> floats = {-0.0f, 1.5f, std::numeric_limits<float>::quiet_NaN(), kMax,
                                     -kMax};
  struct Case {
    support::Readings column;
    std::vector<double> want;
  };
  std::vector<Case> cases;
  // A shift of 0.0 is not the same as none: -0.0 + 0.0 is +0.0. The Floats column added after the
  // loop has no shift and must keep its -0.0.
  for (const double shift : {0.0, 0.5, -1e-3}) {
    Case c16{support::Readings::Shifted(shorts, shift), {}};
    Case c32{support::Readings::Shifted(ints, shift), {}};
    Case cf{support::Readings::Shifted(floats, shift), {}};
    // The marker is replaced before the shift is added, so it stays NaN under every shift, while
    // 32767 with 0.5 becomes 32767.5.
    for (const std::int16_t x : shorts) c16.want.push_back((x == INT16_MIN ? kNaN : x) + shift);
    for (const std::int32_t x : ints) c32.want.push_back((x == INT32_MIN ? kNaN : x) + shift);
    for (const float x : floats) cf.want.push_back(static_cast<double>(x) + shift);
    cases.insert(cases.end(), {c16, c32, cf});
  }
  cases.push_back(
      {support::Readings::Floats(floats), std::vector<double>(floats.begin(), floats.end())});
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.column.Kind()));
    const QProcess p = MakeProcess(1000.0, 5);
    const QSignal s = quandle::AddSignal(p, {.shortName = "A", .raw = c.column});
    // The same address in both shows the sharing; equal contents would not.
    EXPECT_EQ(quandle::FindSignal(s)->raw.Data(), c.column.Data());
    std::vector<double> block(5);
    ASSERT_EQ(ReadSignalBlockR(s, 0, 5, block.data()), 5);
    for (std::int32_t i = 0; i < 5; ++i) {
      // Bits are compared because NaN is unequal to itself and -0.0 equals 0.0, so == would fail
      // on the first and miss a lost sign on the second.
      const auto want = std::bit_cast<std::uint64_t>(c.want[static_cast<std::size_t>(i)]);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadSignalDotR(s, i)), want) << i;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(block[static_cast<std::size_t>(i)]), want) << i;
    }
  }
}

TEST_F(QuandleTest, BlockReadCountsEverySampleItHandsOver) {
  const QProcess p = MakeProcess();
  const QSignal s = quandle::AddSignal(p, {.shortName = "A", .raw = {1, 2, 3}});
  double out[3];
  quandle::SetReadCounting(true);
  ReadSignalBlockR(s, 0, 3, out);
  ReadSignalBlockR(s, 1, 2, out);
  quandle::SetReadCounting(false);
  // Three from the first block and two from the second: a block counts by its samples, not as one
  // call.
  EXPECT_EQ(quandle::FindSignal(s)->reads, 5u);
}

}  // namespace
