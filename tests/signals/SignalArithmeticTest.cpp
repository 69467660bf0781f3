// The four arithmetic operators over signals and numbers: the result rule,
// units, draw modes, the division rule and the number arithmetic.
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "SignalFixture.h"
#include "expr/Errors.h"

namespace signals_test {
namespace {

using Expected = std::function<double(std::int32_t)>;

void ExpectSamples(std::span<const float> got, std::int32_t n, const Expected& expected) {
  ASSERT_EQ(got.size(), static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i)
    EXPECT_EQ(got[static_cast<std::size_t>(i)], static_cast<float>(expected(i))) << "sample " << i;
}

// The text with every X replaced by a variable of its own ("V0", "V1", ...),
// so that each case starts from a variable no earlier case assigned.
std::string WithFreshName(const std::string& text, int n) {
  const std::string name = "V" + std::to_string(n);
  std::string out;
  for (char ch : text) out += ch == 'X' ? name : std::string(1, ch);
  return out;
}

TEST_F(SignalEvalTest, HostPlusItselfReadsTwicePerSampleAndLeavesTheHostAlone) {
  OpenStandard();
  quandle::ResetReadCounts();
  const Variant r = Eval("A+A");
  EXPECT_EQ(Reads("A"), 16u);
  EXPECT_EQ(r.AsSmallint(), 8);
  EXPECT_EQ(ItemOf(r).Kind, signals::kComputedOperand);
  ExpectSamples(SamplesOf(r), 8, [&](std::int32_t i) { return 2 * Value("A", i); });
  const tSignalItem& a = *context_.SignalItems[0];
  EXPECT_EQ(a.Kind, signals::kHostOperand);
  EXPECT_TRUE(a.Samples.empty());
  EXPECT_EQ(a.EdIzm, "кВ"_w);
  EXPECT_EQ(Eval("A").AsSmallint(), 0);  // the variable still names the host item
}

TEST_F(SignalEvalTest, ChainOnAComputedItemKeepsOneItem) {
  OpenStandard();
  context_.OnePass = false;  // the operations' own passes (one pass makes one item)
  quandle::ResetReadCounts();
  const Variant r = Eval("(A+B)*2-C/4");
  // (A+B) makes the one new item; *2 works on it in place; C/4 makes a
  // second one, and the subtraction goes into the first.
  EXPECT_EQ(ItemCount(), 10u);
  EXPECT_EQ(r.AsSmallint(), 8);
  EXPECT_EQ(Reads("A"), 8u);
  EXPECT_EQ(Reads("C"), 8u);
  ExpectSamples(SamplesOf(r), 8, [&](std::int32_t i) {
    const float sum = static_cast<float>(Value("A", i) + Value("B", i));
    const float twice = static_cast<float>(sum * 2.0);
    const float quarter = static_cast<float>(Value("C", i) / 4.0);
    return static_cast<double>(twice) - quarter;
  });
}

TEST_F(SignalEvalTest, AVariableOnBothSidesIsReadIntoANewItemAndKeepsItsValue) {
  OpenStandard();
  choice_ = signals::kErrorChoiceZero;
  struct Case {
    const char* text;
    Expected expected;  // from x, the variable's value
  };
  const std::vector<Case> cases = {
      {"X*X", [](double x) { return x * x; }},
      {"X-X", [](double) { return 0.0; }},
      {"X+X", [](double x) { return x + x; }},
      {"X/X", [](double x) { return x == 0.0 ? 0.0 : 1.0; }},
      // The copy is made once; what follows works on it in place.
      {"X*2+X", [](double x) { return static_cast<float>(x * 2) + x; }},
      {"2*X", [](double x) { return 2 * x; }},
      {"-X", [](double x) { return -x; }},
      {"ABS(X)", [](double x) { return std::fabs(x); }},
      {"SQR(X)", [](double x) { return x * x; }},
  };
  int fresh = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string name = WithFreshName("X", fresh);
    const std::string text = WithFreshName(c.text, fresh++);
    const Variant x = Eval(name + "=B+0");
    const std::vector<float> before = SamplesOf(x);
    const std::size_t items = ItemCount();
    const Variant r = Eval(text);
    EXPECT_EQ(static_cast<std::size_t>(r.AsSmallint()), items);
    EXPECT_EQ(ItemCount(), items + 1);
    ExpectSamples(SamplesOf(r), 8, [&](std::int32_t i) {
      return c.expected(before[static_cast<std::size_t>(i)]);
    });
    EXPECT_EQ(SamplesOf(x), before);
  }
  // An operation that fails part-way leaves the variable as it was.
  choice_ = signals::kErrorChoiceReport;
  const Variant x = Eval("Z=A+0");
  const std::vector<float> before = SamplesOf(x);
  const std::string unit = ItemOf(x).EdIzm;
  EXPECT_EQ(ErrorOf("Z/B"), "Деление на 0 на отсчёте 5"_w);
  EXPECT_EQ(SamplesOf(x), before);
  EXPECT_EQ(ItemOf(x).EdIzm, unit);
}

// With no error choice a zero divisor's sample is left as it is: a quotient
// of a variable (into a new item, the variable's own stays) leaves the
// variable's value there, as a quotient of a copy of it does.
TEST_F(SignalEvalTest, AVariablesQuotientUnderNoChoiceIsThatOfItsCopy) {
  OpenStandard();
  choice_ = signals::kErrorChoiceNone;
  const std::vector<float> v = SamplesOf(Eval("V=A+0"));
  Eval("Y=B+0");
  struct Case {
    const char* text;
    const char* copy;
  };
  for (const Case& c : {Case{"V/B", "(V+0)/B"}, Case{"V/W", "(V+0)/W"}, Case{"1/Y", "1/(Y+0)"},
                        Case{"Y/Y", "(Y+0)/Y"}}) {
    SCOPED_TRACE(c.text);
    const ReadSignalBlockRFunction block = context_.BlockRead;
    for (const bool onePass : {true, false})
      for (const ReadSignalBlockRFunction read : {block, ReadSignalBlockRFunction{nullptr}}) {
        context_.OnePass = onePass;
        context_.BlockRead = read;
        EXPECT_EQ(SamplesOf(Eval(c.text)), SamplesOf(Eval(c.copy)));
      }
    context_.BlockRead = block;
  }
  EXPECT_EQ(SamplesOf(Eval("V/B"))[5], v[5]);  // B is 0 at sample 5
  EXPECT_EQ(SamplesOf(Eval("V")), v);
}

struct CombinationCase {
  const char* text;
  std::string unit;
  std::uint8_t draw;
  std::function<double(const std::function<double(const char*, std::int32_t)>&, std::int32_t)> value;
};

TEST_F(SignalEvalTest, EveryOperandCombinationGivesItsUnitDrawModeAndSamples) {
  OpenStandard();
  const std::vector<CombinationCase> cases = {
      // signal with signal: units joined, the larger draw mode
      {"A+B", "В"_w, 2, [](auto v, auto i) { return v("A", i) + v("B", i); }},
      {"A-C", "", 1, [](auto v, auto i) { return v("A", i) - v("C", i); }},
      {"A+N", "В"_w, 1, [](auto v, auto i) { return v("A", i) + v("N", i); }},
      {"N-A", "В"_w, 1, [](auto v, auto i) { return v("N", i) - v("A", i); }},
      {"A*B", "В*В"_w, 2, [](auto v, auto i) { return v("A", i) * v("B", i); }},
      {"A*N", "В"_w, 1, [](auto v, auto i) { return v("A", i) * v("N", i); }},
      {"N*C", "А"_w, 1, [](auto v, auto i) { return v("N", i) * v("C", i); }},
      {"A/C", "В/А"_w, 1, [](auto v, auto i) { return v("A", i) / v("C", i); }},
      {"N/A", "/В"_w, 1, [](auto v, auto i) { return v("N", i) / v("A", i); }},
      {"A/N", "В"_w, 1, [](auto v, auto i) { return v("A", i) / v("N", i); }},
      {"L*A", "м*В"_w, 2, [](auto v, auto i) { return v("L", i) * v("A", i); }},
      // signal with number: the signal's unit without its prefix, the
      // number in that unit (A's kV enter as V)
      {"A+2", "В"_w, 0, [](auto v, auto i) { return v("A", i) + 2; }},
      {"A-2.5", "В"_w, 0, [](auto v, auto i) { return v("A", i) - 2.5; }},
      {"A*3", "В"_w, 0, [](auto v, auto i) { return v("A", i) * 3; }},
      {"A/4", "В"_w, 0, [](auto v, auto i) { return v("A", i) / 4; }},
      {"L+1", "м"_w, 2, [](auto v, auto i) { return v("L", i) + 1; }},
      // number with signal: the same, the reciprocal for /
      {"2+A", "В"_w, 0, [](auto v, auto i) { return 2 + v("A", i); }},
      {"2-B", "В"_w, 2, [](auto v, auto i) { return 2 - v("B", i); }},
      {"3*A", "В"_w, 0, [](auto v, auto i) { return 3 * v("A", i); }},
      {"2/A", "/В"_w, 0, [](auto v, auto i) { return 2 / v("A", i); }},
      {"1+L", "м"_w, 2, [](auto v, auto i) { return 1 + v("L", i); }},
      {"1/L", "/м"_w, 2, [](auto v, auto i) { return 1 / v("L", i); }},
  };
  const auto value = [this](const char* name, std::int32_t i) { return Value(name, i); };
  for (const CombinationCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t items = ItemCount();
    const Variant r = Eval(c.text);
    EXPECT_EQ(ItemCount(), items + 1);
    EXPECT_EQ(static_cast<std::size_t>(r.AsSmallint()), items);
    const tSignalItem& item = ItemOf(r);
    EXPECT_EQ(item.Kind, signals::kComputedOperand);
    EXPECT_EQ(item.EdIzm, c.unit);
    EXPECT_EQ(item.DrawMode, c.draw);
    ExpectSamples(item.Samples, 8, [&](std::int32_t i) { return c.value(value, i); });
  }
}

TEST_F(SignalEvalTest, IntermediateResultsAreUpdatedInPlaceInEveryPosition) {
  OpenStandard();
  struct Case {
    const char* text;  // X stands for the intermediate (B+0)
    std::string unit;
    std::function<double(double x, std::int32_t i)> value;  // x: the item before
  };
  const std::vector<Case> cases = {
      {"X+C", "", [this](double x, std::int32_t i) { return x + Value("C", i); }},
      {"X*C", "В*А"_w, [this](double x, std::int32_t i) { return x * Value("C", i); }},
      {"X-7", "В"_w, [](double x, std::int32_t) { return x - 7; }},
      {"X*7", "В"_w, [](double x, std::int32_t) { return x * 7; }},
      {"7-X", "В"_w, [](double x, std::int32_t) { return 7 - x; }},
      {"7/X", "/В"_w, [](double x, std::int32_t) { return x == 0 ? 0 : 7 / x; }},  // B is 0 at 5
      {"-X", "В"_w, [](double x, std::int32_t) { return -x; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text;
    for (const char ch : std::string(c.text)) text += ch == 'X' ? std::string("(B+0)") : std::string(1, ch);
    const std::size_t items = ItemCount();
    const Variant r = Eval(text);
    // B+0 makes the one new item; the operation works on it in place.
    EXPECT_EQ(static_cast<std::size_t>(r.AsSmallint()), items);
    EXPECT_EQ(ItemCount(), items + 1);
    EXPECT_EQ(ItemOf(r).EdIzm, c.unit);
    ExpectSamples(SamplesOf(r), 8, [&](std::int32_t i) {
      return c.value(static_cast<float>(Value("B", i)), i);
    });
  }
  // A host operand on the left with a computed one on the right: new item,
  // the computed one is only read.
  const Variant y = Eval("Y=C+0");
  const std::vector<float> yBefore = SamplesOf(y);
  const Variant r = Eval("B-Y");
  EXPECT_NE(r.AsSmallint(), y.AsSmallint());
  EXPECT_EQ(SamplesOf(y), yBefore);
}

TEST_F(SignalEvalTest, HostValuesAreCombinedInDoubleAndStoredAsFloat) {
  Open({{"P", "", 0, {16777217.0}}, {"Q", "", 0, {16777216.0}}}, 1.0, 1);
  EXPECT_EQ(SamplesOf(Eval("P-Q")), std::vector<float>{1.0f});
  // Stored as a float, P+0 is 16777216: the difference is gone.
  EXPECT_EQ(SamplesOf(Eval("(P+0)-Q")), std::vector<float>{0.0f});
}

TEST_F(SignalEvalTest, ZeroDivisorSampleFollowsTheErrorChoice) {
  OpenStandard();
  const auto quotient = [this](std::int32_t i) { return Value("A", i) / Value("B", i); };

  choice_ = signals::kErrorChoiceReport;
  const std::size_t items = ItemCount();
  try {
    Eval("A/B");
    FAIL() << "no error";
  } catch (const expr::EDivByZero& e) {
    EXPECT_EQ(std::string(e.what()), "Деление на 0 на отсчёте 5"_w);
  }
  // The new item stays, with the samples before 5 written.
  ASSERT_EQ(ItemCount(), items + 1);
  const signals::SampleVector& partial = context_.SignalItems.back()->Samples;
  for (std::int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(partial[static_cast<std::size_t>(i)], static_cast<float>(quotient(i)));
  EXPECT_EQ(partial[6], 0.0f);

  for (const int choice : {signals::kErrorChoiceZero, signals::kErrorChoiceNone}) {
    SCOPED_TRACE(choice);
    choice_ = choice;
    ExpectSamples(SamplesOf(Eval("A/B")), 8, [&](std::int32_t i) { return i == 5 ? 0.0 : quotient(i); });
  }

  // In place: "none" keeps the old left sample, "zero" writes 0.
  choice_ = signals::kErrorChoiceNone;
  ExpectSamples(SamplesOf(Eval("(A+0)/B")), 8, [&](std::int32_t i) {
    return i == 5 ? static_cast<double>(static_cast<float>(Value("A", 5))) : quotient(i);
  });
  choice_ = signals::kErrorChoiceZero;
  ExpectSamples(SamplesOf(Eval("(A+0)/B")), 8, [&](std::int32_t i) { return i == 5 ? 0.0 : quotient(i); });
}

TEST_F(SignalEvalTest, ZeroAndNaNDivisorsAreCountedFromSampleZero) {
  OpenStandard();
  choice_ = signals::kErrorChoiceReport;
  EXPECT_EQ(ErrorOf("1/W"), "Деление на 0 на отсчёте 0"_w);
  EXPECT_EQ(ErrorOf("(A+0)/W"), "Деление на 0 на отсчёте 0"_w);

  // The choice is read at each zero divisor: "zero" at sample 0, then
  // "report" at the NaN of sample 2.
  int calls = 0;
  context_.ErrorChoice = [&calls] { return calls++ == 0 ? signals::kErrorChoiceZero : signals::kErrorChoiceReport; };
  EXPECT_EQ(ErrorOf("A/W"), "Деление на 0 на отсчёте 2"_w);
  EXPECT_EQ(calls, 2);
  const signals::SampleVector& partial = context_.SignalItems.back()->Samples;
  EXPECT_EQ(partial[0], 0.0f);
  EXPECT_EQ(partial[1], static_cast<float>(Value("A", 1) / Value("W", 1)));

  context_.ErrorChoice = [] { return signals::kErrorChoiceZero; };
  const std::vector<float> r = SamplesOf(Eval("2/W"));
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(r[2], 0.0f);
  EXPECT_EQ(r[3], 1.0f);
}

TEST_F(SignalEvalTest, ANumberZeroDivisorIsRefusedWhateverTheChoice) {
  OpenStandard();
  choice_ = signals::kErrorChoiceZero;
  for (const char* text : {"A/0", "A/(1-1)", "(A+B)/0.0", "1/0"}) {
    SCOPED_TRACE(text);
    const std::size_t items = ItemCount() + (std::string(text).find("A+B") != std::string::npos);
    EXPECT_EQ(ErrorOf(text), "Деление на 0"_w);
    EXPECT_EQ(ItemCount(), items);
  }
}

TEST_F(SignalEvalTest, NumbersCombineByTheVariantArithmetic) {
  OpenStandard();
  struct Case {
    const char* text;
    Variant expected;
  };
  const std::vector<Case> cases = {
      {"7/2", Variant::Double(3.5)},
      {"2*3", Variant::Integer(6)},
      {"2+3*4", Variant::Integer(14)},
      {"2-3-4", Variant::Integer(-5)},
      {"2147483647+1", Variant::Double(2147483648.0)},
      {"1.5+1", Variant::Double(2.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Variant r = Eval(c.text);
    EXPECT_EQ(r, c.expected) << support::Describe(r);
  }
  EXPECT_EQ(ItemCount(), 8u);
}

}  // namespace
}  // namespace signals_test
