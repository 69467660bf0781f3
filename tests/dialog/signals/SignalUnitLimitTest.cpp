// Derived units are not reduced while an expression runs, so nesting could
// double a unit text at every step and hang the host in the text and its
// algebra (found by fuzzing: 20 nested SQR took minutes and gigabytes). Past
// kMaxDerivedEdIzm characters the evaluation ends with EOverflow instead.
#include <string>
#include <vector>

#include "SignalFixture.h"
#include "expr/Errors.h"

namespace signals_test {
namespace {

std::string Nested(const std::string& function, int depth, const std::string& inner) {
  std::string text = inner;
  for (int i = 0; i < depth; ++i) text = function + "(" + text + ")";
  return text;
}

TEST_F(SignalEvalTest, UnitLimitEndsRunawayUnitsWithEOverflow) {
  OpenStandard();
  struct Case {
    std::string text;
  };
  const std::vector<Case> cases = {
      {Nested("SQR", 20, "B")},
      {Nested("SQR", 10, "B")},  // 2^10 factors of 'В': 2047 characters
      {Nested("INT", 600, "B")},
      {"B/" + Nested("SQR", 10, "C")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    try {
      Eval(c.text);
      ADD_FAILURE() << "no error";
    } catch (const expr::EOverflow& e) {
      EXPECT_EQ(std::string(e.what()), dialog::UnitTooLongMessage());
    }
  }
  // Line by line through variables, as the dialog hands them over.
  for (const char* line : {"X1=SQR(SQR(SQR(SQR(B))))", "X2=X1*X1", "X3=X2*X2", "X4=X3*X3", "X5=X4*X4",
                           "X6=X5*X5"})
    Eval(line);
  EXPECT_EQ(ItemOf(Eval("X6")).EdIzm.size(), 1023u);
  EXPECT_THROW(Eval("X6*X6"), expr::EOverflow);

  EXPECT_EQ(dialog::UnitTooLongMessage(),
            "Слишком длинная единица измерения результата: более 1024 знаков"_w);
}

TEST_F(SignalEvalTest, UnitLimitLeavesOrdinaryUnitsAlone) {
  OpenStandard();
  // Eight nested SQR: 2^8 factors of 'В' joined by '*', 511 characters.
  const Variant r = Eval(Nested("SQR", 8, "B"));
  EXPECT_EQ(ItemOf(r).EdIzm.size(), 511u);
  EXPECT_EQ(ItemOf(Eval("B*C/A")).EdIzm, "В*А/В"_w);
  // The evaluator is usable after the error.
  EXPECT_THROW(Eval(Nested("SQR", 12, "B")), expr::EOverflow);
  EXPECT_EQ(ItemOf(Eval("SQR(B)")).EdIzm, "В*В"_w);
}

}  // namespace
}  // namespace signals_test
