// ReleaseUnreachableSamples: the samples of computed items that no variable
// and no held Variant names go; everything still nameable keeps its samples.
#include <vector>

#include "SignalFixture.h"
#include "dialog/SampleReclaim.h"

namespace signals_test {
namespace {

TEST_F(SignalEvalTest, ReclaimFreesOnlyWhatNothingCanName) {
  OpenStandard();
  const Variant variable = Eval("X=A*2");  // a variable keeps its item
  const Variant held = Eval("B+C");        // kept by the caller
  const Variant dropped = Eval("A*B");     // nothing names it any more
  const std::vector<float> xBefore = SamplesOf(variable);
  const std::vector<float> heldBefore = SamplesOf(held);
  ASSERT_EQ(dialog::HeldSampleBytes(context_), 3 * 8 * sizeof(float));

  const Variant stillHeld[] = {held};
  EXPECT_EQ(dialog::ReleaseUnreachableSamples(context_, stillHeld), 8 * sizeof(float));

  EXPECT_TRUE(ItemOf(dropped).Samples.empty());
  EXPECT_EQ(ItemOf(dropped).Length, 8);  // the item and its index stay
  EXPECT_EQ(SamplesOf(variable), xBefore);
  EXPECT_EQ(SamplesOf(held), heldBefore);
  EXPECT_EQ(ItemCount(), static_cast<std::size_t>(context_.SignalCount) + 3);
  // Host items are untouched and the evaluator goes on: the variable reads
  // its kept samples.
  EXPECT_EQ(dialog::ReleaseUnreachableSamples(context_, stillHeld), 0u);
  const std::vector<float> doubled = SamplesOf(Eval("X+X"));
  for (std::size_t i = 0; i < doubled.size(); ++i) EXPECT_EQ(doubled[i], 2 * xBefore[i]) << i;
  // X assigned again: the new record hides its value for good (references
  // find the first record), so that item can go too.
  const Variant hidden = Eval("X=B*3");
  EXPECT_EQ(SamplesOf(Eval("X")), xBefore);

  // Without the held Variant its item goes as well, and so do X+X's and the
  // hidden value's; X's first value is still named.
  EXPECT_EQ(dialog::ReleaseUnreachableSamples(context_), 3 * 8 * sizeof(float));
  EXPECT_TRUE(ItemOf(hidden).Samples.empty());
  EXPECT_EQ(dialog::HeldSampleBytes(context_), 8 * sizeof(float));
  EXPECT_EQ(SamplesOf(variable), xBefore);
}

TEST_F(SignalEvalTest, OnlyAReadableVariableNamesAnItem) {
  OpenStandard();
  const Variant first = Eval("X=A*2");
  const Variant hidden = Eval("X=A*3");
  const Variant alias = Eval("Y=X");
  const expr::tNameList& names = *context_.Evaluator->Names;
  EXPECT_TRUE(dialog::NamedByVariable(names, first.AsSmallint()));
  EXPECT_FALSE(dialog::NamedByVariable(names, hidden.AsSmallint()));
  EXPECT_EQ(alias, first);
  EXPECT_FALSE(dialog::NamedByVariable(names, Eval("A*4").AsSmallint()));
  EXPECT_TRUE(dialog::NamedByVariable(names, 0));  // the host item A
}

}  // namespace
}  // namespace signals_test
