// Derived units are not reduced while an expression runs, so nesting could
// double a unit text at every step and hang the host in the text and its
// algebra (found by fuzzing: 20 nested SQR took minutes and gigabytes). Past
// kMaxDerivedEdIzm characters the unit becomes empty (unknown) and the
// evaluation goes on.
#include <string>
#include <vector>

#include "SignalFixture.h"

namespace signals_test {
namespace {

std::string Nested(const std::string& function, int depth, const std::string& inner) {
  std::string text = inner;
  for (int i = 0; i < depth; ++i) text = function + "(" + text + ")";
  return text;
}

std::string Product(const std::string& factor, int count) {
  std::string text = factor;
  for (int i = 1; i < count; ++i) text += "*" + factor;
  return text;
}

TEST_F(SignalEvalTest, UnitLimitMakesARunawayUnitUnknownAndComputesTheValues) {
  OpenStandard();
  struct Case {
    std::string text;
    double sample0;  // the value of sample 0, from B's 4 V, C's 1 A, N's 3
  };
  // 4 squared ten times is beyond a float: SQR's invalid value gives 0.
  const std::vector<Case> cases = {
      {Nested("SQR", 20, "B"), 0.0},
      {Nested("SQR", 10, "B"), 0.0},  // 2^10 factors of 'В': 2047 characters
      {Nested("INT", 600, "B"), 0.0},  // 4 / 100^600 at 100 Hz
      {"B/" + Nested("SQR", 10, "C"), 4.0},
      {Product("B", 513), kInf},  // 1025 characters
      // Unknown stays unknown, whatever comes after.
      {Product("B", 600), kInf},
      {"N+" + Nested("SQR", 10, "B"), 3.0},
      {"ABS(" + Nested("SQR", 12, "B") + ")/2*C", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const Variant r = Eval(c.text);
    const tSignalItem& item = ItemOf(r);
    EXPECT_EQ(item.EdIzm, "");
    ASSERT_EQ(item.Samples.size(), 8u);
    EXPECT_EQ(item.Samples[0], static_cast<float>(c.sample0));
  }
  // Line by line through variables, as the dialog hands them over.
  for (const char* line : {"X1=SQR(SQR(SQR(SQR(B))))", "X2=X1*X1", "X3=X2*X2", "X4=X3*X3", "X5=X4*X4",
                           "X6=X5*X5"})
    Eval(line);
  EXPECT_EQ(ItemOf(Eval("X6")).EdIzm.size(), 1023u);
  EXPECT_EQ(ItemOf(Eval("X6*X6")).EdIzm, "");
  EXPECT_TRUE(ItemOf(Eval("X6*X6")).EdIzmUnknown);
  EXPECT_EQ(ItemOf(Eval("1/X6")).EdIzm.size(), 1024u);  // '/В/В/…'
  // A function without a unit gives a known one again.
  const Variant sign = Eval("SIGN(X6*X6)*C");
  EXPECT_EQ(ItemOf(sign).EdIzm, "А"_w);
  EXPECT_FALSE(ItemOf(sign).EdIzmUnknown);
}

TEST_F(SignalEvalTest, UnitLimitLeavesOrdinaryUnitsAlone) {
  OpenStandard();
  // Eight nested SQR: 2^8 factors of 'В' joined by '*', 511 characters.
  EXPECT_EQ(ItemOf(Eval(Nested("SQR", 8, "B"))).EdIzm.size(), 511u);
  EXPECT_EQ(ItemOf(Eval(Product("B", 512))).EdIzm.size(), 1023u);
  EXPECT_EQ(ItemOf(Eval("B*C/A")).EdIzm, "В*А/В"_w);
  EXPECT_EQ(ItemOf(Eval("SQR(B)")).EdIzm, "В*В"_w);
}

}  // namespace
}  // namespace signals_test
