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

  // Without the held Variant its item goes as well; X's (changed in place
  // by X+X) is still named.
  EXPECT_EQ(dialog::ReleaseUnreachableSamples(context_), 8 * sizeof(float));
  EXPECT_EQ(dialog::HeldSampleBytes(context_), 8 * sizeof(float));
}

}  // namespace
}  // namespace signals_test
