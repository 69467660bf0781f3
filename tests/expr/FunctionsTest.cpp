// The standard functions: the table, the routines at 32-bit precision, and
// the running state of DIF and INT.

#include "expr/Functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestEvaluator.h"

namespace {

using expr::FunctionOf;
using expr::FunctionTable;
using expr::tFunctionState;

// Finds a routine by its exact upper-case name and calls it once with a fresh state. That suits
// functions of x alone; DIF and INT depend on the state and are tested as runs below. An unknown
// name fails the test and yields 0.
float Apply(const std::string& name, float x) {
  for (const auto& entry : FunctionTable)
    if (entry.Name == name) {
      tFunctionState state;
      return entry.Routine(x, &state);
    }
  ADD_FAILURE() << "no function " << name;
  return 0.0f;
}

TEST(Functions, TableHoldsTheNamesInCodeOrder) {
  const std::vector<std::string> names = {"ABS", "NEG", "SIGN", "SQR", "SQRT", "DIF",
                                          "INT", "LG", "LN", "EXP", "SIN", "COS",
                                          "TAN", "TG", "ARCSIN", "ARCCOS", "ARCTAN", "ARCTG"};
  // The loop below indexes the table by position, so a wrong size has to end the test here.
  ASSERT_EQ(FunctionTable.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(FunctionTable[i].Name, names[i]);
    EXPECT_LE(FunctionTable[i].Name.size(), 7u);
    // A function's code is its table position plus 3, so ABS is 3 and ARCTG, at position 17, is
    // 20. Inserting or moving an entry changes the codes of those after it.
    const auto code = static_cast<std::uint8_t>(i + 3);
    // Comparing addresses shows that FunctionOf returns the table entry itself, not a copy.
    EXPECT_EQ(&FunctionOf(code), &FunctionTable[i]);
  }
  EXPECT_EQ(FunctionOf(expr::kCodeNEG).Name, "NEG");
  EXPECT_EQ(FunctionOf(expr::kCodeDIF).Name, "DIF");
  EXPECT_EQ(FunctionOf(expr::kCodeINT).Name, "INT");
  // TAN and TG, ARCTAN and ARCTG: two codes, one routine.
  EXPECT_EQ(FunctionOf(15).Routine, FunctionOf(16).Routine);
  EXPECT_EQ(FunctionOf(19).Routine, FunctionOf(20).Routine);
  // 2 and 21 lie just outside the codes 3 to 20.
  EXPECT_THROW(FunctionOf(2), std::out_of_range);
  EXPECT_THROW(FunctionOf(21), std::out_of_range);
}

// x and argument state the same value twice, once for the direct call and once for the parser;
// they have to be changed together.
struct ValueCase {
  std::string name;
  float x;
  std::string argument;  // x as expression text
  float expected;        // exactly, as a float
};

// Results are compared exactly, without a tolerance, so each expected value must be the float
// nearest to the true result.
TEST(Functions, GiveTheNearestFloat) {
  const std::vector<ValueCase> cases = {
      {"ABS", -2.5f, "-2.5", 2.5f},
      {"ABS", 3.0f, "3", 3.0f},
      {"NEG", 0.0f, "0", 0.0f},
      {"NEG", 2.5f, "2.5", -2.5f},
      {"SIGN", -0.001f, "-0.001", -1.0f},
      {"SIGN", 0.0f, "0", 0.0f},
      {"SIGN", -0.0f, "-0", 0.0f},
      {"SIGN", 3.0f, "3", 1.0f},
      {"SQR", 3.0f, "3", 9.0f},
      {"SQR", -1.5f, "-1.5", 2.25f},
      {"SQRT", 9.0f, "9", 3.0f},
      {"SQRT", 2.0f, "2", 1.4142135f},
      {"EXP", 0.0f, "0", 1.0f},
      {"LN", 1.0f, "1", 0.0f},
      {"LG", 1000.0f, "1000", 3.0f},
      {"LG", 100.0f, "100", 2.0f},
      {"LG", 0.01f, "0.01", -2.0f},
      {"SIN", 0.0f, "0", 0.0f},
      {"COS", 0.0f, "0", 1.0f},
      {"TAN", 0.0f, "0", 0.0f},
      {"TAN", 1.0f, "1", 1.5574077f},
      {"TG", 1.0f, "1", 1.5574077f},
      {"ARCTAN", 1.0f, "1", 0.7853982f},
      {"ARCTG", 1.0f, "1", 0.7853982f},
      {"ARCTAN", -1.0f, "-1", -0.7853982f},
      {"ARCSIN", 1.0f, "1", 1.5707964f},
      {"ARCSIN", -1.0f, "-1", -1.5707964f},
      {"ARCSIN", 0.5f, "0.5", 0.5235988f},
      {"ARCCOS", 1.0f, "1", 0.0f},
      {"ARCCOS", 0.0f, "0", 1.5707964f},
      {"ARCCOS", -1.0f, "-1", 3.1415927f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.argument);
    // The routine directly ...
    EXPECT_EQ(Apply(c.name, c.x), c.expected);
    // ... and through the evaluator, which hands it float(value).
    expr_test::TestEvaluator e;
    // A negative argument such as "-2.5" is parsed as NEG applied to 2.5, so these cases pass
    // through two routines.
    const support::Variant v = e.Evaluate(c.name + "(" + c.argument + ")");
    ASSERT_EQ(v.Type(), support::VarType::Double);
    EXPECT_EQ(v.AsDouble(), static_cast<double>(c.expected));
  }
  // A float result, not the double one.
  EXPECT_NE(static_cast<double>(Apply("SQRT", 2.0f)), std::sqrt(2.0));
  // 0.0f and -0.0f compare equal, so the NEG case in the table cannot tell them apart; the sign
  // bit shows that NEG of 0 is -0.
  EXPECT_TRUE(std::signbit(Apply("NEG", 0.0f)));
}

TEST(Functions, OutOfDomainGivesNaNOrInfinity) {
  // At zero the logarithms may give either NaN or infinity; both are non-finite, and these checks
  // accept either.
  const auto invalid = [](float r) { return std::isnan(r) || std::isinf(r); };
  EXPECT_TRUE(std::isnan(Apply("SQRT", -1.0f)));
  EXPECT_TRUE(std::isnan(Apply("LN", -1.0f)));
  EXPECT_TRUE(std::isnan(Apply("LG", -1.0f)));
  EXPECT_TRUE(invalid(Apply("LN", 0.0f)));
  EXPECT_TRUE(invalid(Apply("LG", 0.0f)));
  EXPECT_TRUE(std::isnan(Apply("ARCSIN", 1.5f)));
  EXPECT_TRUE(std::isnan(Apply("ARCCOS", -1.5f)));
  EXPECT_TRUE(std::isinf(Apply("EXP", 100.0f)));  // beyond the float range
  // The square of 1e30 is 1e60, which a double holds but a float does not, so the overflow appears
  // when the result is narrowed.
  EXPECT_TRUE(std::isinf(Apply("SQR", 1e30f)));
  EXPECT_TRUE(std::isnan(Apply("SIGN", std::numeric_limits<float>::quiet_NaN())));
}

// start is the state before the first sample. Acc is the previous sample for DIF and the running
// sum for INT; Scale is the sampling frequency, by which DIF multiplies and INT divides.
struct RunCase {
  std::string name;
  tFunctionState start;
  std::vector<float> input;
  std::vector<float> output;
  float finalAcc;
};

TEST(Functions, DifAndIntCarryTheirStateAlongARun) {
  const float inf = std::numeric_limits<float>::infinity();
  // The first DIF case starts at Acc 1 with Scale 10: (1-1)*10 = 0, (3-1)*10 = 20, (6-3)*10 = 30,
  // and Acc ends at 6. INT with the same input sums 1, 4, 10 and divides each by 10. With Scale 0
  // DIF gives zeros but INT divides by zero and gives infinity.
  const std::vector<RunCase> cases = {
      {"DIF", {1.0f, 10.0f}, {1, 3, 6}, {0, 20, 30}, 6},
      {"DIF", {1.0f, 0.0f}, {1, 3, 6}, {0, 0, 0}, 6},
      {"DIF", {0.0f, 1000.0f}, {0.5f, 0.25f}, {500, -250}, 0.25f},
      {"INT", {0.0f, 10.0f}, {1, 3, 6}, {0.1f, 0.4f, 1.0f}, 10},
      {"INT", {0.0f, 1.0f}, {0.5f, 0.5f, -2}, {0.5f, 1, -1}, -1},
      {"INT", {0.0f, 0.0f}, {1}, {inf}, 1},
      // The sum is kept at single precision: adding 1 to 2^24 is lost.
      {"INT", {16777216.0f, 1.0f}, {1, 1}, {16777216.0f, 16777216.0f}, 16777216.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " from Acc " + std::to_string(c.start.Acc) + ", Scale " +
                 std::to_string(c.start.Scale));
    const auto routine = c.name == "DIF" ? FunctionOf(expr::kCodeDIF).Routine
                                         : FunctionOf(expr::kCodeINT).Routine;
    // The routine updates the state it is given, so it works on a copy and start stays available
    // for the Scale check.
    tFunctionState state = c.start;
    std::vector<float> out;
    // One state serves the whole run, in input order; a fresh state per sample would lose the
    // previous sample or the sum.
    for (float x : c.input) out.push_back(routine(x, &state));
    EXPECT_EQ(out, c.output);
    EXPECT_EQ(state.Acc, c.finalAcc);
    EXPECT_EQ(state.Scale, c.start.Scale);
  }
}

}  // namespace
