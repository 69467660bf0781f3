// One pass for a whole expression against the operations' own passes: the
// same bits, units, draw modes, errors and partial items, with and without
// the host's block read; the same host reads where the one pass runs.
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "SignalFixture.h"
#include "signals/SignalSegments.h"

namespace signals_test {
namespace {

struct Outcome {
  std::vector<std::uint32_t> bits;  // the result's, or the last item's after an error
  std::string edIzm;
  bool unknown = false;
  std::uint8_t drawMode = 0;
  std::string error;
  std::size_t itemsMade = 0;
  std::uint64_t reads = 0;
  std::optional<signals::SampleRange> range;
};

class OnePassTest : public SignalEvalTest {
 protected:
  // 5000 samples (segments of 256 or 2048 and a partial one): P smooth in kV, Q
  // with a zero at every seventh sample, R with negative values, a NaN and
  // an infinity, and a variable X of stored samples.
  void SetUp() override {
    SignalEvalTest::SetUp();
    std::vector<double> p(kN), q(kN), r(kN);
    for (std::size_t i = 0; i < kN; ++i) {
      p[i] = std::sin(0.37 * static_cast<double>(i)) * 900.0;
      q[i] = static_cast<double>(i % 7) - 3.0;
      r[i] = std::cos(0.011 * static_cast<double>(i)) * 50.0;
    }
    r[300] = kNaN;
    r[700] = kInf;
    r[3000] = -kInf;
    Open({{"P", "кВ"_w, 0, p, {1.0, 0.01, 1.0}, quandle::kAnalogue, 1e3},
          {"Q", "А"_w, 2, q},
          {"R", "В"_w, 1, r}},
         1000.0, static_cast<std::int32_t>(kN));
    Eval("X=P*Q+1");
  }

  Outcome Run(const std::string& text, bool onePass) {
    context_.OnePass = onePass;
    quandle::ResetReadCounts();
    const std::size_t before = ItemCount();
    Outcome o;
    const tSignalItem* item = nullptr;
    try {
      const Variant r = Eval(text);
      item = &ItemOf(r);
    } catch (const std::exception& e) {
      o.error = e.what();
      if (ItemCount() > before) item = context_.SignalItems.back().get();
    }
    if (item != nullptr) {
      for (const float x : item->Samples) o.bits.push_back(std::bit_cast<std::uint32_t>(x));
      o.edIzm = item->EdIzm;
      o.unknown = item->EdIzmUnknown;
      o.drawMode = item->DrawMode;
      o.range = item->Range;
    }
    o.itemsMade = ItemCount() - before;
    o.reads = Reads("P") + 1000 * Reads("Q") + 1000000 * Reads("R");
    context_.OnePass = true;
    return o;
  }

  static constexpr std::size_t kN = 5000;  // past a long segment (2048) too
};

TEST_F(OnePassTest, GivesWhatTheOperationsGive) {
  const char* const texts[] = {
      "P*Q", "(P+Q)*2-R/4", "SQRT(SQR(P)+SQR(Q))", "ABS(SIN(P))", "INT(P)", "DIF(Q)*3",
      "2*P-P*2", "1/Q", "P/Q", "(P+0)/Q", "P/(Q+1)", "Q/P/R", "SQRT(R)", "LN(R)+1", "SQRT(P/Q)",
      "EXP(P/100)*Q", "ARCSIN(P/1e6)", "TAN(R)", "SIGN(Q)-NEG(R)", "X*P+X/2", "-(T*1000)",
      "SQR(SQR(SQR(SQR(P))))", "COS(Q)*SIN(R)/LG(Q+4)", "P-1e30*Q", "(R+1)*(R-1)", "INT(R)",
      // Powers of two as divisors (2^1023's reciprocal is subnormal), and 3.
      "R/0.125+P/-8", "(P+R)/8.98846567431158e307", "(R-P)/2.2250738585072014e-308", "R/3-P",
      // Products by a number read where an operation on two signals reads
      // them: a divisor with zeros, a stored operand, a product that leaves
      // float's range, a chain, a host dividend's divisor.
      "R/(Q*2)", "(P-R)*3/(X*0.5)", "(P*Q)*1e35+(R*Q)*-1e-45", "R*4-(P+Q)*2*0.5", "P/(2*Q)",
      "(R+Q)*0.1*(Q*3)",
  };
  const ReadSignalBlockRFunction block = context_.BlockRead;
  for (const int choice : {signals::kErrorChoiceZero, signals::kErrorChoiceNone, signals::kErrorChoiceReport})
    for (const ReadSignalBlockRFunction read : {block, ReadSignalBlockRFunction{nullptr}})
      for (const char* text : texts) {
        SCOPED_TRACE(std::string(text) + " choice " + std::to_string(choice) +
                     (read ? " block read" : " sample reads"));
        choice_ = choice;
        context_.BlockRead = read;
        const Outcome passes = Run(text, false);
        const Outcome one = Run(text, true);
        EXPECT_EQ(one.error, passes.error);
        EXPECT_EQ(one.edIzm, passes.edIzm);
        EXPECT_EQ(one.unknown, passes.unknown);
        EXPECT_EQ(one.drawMode, passes.drawMode);
        ASSERT_EQ(one.bits.size(), passes.bits.size());
        for (std::size_t i = 0; i < one.bits.size(); ++i)
          ASSERT_EQ(one.bits[i], passes.bits[i]) << "sample " << i;
        if (one.range) {  // kept by the one pass: that of its samples
          float hi = -kInf, lo = kInf;
          for (const std::uint32_t b : one.bits) {
            const float x = std::bit_cast<float>(b);
            hi = x > hi ? x : hi;
            lo = x < lo ? x : lo;
          }
          EXPECT_EQ(std::fabs(one.range->hi), std::fabs(hi));
          EXPECT_EQ(std::fabs(one.range->lo), std::fabs(lo));
        }
      }
  context_.BlockRead = block;
}

TEST_F(OnePassTest, MakesOneItemAndStaysAwayFromWhatItCannotDo) {
  choice_ = signals::kErrorChoiceZero;
  // Each text makes two items operation by operation.
  struct Case {
    const char* text;
    std::size_t items;  // made by one pass, or by the operations where it declines
  };
  for (const Case& c : {Case{"(P+Q)*2-R/4", 1}, Case{"SQRT(SQR(P)+SQR(Q))", 1}, Case{"P/(Q+4)-X*R", 1},
                        Case{"Y=P*2+Q*3", 2},           // an assignment
                        Case{"SQRT(P/Q)*(R+1)", 2},     // a zero divisor below the result
                        Case{"SQRT(R)*(Q+1)", 2}}) {    // an invalid value below the result
    SCOPED_TRACE(c.text);
    const Outcome one = Run(c.text, true);
    EXPECT_EQ(one.itemsMade, c.items);
    if (c.items == 1) {
      EXPECT_EQ(one.reads, Run(c.text, false).reads);
    }
  }
  // The error choice is read once per zero divisor (samples 3, 10, 17, 24),
  // in order, whether one pass settles them or leaves them to the
  // operations before it reads the choice.
  int calls = 0;
  context_.ErrorChoice = [&calls] { return calls++ < 3 ? signals::kErrorChoiceZero : signals::kErrorChoiceReport; };
  for (const char* text : {"P/(Q+0)", "(P+0)/Q"}) {
    SCOPED_TRACE(text);
    calls = 0;
    EXPECT_EQ(Run(text, true).error, "Деление на 0 на отсчёте 24"_w);
    EXPECT_EQ(calls, 4);
  }
}

// The operations' passes take a run at a time and settle the zero divisors
// after it, as one sample at a time would: in place, a sample not written
// keeps the operand's value, and "report" leaves the samples after the
// error as they were.
TEST_F(OnePassTest, OperationsSettleZeroDivisorsAsOneSampleAtATime) {
  context_.OnePass = false;
  const auto value = [this](const char* name, std::size_t i) {
    return static_cast<float>(Value(name, static_cast<std::int32_t>(i)));
  };
  struct Case {
    const char* text;
    bool numberFirst;  // 1/(Q+0): the divisor's item is written in place
  };
  for (const Case& c : {Case{"(P+0)/Q", false}, Case{"1/(Q+0)", true}}) {
    SCOPED_TRACE(c.text);
    const auto quotient = [&](std::size_t i) {
      return c.numberFirst ? static_cast<float>(1.0 / value("Q", i))
                           : static_cast<float>(static_cast<double>(value("P", i)) / value("Q", i));
    };
    const auto held = [&](std::size_t i) { return c.numberFirst ? value("Q", i) : value("P", i); };
    choice_ = signals::kErrorChoiceReport;
    EXPECT_EQ(ErrorOf(c.text), "Деление на 0 на отсчёте 3"_w);
    const signals::SampleVector& partial = context_.SignalItems.back()->Samples;
    for (std::size_t i = 0; i < kN; ++i)
      ASSERT_EQ(partial[i], i < 3 ? quotient(i) : held(i)) << "sample " << i;
    choice_ = signals::kErrorChoiceNone;
    const std::vector<float> kept = SamplesOf(Eval(c.text));
    for (std::size_t i = 0; i < kN; ++i)
      ASSERT_EQ(kept[i], i % 7 == 3 ? held(i) : quotient(i)) << "sample " << i;
  }
}

// Every segment loop gives the same bits and marks in AVX2 as in the
// build's own instructions, over every class of double and float.
TEST(SegmentLoopsTest, AvxAndBaseLoopsAgreeBitForBit) {
  const signals::SegmentLoops* avx2 = signals::SupportedAvx2SegmentLoops();
  if (avx2 == nullptr)
    GTEST_SKIP() << (__builtin_cpu_supports("avx2") ? "this build has no AVX2 copy of the loops"
                                                    : "this CPU has no AVX2");
  const signals::SegmentLoops& base = signals::BaseSegmentLoops();
  constexpr std::int32_t m = 256;
  std::vector<double> a(m), b(m);
  std::mt19937_64 random(7);
  const double specials[] = {0.0, -0.0, kNaN, -kNaN, kInf, -kInf, 1e-310, -1e-310, 1e300, 3.4e38,
                             3.5e38, 1.0, -1.0, 0.1, 16777217.0, 1e-45};
  for (std::int32_t j = 0; j < m; ++j) {
    a[j] = j < 16 ? specials[j] : std::bit_cast<double>(random());
    b[j] = j >= 240 ? specials[j - 240] : (j % 3 ? std::sin(j) * 1e3 : std::bit_cast<double>(random()));
  }
  for (const double f : {1.0, 0.1, 1e300}) {
    SCOPED_TRACE(f);
    const signals::SegmentIn x{a.data(), f}, y{b.data(), 1.0};
    const auto same = [&](auto run) {
      for (int out = 0; out < 2; ++out) {
        std::vector<double> o1(m, 7.0), o2(m, 7.0);  // as floats, the first half
        std::vector<std::uint8_t> e1(m, 9), e2(m, 9);
        const std::int32_t n1 = run(base, out, o1.data(), e1.data());
        const std::int32_t n2 = run(*avx2, out, o2.data(), e2.data());
        EXPECT_EQ(n1, n2);
        EXPECT_EQ(std::memcmp(o1.data(), o2.data(), m * sizeof(double)), 0);
        EXPECT_EQ(e1, e2);
      }
    };
    for (int op = 0; op < 4; ++op) {
      SCOPED_TRACE(op);
      same([&](const signals::SegmentLoops& l, int out, void* o, std::uint8_t* e) {
        return l.signals[op][out](x, y, o, e, m);
      });
      same([&](const signals::SegmentLoops& l, int out, void* o, std::uint8_t* e) {
        return l.numberSignal[op][out](0.3, x, o, e, m);
      });
      same([&](const signals::SegmentLoops& l, int out, void* o, std::uint8_t*) {
        l.signalNumber[op][out](x, 0.3, o, m);
        return 0;
      });
      same([&](const signals::SegmentLoops& l, int out, void* o, std::uint8_t* e) {
        return l.function[op][out](x, o, e, m);
      });
      for (int scaled = 0; scaled < 3; ++scaled)
        same([&](const signals::SegmentLoops& l, int out, void* o, std::uint8_t* e) {
          return l.scaledSignals[op].by[out][scaled](x, 0.3, y, -1e30, o, e, m);
        });
    }
  }
}

}  // namespace
}  // namespace signals_test
