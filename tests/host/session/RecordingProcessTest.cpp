// Recordings opened as processes of the host's signal library, and the
// module's signals taken back into a recording.
#include "host/session/RecordingProcess.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "plugin/Quandle.h"
#include "support/Text1251.h"

namespace {

// Opens recordings as processes of the signal library and reads them back both through the
// library's C++ view and through the C functions a module calls. The way back is tested too: a
// signal created in the process is appended to the recording by AddCreatedSignals. The library's
// state is shared by the whole program, so the fixture clears it around each test. TwoSignals
// builds a new recording on every call, which lets a test change its copy freely.
class RecordingProcessTest : public ::testing::Test {
 protected:
  RecordingProcessTest() { quandle::Reset(); }
  ~RecordingProcessTest() override { quandle::Reset(); }

  static recordings::Recording TwoSignals() {
    recordings::Recording r;
    r.rate = 2000.0;
    // Differs on purpose from the kPrimary some tests pass to OpenProcess: the process must show
    // the scale of the argument, not this one.
    r.scale = recordings::kSecondary;
    recordings::Signal u;
    u.shortName = "U1";
    u.longName = "Напряжение"_w;
    u.unit = "кВ"_w;
    // One factor per scale, indexed by the scale's number.
    u.factors = {1.0, 0.5, 0.005};
    u.raw = {0, 10, -10};
    recordings::Signal d;
    d.shortName = "D1";
    d.longName = "Выключатель"_w;
    d.type = recordings::kDigital;
    d.draw = 2;
    d.raw = {0, 1, 1};
    r.signals = {u, d};
    return r;
  }
};

TEST_F(RecordingProcessTest, TheTimeSignalOfAnUnevenRecordingHoldsItsTimes) {
  recordings::Recording r = TwoSignals();
  // The steps are 0.25 and 1.25, and the rate of 4 is 1 / 0.25. Times worked out from the rate
  // would put the last sample at 0.5, so reading 1.5 shows that the recording's own times are
  // used.
  r.times = {0, 0.25, 1.5};
  r.rate = 4;
  const QProcess p = hostsession::OpenProcess(r, recordings::kPrimary);
  EXPECT_EQ(GetFDiscr(p), 4.0);
  const QSignal t = CreateTimeSignal(p);
  ASSERT_NE(t, 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadSignalDotR(t, i), r.times[static_cast<std::size_t>(i)]);
  // The test owns the time signal it created and must give it back; 0 means success.
  EXPECT_EQ(DestroyTimeSignal(t), 0);
  EXPECT_NE(hostsession::SamplingNote(r).find("неравномерная дискретизация"), std::string::npos);
  EXPECT_EQ(hostsession::SamplingNote(TwoSignals()), "");
}

TEST_F(RecordingProcessTest, SignalsKeepTheirOrderNamesFactorsAndReadings) {
  const QProcess p = hostsession::OpenProcess(TwoSignals(), recordings::kPrimary);
  const quandle::Process* process = quandle::FindProcess(p);
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process->frequency, 2000.0);
  EXPECT_EQ(process->recordCount, 3);
  EXPECT_EQ(process->valueScale, quandle::kPrimary);

  const auto signals = quandle::Signals(p);
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals[0]->shortName, "U1");
  EXPECT_EQ(signals[0]->longName, "Напряжение"_w);
  EXPECT_EQ(signals[0]->units[0], "кВ"_w);
  // The outer parentheses keep the commas within the braces from splitting the macro's arguments.
  EXPECT_EQ(signals[0]->factors, (std::array<double, 3>{1.0, 0.5, 0.005}));
  EXPECT_EQ(signals[0]->raw, (std::vector<double>{0, 10, -10}));
  EXPECT_EQ(signals[1]->type, quandle::kDigital);
  EXPECT_EQ(signals[1]->drawMode, 2);
  // The module reads them through the C functions: value = raw * factor.
  const QAnalog a = pWSignal2pWAnalogSignal(signals[0]->handle);
  // Raw sample 1 is 10 and the factor of scale 1 is 0.5, so the reading is 5.
  EXPECT_DOUBLE_EQ(ReadSignalDotR(signals[0]->handle, 1) * PhizMashKoef(a, 1), 5.0);
}

TEST_F(RecordingProcessTest, CreatedSignalsGoBackIntoTheRecording) {
  recordings::Recording r = TwoSignals();
  const QProcess p = hostsession::OpenProcess(r, recordings::kSecondary);
  // Each value is exact in float and in double, so the vectors below can be compared for equality.
  const float samples[] = {0.5f, 1.5f, -2.0f};
  const char* units[] = {"-", "mW"};
  // After the units come the colour 255, the position 7 and the drawing mode 1, each looked for in
  // the recording below.
  ASSERT_EQ(CreateSignalFromBuffers(p, samples, 3, "ВС-1"_w, "Мощность"_w, units, 255, 7, 1), 0);

  hostsession::AddCreatedSignals(p, r);
  // Two signals were there and one was created. U1 and D1 are also in the process but must not be
  // added a second time, which would give five.
  ASSERT_EQ(r.signals.size(), 3u);
  const recordings::Signal& s = r.signals[2];
  EXPECT_EQ(s.shortName, "ВС-1"_w);
  EXPECT_EQ(s.longName, "Мощность"_w);
  EXPECT_EQ(s.unit, "mW");  // the unit of the secondary scale the process shows
  EXPECT_EQ(s.type, recordings::kComputed);
  EXPECT_EQ(s.draw, 1);
  EXPECT_EQ(s.raw, (std::vector<double>{0.5, 1.5, -2.0}));
  ASSERT_TRUE(s.created.has_value());
  EXPECT_EQ(s.created->units, (std::array<std::string, 2>{"-", "mW"}));
  EXPECT_EQ(s.created->color, 255);
  EXPECT_EQ(s.created->position, 7);
  EXPECT_EQ(s.created->values, (std::vector<float>{0.5f, 1.5f, -2.0f}));
}

TEST_F(RecordingProcessTest, ASignalCreatedEarlierComesBackWithItsValuesAndScaleUnit) {
  recordings::Recording r;
  r.rate = 100.0;
  recordings::Signal s;
  s.shortName = "ВС-1"_w;
  s.type = recordings::kComputed;
  recordings::CreatedSignal created;
  // The signal's own raw and unit stay empty: the samples and the units are only in the created
  // part. OpenProcess must take the record count of 2 from there, and "W", the first unit, for the
  // primary scale.
  created.units = {"W", "-"};
  created.values = {1.0f, 2.0f};
  s.created = created;
  r.signals = {s};

  const QProcess p = hostsession::OpenProcess(r, recordings::kPrimary);
  const auto signals = quandle::Signals(p);
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(quandle::FindProcess(p)->recordCount, 2);
  EXPECT_EQ(signals[0]->raw, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(signals[0]->units[0], "W");
  EXPECT_EQ(signals[0]->type, quandle::kComputed);
}

TEST_F(RecordingProcessTest, RecordingsThatBreakTheModelAreRefused) {
  // Scales run from 0 to 2, one for each factor, so 3 is the first number out of range.
  EXPECT_THROW(hostsession::OpenProcess(TwoSignals(), 3), std::invalid_argument);
  recordings::Recording uneven = TwoSignals();
  // One sample against the three of U1. Uneven here means signals of different lengths, not uneven
  // times.
  uneven.signals[1].raw = {1};
  EXPECT_THROW(hostsession::OpenProcess(uneven, recordings::kPrimary), std::invalid_argument);
}

}  // namespace
