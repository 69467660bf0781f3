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
  // X assigned again: the new record hides its value for good (references
  // find the first record), so that item can go too.
  const Variant hidden = Eval("X=B*3");
  EXPECT_EQ(SamplesOf(Eval("X")), xBefore);

  // Without the held Variant its item goes as well, and so do X+X's and the
  // hidden value's; X's first value is still named.
  EXPECT_EQ(signals::ReleaseUnreachableSamples(context_), 3 * 8 * sizeof(float));
  EXPECT_TRUE(ItemOf(hidden).Samples.empty());
  EXPECT_EQ(signals::HeldSampleBytes(context_), 8 * sizeof(float));
  EXPECT_EQ(SamplesOf(variable), xBefore);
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

TEST_F(SignalEvalTest, OnlyAReadableVariableNamesAnItem) {
  OpenStandard();
  const Variant first = Eval("X=A*2");
  const Variant hidden = Eval("X=A*3");
  const Variant alias = Eval("Y=X");
  const expr::tNameList& names = *context_.Evaluator->Names;
  EXPECT_TRUE(signals::NamedByVariable(names, first.AsSmallint()));
  EXPECT_FALSE(signals::NamedByVariable(names, hidden.AsSmallint()));
  EXPECT_EQ(alias, first);
  EXPECT_FALSE(signals::NamedByVariable(names, Eval("A*4").AsSmallint()));
  EXPECT_TRUE(signals::NamedByVariable(names, 0));  // the host item A
}

}  // namespace
}  // namespace signals_test
