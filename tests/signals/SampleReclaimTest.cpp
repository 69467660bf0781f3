// ReleaseUnreachableSamples: the samples of computed items that no variable
// and no held Variant names go; everything still nameable keeps its samples.
#include <vector>

#include "SignalFixture.h"
#include "signals/SampleReclaim.h"

namespace signals_test {
namespace {

TEST_F(SignalEvalTest, ReclaimFreesOnlyWhatNothingCanName) {
  OpenStandard();
  const Variant variable = Eval("X=A*2");  // a variable keeps its item
  const Variant held = Eval("B+C");        // kept by the caller
  const Variant dropped = Eval("A*B");     // nothing names it any more
  const std::vector<float> xBefore = SamplesOf(variable);
  const std::vector<float> heldBefore = SamplesOf(held);
  ASSERT_EQ(signals::HeldSampleBytes(context_), 3 * 8 * sizeof(float));

  const Variant stillHeld[] = {held};
  EXPECT_EQ(signals::ReleaseUnreachableSamples(context_, stillHeld), 8 * sizeof(float));

  EXPECT_TRUE(ItemOf(dropped).Samples.empty());
  EXPECT_EQ(ItemOf(dropped).Length, 8);  // the item and its index stay
  EXPECT_EQ(SamplesOf(variable), xBefore);
  EXPECT_EQ(SamplesOf(held), heldBefore);
  EXPECT_EQ(ItemCount(), static_cast<std::size_t>(context_.SignalCount) + 3);
  // Host items are untouched and the evaluator goes on: the variable reads
  // its kept samples.
  EXPECT_EQ(signals::ReleaseUnreachableSamples(context_, stillHeld), 0u);
  const std::vector<float> doubled = SamplesOf(Eval("X+X"));
  for (std::size_t i = 0; i < doubled.size(); ++i) EXPECT_EQ(doubled[i], 2 * xBefore[i]) << i;
  // X assigned again: it names the new item, and its first one can go.
  const Variant second = Eval("X=B*3");
  const std::vector<float> secondSamples = SamplesOf(second);
  EXPECT_EQ(SamplesOf(Eval("X")), secondSamples);

  // Without the held Variant its item goes as well, and so do X+X's and X's
  // first value; X's new value is still named.
  EXPECT_EQ(signals::ReleaseUnreachableSamples(context_), 3 * 8 * sizeof(float));
  EXPECT_TRUE(ItemOf(variable).Samples.empty());
  EXPECT_EQ(signals::HeldSampleBytes(context_), 8 * sizeof(float));
  EXPECT_EQ(SamplesOf(second), secondSamples);
}

// The right operand of a signal-with-signal operation is given back as soon
// as the operation is done when nothing names it; a variable's value is not.
TEST_F(SignalEvalTest, AConsumedIntermediateIsGivenBackAtOnce) {
  OpenStandard();
  const Variant sum = Eval("SQR(A)+SQR(B)+SQR(C)*C-SQR(A)/SQR(B)");
  EXPECT_EQ(signals::HeldSampleBytes(context_), 8 * sizeof(float));  // the result alone
  for (std::int32_t i = 0; i < 8; ++i) {
    const double a = Value("A", i), b = Value("B", i), c = Value("C", i);
    const auto sa = static_cast<float>(a * a), sb = static_cast<float>(b * b);
    if (sb == 0) continue;  // a zero divisor under "result 0"
    const auto product = static_cast<float>(double{static_cast<float>(c * c)} * c);
    const auto left =
        static_cast<float>(double{static_cast<float>(double{sa} + double{sb})} + double{product});
    const auto quotient = static_cast<float>(double{sa} / double{sb});
    const auto want = static_cast<float>(double{left} - double{quotient});
    EXPECT_EQ(SamplesOf(sum)[static_cast<std::size_t>(i)], want) << i;
  }

  const Variant named = Eval("SQR(C)+(X=SQR(A))");
  const std::vector<float> x = SamplesOf(Eval("X"));
  ASSERT_EQ(x.size(), 8u);
  EXPECT_EQ(x[1], static_cast<float>(Value("A", 1) * Value("A", 1)));
  const auto c2 = static_cast<float>(Value("C", 1) * Value("C", 1));
  EXPECT_EQ(SamplesOf(named)[1], static_cast<float>(double{c2} + double{x[1]}));
}

TEST_F(SignalEvalTest, OnlyAVariablesCurrentValueNamesAnItem) {
  OpenStandard();
  const Variant first = Eval("X=A*2");
  const Variant second = Eval("X=A*3");
  const Variant alias = Eval("Y=X");
  const expr::tNameList& names = *context_.Evaluator->Names;
  EXPECT_FALSE(signals::NamedByVariable(names, first.AsSmallint()));
  EXPECT_TRUE(signals::NamedByVariable(names, second.AsSmallint()));
  EXPECT_EQ(alias, second);
  EXPECT_FALSE(signals::NamedByVariable(names, Eval("A*4").AsSmallint()));
  EXPECT_TRUE(signals::NamedByVariable(names, 0));  // the host item A
}

// A value an assignment replaced may still be an operand of the line that
// replaced it: it is not written in place there. X + (X + (X=B)) adds X's
// old value twice.
TEST_F(SignalEvalTest, AReplacedValueIsNotWrittenWhileItsLineRuns) {
  OpenStandard();
  const std::vector<float> old = SamplesOf(Eval("X=A*2"));
  const std::vector<float> sum = SamplesOf(Eval("X+(X+(X=B))"));
  ASSERT_EQ(sum.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const auto inner = static_cast<float>(double{old[i]} + Value("B", static_cast<std::int32_t>(i)));
    EXPECT_EQ(sum[i], static_cast<float>(double{old[i]} + double{inner})) << i;
  }
  EXPECT_EQ(SamplesOf(Eval("X*1")), SamplesOf(Eval("B*1")));
}

}  // namespace
}  // namespace signals_test
