// Making the operands when the dialog opens, their release, the operand
// encoding and the limits of the item list.
#include <string>
#include <vector>

#include "SignalFixture.h"
#include "expr/Errors.h"

namespace signals_test {
namespace {

// Opens processes and checks the operand list built from them, how names reach it, how it is
// released and how far it can grow. Each usable channel becomes a host item and the time signal
// follows as the last one; each is registered under its cleaned name with its item index as the
// value. Lookup by name, evaluation and release all rest on that shared order and on the Smallint
// encoding of the index. The tests therefore check positions and counts as well as contents.
TEST_F(SignalEvalTest, OperandsOpenOneHostItemPerUsableChannelThenTime) {
  OpenStandard();
  // Counts every host channel, including the three that get no item.
  EXPECT_EQ(context_.ChannelCount, 10);
  EXPECT_EQ(context_.RecCount, 8);
  EXPECT_EQ(context_.SignalCount, 8);  // 7 usable channels and "T"
  EXPECT_EQ(context_.ValScaleIndx, quandle::kPrimary);
  ASSERT_EQ(ItemCount(), 8u);

  const std::vector<std::string> names = {"A", "B", "C", "N", "W", "S", "L", "T"};
  // One entry shorter than names, because no draw mode is expected for time; the check on i below
  // keeps the last index out of this list.
  const std::vector<std::uint8_t> draws = {0, 2, 1, 1, 0, 0, 2};
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const tSignalItem& item = *context_.SignalItems[i];
    EXPECT_EQ(item.Index, static_cast<std::int16_t>(i));
    EXPECT_EQ(item.ShortName, names[i]);
    EXPECT_EQ(item.Kind, signals::kHostOperand);
    EXPECT_EQ(item.Length, 8);
    // Host items store no samples: values are read from the host when an expression needs them.
    EXPECT_TRUE(item.Samples.empty());
    if (i + 1 < names.size()) {
      EXPECT_EQ(item.Signal, handles_.at(names[i]));
      EXPECT_EQ(item.LongName, "long " + names[i]);
      EXPECT_EQ(item.DrawMode, draws[i]);
      EXPECT_EQ(item.HostType, quandle::kAnalogue);
    }
  }
  // The operand keeps the host's prefixed unit. Computed results are in the base unit, with values
  // scaled to match.
  EXPECT_EQ(context_.SignalItems[0]->EdIzm, "кВ"_w);

  const tSignalItem& time = *context_.SignalItems[7];
  EXPECT_EQ(time.LongName, "T");
  EXPECT_EQ(time.Signal, context_.TimeSignal);
  EXPECT_EQ(time.HostType, quandle::kTime);
  EXPECT_EQ(time.EdIzm, std::string(SgnEdIzm(context_.TimeSignal)));
  EXPECT_EQ(quandle::LiveTimeSignals(process_), 1u);

  // Variables in item order, each a Smallint holding the index.
  std::vector<std::string> registered;
  for (auto* r = context_.Evaluator->Names->First; r != nullptr; r = r->Next) {
    registered.push_back(r->Name);
    EXPECT_EQ(r->Value.Type(), support::VarType::Smallint) << r->Name;
    // The name has just been added, so size() - 1 is this entry's position: 0 for A, 7 for T.
    EXPECT_EQ(r->Value.AsSmallint(), static_cast<std::int16_t>(registered.size() - 1));
  }
  EXPECT_EQ(registered, names);
}

TEST_F(SignalEvalTest, OperandsCleanShortNamesAndFindTheFirstOfTwo) {
  Open({{"u ab.c", "", 0, {}},
        {" x y\nzz", "", 0, {}},
        {"\nQQ", "", 0, {}},
        {"дуп"_w, "В"_w, 0, {1, 1}},
        {"ДУП"_w, "А"_w, 0, {2, 2}},
        {"T", "", 0, {5, 5}}},
       10.0, 2);
  std::vector<std::string> registered;
  for (auto* r = context_.Evaluator->Names->First; r != nullptr; r = r->Next)
    registered.push_back(r->Name);
  // Names are registered in upper case, and duplicates stay in the list. "\nQQ" gives an empty
  // name because nothing precedes its line feed, yet it still takes a place, which keeps positions
  // equal to item indices.
  EXPECT_EQ(registered, (std::vector<std::string>{"UABC", "XY", "", "ДУП"_w, "ДУП"_w, "T", "T"}));
  // The item keeps the cleaned name in its original case; only the registered one is in capitals.
  EXPECT_EQ(context_.SignalItems[0]->ShortName, "uabc");

  // The earlier of two equal names wins, and a channel named T hides time.
  EXPECT_EQ(Eval("ДУП"_w).AsSmallint(), 3);
  // Index 5 is the channel; the time signal sits behind it at 6 and cannot be reached by name.
  EXPECT_EQ(Eval("T").AsSmallint(), 5);
  EXPECT_THROW(Eval("QQ"), expr::EVarUnknown);
}

TEST(SignalOperandCleaning, KeepsTextBeforeLineFeedWithoutDelimiters) {
  struct Case {
    std::string in, out;
  };
  // Spaces, dots, brackets, "#" and control characters including 0x7F are dropped, while "@", "_"
  // and bytes above 0x7F stay. Case is not changed here.
  const std::vector<Case> cases = {
      {"U1", "U1"},
      {"I (фаза A)"_w, "IфазаA"_w},
      {"a@b_c#d", "a@b_cd"},
      {"first\nsecond", "first"},
      {"\nlater", ""},
      {std::string("x\x7Fy\x01z"), "xyz"},
      {"\xC0\xFF\x98", "\xC0\xFF\x98"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(signals::CleanShortName(c.in), c.out);
  }
}

TEST_F(SignalEvalTest, ProcessWithoutUsableChannelsOffersOnlyTime) {
  Open({{"D", "", 0, {}, {1, 1, 1}, quandle::kDigital}}, 4.0, 3);
  EXPECT_EQ(context_.ChannelCount, 1);
  // The digital channel is counted above but gets no item, so time moves up to index 0.
  EXPECT_EQ(context_.SignalCount, 1);
  const Variant t = Eval("T");
  EXPECT_EQ(ItemOf(t).ShortName, "T");
  // The time signal is read like any host operand: i / F seconds.
  const Variant twice = Eval("T*2");
  // At F = 4 the times are 0, 0.25 and 0.5 s, doubled here.
  EXPECT_EQ(SamplesOf(twice), (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST_F(SignalEvalTest, ReleaseFreesEvaluatorItemsAndTimeSignalOnce) {
  OpenStandard();
  // Adds a computed item, so the release has more to free than the operands.
  Eval("A+B");
  signals::ReleaseSignalOperands(context_);
  EXPECT_EQ(context_.Evaluator, nullptr);
  EXPECT_TRUE(context_.SignalItems.empty());
  // A handle of 0 means that no time signal is held, which is how a repeated release can find
  // nothing to do.
  EXPECT_EQ(context_.TimeSignal, 0u);
  EXPECT_EQ(quandle::LiveTimeSignals(process_), 0u);
  signals::ReleaseSignalOperands(context_);  // a second release does nothing
  EXPECT_EQ(quandle::LiveTimeSignals(process_), 0u);
}

TEST_F(SignalEvalTest, ContextDestructorReleasesTheTimeSignal) {
  const QProcess p = quandle::CreateProcess(10.0, 2);
  {
    // A context of its own in an inner scope: leaving the block runs the destructor with no
    // explicit release before it.
    tEvalContext local;
    signals::MakeSignalOperands(local, p, nullptr);
    // Shows that the signal existed; without this, the zero after the block would prove nothing.
    EXPECT_EQ(quandle::LiveTimeSignals(p), 1u);
  }
  EXPECT_EQ(quandle::LiveTimeSignals(p), 0u);
}

TEST_F(SignalEvalTest, ValueScaleChoosesTheFactorOfHostSamples) {
  OpenStandard(100.0, quandle::kSecondary);
  EXPECT_EQ(context_.ValScaleIndx, quandle::kSecondary);
  // Adding 0 forces a computed item, since a bare "A" would return the host item, which has no
  // stored samples. Sample 0 is 1 * 10 kV = 10000 V.
  const Variant r = Eval("A+0");  // A in kV: raw (i + 1) times 10 kV
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(SamplesOf(r)[static_cast<std::size_t>(i)], (i + 1) * 10000.0f);
}

TEST_F(SignalEvalTest, BareHostNameIsTheHostItemItself) {
  OpenStandard();
  const Variant a = Eval("A");
  EXPECT_EQ(a.Type(), support::VarType::Smallint);
  EXPECT_EQ(a.AsSmallint(), 0);
  EXPECT_EQ(ItemCount(), 8u);
  // Naming a channel reads nothing from the host; reads start with the first operation on it.
  EXPECT_EQ(Reads("A"), 0u);
}

TEST_F(SignalEvalTest, IsZeroOnlyForNumbersEqualToZero) {
  OpenStandard();
  auto& parser = *context_.Evaluator;
  // This operand also carries the value 0, as the index of the first item. The type has to decide,
  // or dividing by A would count as dividing by zero.
  EXPECT_FALSE(parser.IsZero(signals::SignalOperand(0)));
  const Variant zeros = Eval("A*0");  // a signal of zeros is no zero divisor
  EXPECT_FALSE(parser.IsZero(zeros));
  EXPECT_TRUE(parser.IsZero(Variant::Integer(0)));
  EXPECT_TRUE(parser.IsZero(Variant::Double(0.0)));
  EXPECT_TRUE(parser.IsZero(Variant::Double(-0.0)));
  // As a float this would round to 0, so the test must be made in double.
  EXPECT_FALSE(parser.IsZero(Variant::Double(1e-300)));
  EXPECT_FALSE(parser.IsZero(Variant::Integer(-1)));
}

TEST_F(SignalEvalTest, ItemPastIndex32767IsRefusedWithAClearError) {
  // With no channels the list starts with time alone, at index 0.
  Open({}, 1.0, 0);
  while (ItemCount() < signals::kMaxSignalItems) context_.NewSignalItem(0, signals::kComputedOperand);
  // Indices are 16-bit signed, so 32767 is the last one that fits and the list ends at 32768
  // items.
  EXPECT_EQ(context_.SignalItems.back()->Index, 32767);
  try {
    context_.NewSignalItem(0, signals::kComputedOperand);
    FAIL() << "no error";
  } catch (const expr::EOverflow& e) {
    EXPECT_EQ(std::string(e.what()), "Слишком много сигналов в вычислении: не более 32768"_w);
  }
  // The refused call leaves the list at its limit, with no half-made item added.
  EXPECT_EQ(ItemCount(), signals::kMaxSignalItems);
  // An operation on "T" needs a new item: the evaluation ends with that error.
  EXPECT_THROW(Eval("T+1"), expr::EOverflow);
}

TEST_F(SignalEvalTest, EmptyProcessGivesEmptyResults) {
  // The frequency is not zero, so INT passes its own check and the empty length is what gets
  // tested.
  Open({{"A", "В"_w, 0, {}}, {"B", "В"_w, 0, {}}}, 100.0, 0);
  EXPECT_EQ(context_.RecCount, 0);
  for (const char* text : {"A+B", "2/A", "A*3", "DIF(A)", "INT(A)", "SQRT(A)"}) {
    SCOPED_TRACE(text);
    const Variant r = Eval(text);
    // Even without samples, each operation makes a computed item, and 2/A meets no zero divisor
    // because there is nothing to divide by.
    EXPECT_EQ(ItemOf(r).Kind, signals::kComputedOperand);
    EXPECT_EQ(ItemOf(r).Length, 0);
    EXPECT_TRUE(SamplesOf(r).empty());
  }
}

}  // namespace
}  // namespace signals_test
