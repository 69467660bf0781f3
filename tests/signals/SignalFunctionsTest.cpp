// Standard functions over signals and numbers: values at 32-bit precision,
// units, DIF and INT at the sampling frequency, invalid arguments under each
// error choice, the message pump, and the operators that are not provided.
#include <bit>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SignalFixture.h"
#include "expr/Errors.h"

namespace signals_test {
namespace {

// Evaluates expression texts over the fixture's channels and compares units, samples, errors and
// side effects with values worked out in the test. Eval gives a Variant that is either a number or
// a Smallint index into context_.SignalItems; ItemOf and SamplesOf follow that index. Items pile
// up from one evaluation to the next, starting after the 8 operands of OpenStandard, so item
// counts depend on the order of the calls. A process must be opened first, choice_ must be set
// before the Eval it is meant for, and read or pump counters are reset just before the work they
// measure.
TEST_F(SignalEvalTest, FunctionOnAHostSignalMakesANewItemAtFloatPrecision) {
  OpenStandard();
  struct Case {
    const char* text;
    const char* channel;
    double (*f)(double);
    std::string unit;
  };
  const std::vector<Case> cases = {
      {"SQRT(A)", "A", [](double x) { return std::sqrt(x); }, ""},  // the root of V does not come out even
      {"SQR(A)", "A", [](double x) { return x * x; }, "В*В"_w},
      {"ABS(S)", "S", [](double x) { return std::fabs(x); }, "Па"_w},
      {"-A", "A", [](double x) { return -x; }, "В"_w},
      {"SIN(C)", "C", [](double x) { return std::sin(x); }, ""},
      {"EXP(C)", "C", [](double x) { return std::exp(x); }, ""},
      {"SIGN(S)", "S", [](double x) { return x < 0 ? -1.0 : 1.0; }, ""},
      {"ARCTG(C)", "C", [](double x) { return std::atan(x); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    quandle::ResetReadCounts();
    // Taken before the evaluation: the new item goes to the end of the list, so its index equals
    // the old count, 8 in the first case.
    const std::size_t items = ItemCount();
    const Variant r = Eval(c.text);
    EXPECT_EQ(static_cast<std::size_t>(r.AsSmallint()), items);
    // One host read for each of the 8 samples; a second pass over the channel would show as 16.
    EXPECT_EQ(Reads(c.channel), 8u);
    const tSignalItem& item = ItemOf(r);
    // A bare channel name evaluates to the index of its own host item, so looking up the source
    // adds no item and does not disturb the next case's index.
    const tSignalItem& source = *context_.SignalItems[static_cast<std::size_t>(
        Eval(c.channel).AsSmallint())];
    EXPECT_EQ(item.EdIzm, c.unit);
    EXPECT_EQ(item.DrawMode, source.DrawMode);
    for (std::int32_t i = 0; i < 8; ++i) {
      // The rounding order matters: the argument is narrowed to float first, the function runs in
      // double, and its result is narrowed again.
      const float x = static_cast<float>(Value(c.channel, i));
      EXPECT_FLOAT_EQ(item.Samples[static_cast<std::size_t>(i)], static_cast<float>(c.f(x)))
          << "sample " << i;
    }
  }
}

// A function writes over its argument when that is already a computed item, while a host signal
// needs a new one. The test tells the two apart by counting items and then repeats the chain by
// hand.
TEST_F(SignalEvalTest, FunctionsOnAnIntermediateResultWorkInPlace) {
  OpenStandard();
  // This evaluation leaves an item of its own at index 8. The next line computes A*B afresh, which
  // is why its result sits at 9.
  const std::vector<float> before = SamplesOf(Eval("A*B"));
  const Variant r = Eval("ABS(SIN(-(A*B)))");
  // A*B makes one item; the three functions change it in place.
  EXPECT_EQ(r.AsSmallint(), 9);
  // 8 operands, the item behind "before" and one for the nested expression. A new item for each
  // step would give 13.
  EXPECT_EQ(ItemCount(), 10u);
  EXPECT_EQ(ItemOf(r).EdIzm, "");
  // A has draw mode 0 and B has 2; the product takes 2 and the functions leave it alone.
  EXPECT_EQ(ItemOf(r).DrawMode, 2);
  for (std::size_t i = 0; i < 8; ++i) {
    // Each step is rounded to float before the next one reads it, as the stored samples are. Doing
    // the whole chain in double could differ in the last bits.
    const float negated = -before[i];
    const float sine = static_cast<float>(std::sin(static_cast<double>(negated)));
    EXPECT_FLOAT_EQ(SamplesOf(r)[i], std::fabs(sine)) << "sample " << i;
  }
  // SQRT of a product of equal units gives the root unit; of no unit, SQR "*".
  EXPECT_EQ(ItemOf(Eval("SQRT(A*A)")).EdIzm, "*V");
  EXPECT_EQ(ItemOf(Eval("SQR(N)")).EdIzm, "*");
}

TEST_F(SignalEvalTest, FunctionOfANumberIsARealAtFloatPrecision) {
  OpenStandard();
  struct Case {
    const char* text;
    double expected;
  };
  // The first row shows the rounding: 16777217 is 2^24 + 1, which a float cannot hold, so it
  // becomes 16777216. The expected roots and arctangents are float literals widened to double for
  // the same reason.
  const std::vector<Case> cases = {
      {"ABS(16777217)", 16777216.0},
      {"SQRT(2)", static_cast<double>(1.41421354f)},
      {"-2", -2.0},
      {"--2", 2.0},
      {"2*-3", -6.0},
      {"SIN(0)", 0.0},
      {"ARCTAN(1)", static_cast<double>(0.785398185f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Variant r = Eval(c.text);
    EXPECT_EQ(r, Variant::Double(c.expected)) << support::Describe(r);
  }
  // No validity check on numbers: an invalid value passes on unchanged.
  choice_ = signals::kErrorChoiceReport;
  // On a signal, the report choice set above turns an invalid argument into an error; on a number
  // it has no effect.
  EXPECT_TRUE(std::isnan(Eval("SQRT(-1)").AsDouble()));
  // Functions of numbers return their value in the Variant itself, so only the 8 operands are in
  // the list.
  EXPECT_EQ(ItemCount(), 8u);
}

// DIF is the difference from the previous sample times F, and INT is the running sum divided by F.
// The loop keeps both recurrences in float, so it rounds step by step.
TEST_F(SignalEvalTest, DifAndIntRunAtTheSamplingFrequency) {
  OpenStandard(100.0);
  const Variant dif = Eval("DIF(A)");
  const Variant integral = Eval("INT(A)");
  EXPECT_EQ(ItemOf(dif).EdIzm, "В/с"_w);
  EXPECT_EQ(ItemOf(integral).EdIzm, "В*с"_w);
  // Seeding with the first sample makes the first difference zero, so DIF has no jump at the
  // start.
  float previous = static_cast<float>(Value("A", 0));
  float sum = 0.0f;
  for (std::int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const float x = static_cast<float>(Value("A", i));
    EXPECT_FLOAT_EQ(SamplesOf(dif)[static_cast<std::size_t>(i)], (x - previous) * 100.0f);
    previous = x;
    sum += x;
    EXPECT_FLOAT_EQ(SamplesOf(integral)[static_cast<std::size_t>(i)], sum / 100.0f);
  }
  EXPECT_EQ(SamplesOf(dif)[0], 0.0f);

  // DIF of a constant is 0 everywhere; INT of c is c * (i + 1) / F.
  const Variant constant = Eval("INT(N)");
  for (std::size_t i = 0; i < 8; ++i) {
    // N is 3 throughout, so with F = 100 the last sample is 3 * 8 / 100 = 0.24.
    EXPECT_FLOAT_EQ(SamplesOf(constant)[i], 3.0f * static_cast<float>(i + 1) / 100.0f);
    EXPECT_EQ(SamplesOf(Eval("DIF(N)"))[i], 0.0f);
  }
  // One read per sample, the seed of DIF included.
  quandle::ResetReadCounts();
  Eval("DIF(B)");
  EXPECT_EQ(Reads("B"), 8u);
}

// The zero choice is set to show that it does not soften this error: a zero frequency is refused
// outright, whatever is chosen for invalid samples.
TEST_F(SignalEvalTest, IntAtFrequencyZeroIsRefusedBeforeAnyItem) {
  OpenStandard(0.0);
  choice_ = signals::kErrorChoiceZero;
  const std::size_t items = ItemCount();
  quandle::ResetReadCounts();
  try {
    Eval("INT(A)");
    FAIL() << "no error";
  } catch (const expr::EMathError& e) {
    EXPECT_EQ(std::string(e.what()), "Интегрирование при нулевой частоте дискретизации невозможно"_w);
  }
  EXPECT_EQ(ItemCount(), items);
  // The frequency is checked before the channel is touched, so a refused INT costs no host reads
  // and leaves no partial item.
  EXPECT_EQ(Reads("A"), 0u);
  // DIF at F = 0 gives zeros.
  EXPECT_EQ(SamplesOf(Eval("DIF(A)")), std::vector<float>(8, 0.0f));
}

TEST_F(SignalEvalTest, DifAndIntOfANumberAreRefused) {
  OpenStandard();
  EXPECT_EQ(ErrorOf("DIF(2)"), "Операция Dif для чисел не предусмотрена"_w);
  EXPECT_EQ(ErrorOf("INT(2.5)"), "Операция Int для чисел не предусмотрена"_w);
  // The two checks above compare only the message; this one pins the exception type.
  EXPECT_THROW(Eval("INT(1)"), expr::EMathError);
}

TEST_F(SignalEvalTest, InvalidFunctionValuesFollowTheErrorChoice) {
  OpenStandard();
  struct Case {
    const char* text;
    const char* channel;
    std::int32_t badSample;
    std::string message;
  };
  // badSample is the first index whose argument is out of range. S holds -1 at sample 3, and B
  // holds 16 at sample 2, so B*10 gives the exponent 160.
  const std::vector<Case> cases = {
      {"SQRT(S)", "S", 3, "Недопустимый аргумент в функции Sqrt"_w},
      {"LN(W)", "W", 0, "Недопустимый аргумент в функции Ln"_w},   // ln 0 is infinite
      {"LG(S)", "S", 3, "Недопустимый аргумент в функции Lg"_w},
      {"ARCSIN(C)", "C", 1, "Недопустимый аргумент в функции Arcsin"_w},
      {"EXP(B*10)", "B", 2, "Недопустимый аргумент в функции Exp"_w},  // e^160 > float range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    choice_ = signals::kErrorChoiceReport;
    EXPECT_EQ(ErrorOf(c.text), c.message);
    // For functions, both choices write 0 at an invalid sample and go on to the end. This holds
    // for EXP(B*10) too, where the argument is itself a computed item.
    for (const int choice : {signals::kErrorChoiceZero, signals::kErrorChoiceNone}) {
      SCOPED_TRACE(choice);
      choice_ = choice;
      const std::vector<float> r = SamplesOf(Eval(c.text));
      EXPECT_EQ(r[static_cast<std::size_t>(c.badSample)], 0.0f);
      for (const float v : r) EXPECT_TRUE(std::isfinite(v));
    }
  }
  // The samples before the invalid one are kept.
  choice_ = signals::kErrorChoiceReport;
  EXPECT_EQ(ErrorOf("SQRT(S)"), "Недопустимый аргумент в функции Sqrt"_w);
  // The failed evaluation leaves its unfinished item last in the list, so back() reaches it.
  const signals::SampleVector& partial = context_.SignalItems.back()->Samples;
  EXPECT_EQ(partial[0], 2.0f);
  EXPECT_EQ(partial[1], 3.0f);
  EXPECT_EQ(partial[2], 1.0f);
  // Sample 4 of S is 16, whose root is 4. The 0 here shows that the loop stopped at sample 3 and
  // that a new item starts out zeroed.
  EXPECT_EQ(partial[4], 0.0f);
  // In place, the samples from the invalid one on keep the argument's values.
  EXPECT_EQ(ErrorOf("SQRT(S+0)"), "Недопустимый аргумент в функции Sqrt"_w);
  const signals::SampleVector& inPlace = context_.SignalItems.back()->Samples;
  // S+0 first makes an item with the values of S, and SQRT overwrites only 4, 9 and 1 before it
  // stops at -1.
  EXPECT_EQ(std::vector<float>(inPlace.begin(), inPlace.end()),
            (std::vector<float>{2, 3, 1, -1, 16, 0.25f, 2, 3}));
}

// The expected count is the length divided by 256, rounded up: 512 gives 2, and one sample more
// gives 3.
TEST_F(SignalEvalTest, LongFunctionPumpsOncePer256Samples) {
  struct Case {
    std::int32_t records;
    std::size_t pumps;
  };
  for (const Case& c : {Case{600, 3}, Case{512, 2}, Case{513, 3}, Case{1, 1}}) {
    SCOPED_TRACE(c.records);
    signals::ReleaseSignalOperands(context_);
    Open({{"A", "", 0, std::vector<double>(static_cast<std::size_t>(c.records), 1.0)}}, 1000.0,
         c.records);
    // Reset comes after Open, so calls made while opening cannot enter the count.
    backend_->Reset();
    backend_->SetRealSleep(false);
    Eval("SIN(A)");
    EXPECT_EQ(backend_->ProcessMessagesCalls(), c.pumps);
    Eval("DIF(A)");  // the seeded first sample pumps too
    // The counter is not reset between evaluations, so this is the sum of SIN and DIF: 6 for 513
    // samples.
    EXPECT_EQ(backend_->ProcessMessagesCalls(), 2 * c.pumps);
    Eval("A*A+A/2-1");  // arithmetic never pumps
    EXPECT_EQ(backend_->ProcessMessagesCalls(), 2 * c.pumps);
  }
}

// Through the host's block read and one sample read at a time, the same
// bits and the same number of reads, for functions and arithmetic, across
// run boundaries, with invalid values and zero divisors among them.
TEST_F(SignalEvalTest, BlockReadsAndSampleReadsGiveTheSameBits) {
  std::vector<double> a(1000), b(1000);
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = std::sin(0.37 * static_cast<double>(i)) * 900.0;
    // The values cycle through -3 to 3, so the zeros fall at samples 3, 10, 17 and so on.
    b[i] = static_cast<double>(i % 7) - 3.0;  // zero at every seventh sample
  }
  a[300] = kNaN;
  Open({{"A", "В"_w, 0, a, {1.0, 0.01, 1.0}}, {"B", "А"_w, 0, b}}, 1000.0, 1000);
  // Without a block read, both runs below would take the sample path and agree trivially.
  ASSERT_NE(context_.BlockRead, nullptr) << "the stand-in offers the block read";
  const ReadSignalBlockRFunction block = context_.BlockRead;
  for (const char* text : {"SIN(A)", "COS(A)", "EXP(A)", "LN(A)", "ABS(SIN(A))", "DIF(A)", "A*B",
                           "(A+B)*2-A/4", "SQRT(SQR(A)+SQR(B))", "A/B", "2/B", "3*A", "A-1"}) {
    SCOPED_TRACE(text);
    // Evaluates the text with the given reader and returns the samples with the read counts of
    // both channels. The counters are cleared on each call, so the two runs can be compared
    // directly.
    const auto run = [&](ReadSignalBlockRFunction read) {
      context_.BlockRead = read;
      quandle::ResetReadCounts();
      std::vector<float> samples = SamplesOf(Eval(text));
      return std::make_pair(samples, std::make_pair(Reads("A"), Reads("B")));
    };
    const auto [blockwise, blockReads] = run(block);
    const auto [samplewise, sampleReads] = run(nullptr);
    context_.BlockRead = block;
    EXPECT_EQ(blockReads, sampleReads);
    ASSERT_EQ(blockwise.size(), samplewise.size());
    // Bits are compared because == would fail on equal NaNs and would take -0.0 for 0.0.
    for (std::size_t i = 0; i < blockwise.size(); ++i)
      ASSERT_EQ(std::bit_cast<std::uint32_t>(blockwise[i]),
                std::bit_cast<std::uint32_t>(samplewise[i]))
          << "sample " << i;
  }
}

TEST_F(SignalEvalTest, PumpLetsPendingMessagesRunDuringAFunction) {
  Open({{"A", "", 0, std::vector<double>(300, 2.0)}}, 1000.0, 300);
  int ran = 0;
  backend_->PostCallback([&ran] { ++ran; });
  Eval("SQRT(A)");
  // 300 samples pump twice, yet a posted callback is taken off the queue when it runs, so it
  // counts once.
  EXPECT_EQ(ran, 1);
}

TEST_F(SignalEvalTest, LogicalOperatorsAreNotProvided) {
  OpenStandard();
  struct Case {
    const char* text;
    std::string message;
  };
  // Signals, numbers and mixed pairs are all listed, since each operator has to refuse whatever
  // the kinds of its operands.
  const std::vector<Case> cases = {
      {"!A", "Операция ! пока не продусмотрена"_w},
      {"!2", "Операция ! пока не продусмотрена"_w},
      {"A&B", "Операция & пока не продусмотрена"_w},
      {"2&3", "Операция & пока не продусмотрена"_w},
      {"A&2", "Операция & пока не продусмотрена"_w},
      {"A|B", "Операция | пока не продусмотрена"_w},
      {"2|A", "Операция | пока не продусмотрена"_w},
      {"1|2", "Операция | пока не продусмотрена"_w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Eval(c.text);
      ADD_FAILURE() << "no error";
    } catch (const expr::EillegalInstruction& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The refusals come before any result item is made, so the list still holds just the operands.
  EXPECT_EQ(ItemCount(), 8u);
  // "^" is no operator of the grammar; its slot still refuses, touching nothing.
  Variant left = signals::SignalOperand(0);
  try {
    context_.Evaluator->OpCaret(left, Variant::Integer(2));
    ADD_FAILURE() << "no error";
  } catch (const expr::EillegalInstruction& e) {
    EXPECT_EQ(std::string(e.what()), "Операция ^ пока не продусмотрена"_w);
  }
  // The operand passed in still names item 0 after the throw.
  EXPECT_EQ(left, signals::SignalOperand(0));
}

}  // namespace
}  // namespace signals_test
