// Every way the evaluator can compute an expression gives the same bits.
//
// A fixed seed draws a few thousand expressions (every standard function,
// unary signs, assignments read by later lines, numbers of every size) over
// channels holding NaNs of both signs, infinities, zeros of both signs and
// subnormals, for process lengths around the segment sizes, under every
// error choice. Each line runs on four contexts opened on the same process:
// operation by operation and in one pass, each with the host's block read
// and with a host that has only the one-sample read. Result bits (NaN bits
// included), unit, draw mode, error message and the item an error leaves
// must be the same on all four.
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "SignalFixture.h"
#include "expr/Functions.h"

namespace signals_test {
namespace {

// A small generator of our own: the same numbers on every standard library.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
  bool OneIn(std::uint32_t n) { return Below(n) == 0; }
  template <class T, std::size_t N>
  const T& Of(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t state_;
};

// Draws expression texts over the channels, the constants and the
// variables V0..V3 (assigned by earlier lines, or not yet: an error).
class ExpressionDraw {
 public:
  explicit ExpressionDraw(std::uint64_t seed) : draw_(seed) {}

  std::string Line() {
    if (draw_.OneIn(4)) return Variable() + "=" + Expression(0);
    return Expression(0);
  }

 private:
  std::string Variable() { return "V" + std::to_string(draw_.Below(4)); }

  std::string Expression(int depth) {
    std::string text = Term(depth);
    while (depth < 3 && draw_.OneIn(3))
      text += std::string(1, "+-|"[draw_.OneIn(60) ? 2 : draw_.Below(2)]) + Term(depth + 1);
    return text;
  }
  std::string Term(int depth) {
    std::string text = Factor(depth);
    while (depth < 3 && draw_.OneIn(3)) text += std::string(1, "*/"[draw_.Below(2)]) + Factor(depth + 1);
    return text;
  }
  std::string Factor(int depth) {
    static const char* const names[] = {"A", "B", "C", "D", "A", "B", "C", "T", "PI", "E"};
    static const char* const numbers[] = {"0", "1", "2", "7", "0.5", "0.125", "3", "1E3", "1E-3",
                                          "3.4E38", "1E-45", "1E-40", "1E30", "65536", "1E300",
                                          "8.98846567431158E307", "2.2250738585072014E-308"};
    const std::uint32_t pick = depth >= 4 ? draw_.Below(3) : draw_.Below(10);
    switch (pick) {
      case 0:
      case 1: return draw_.OneIn(80) ? "Z" : draw_.Of(names);
      case 2: return draw_.OneIn(3) ? Variable() : draw_.Of(numbers);
      case 3: return "(" + Expression(depth + 1) + ")";
      case 4: return std::string(draw_.OneIn(2) ? "-" : "+") + Factor(depth + 1);
      case 5:
        if (draw_.OneIn(6)) return "(" + Variable() + "=" + Expression(depth + 1) + ")";
        [[fallthrough]];
      default: {
        const auto code = static_cast<std::uint8_t>(expr::kFirstFunctionCode + draw_.Below(18));
        const std::string name(expr::FunctionOf(code).Name);
        if (draw_.OneIn(4)) return name + "-" + Factor(depth + 1);
        return name + "(" + Expression(depth + 1) + ")";
      }
    }
  }

  Draw draw_;
};

struct Outcome {
  std::string error;
  bool signal = false;
  std::string number;               // a number result, described
  std::vector<std::uint32_t> bits;  // the result's samples, or those an error left
  std::string edIzm;
  bool unknown = false;
  std::uint8_t drawMode = 0;
};

bool operator==(const Outcome& a, const Outcome& b) {
  return a.error == b.error && a.signal == b.signal && a.number == b.number && a.bits == b.bits &&
         a.edIzm == b.edIzm && a.unknown == b.unknown && a.drawMode == b.drawMode;
}

std::string Describe(const Outcome& o) {
  std::string s = o.error.empty() ? (o.signal ? "signal" : "number " + o.number) : "error " + o.error;
  s += " unit '" + o.edIzm + "'" + (o.unknown ? " unknown" : "") + " draw " + std::to_string(o.drawMode);
  s += " " + std::to_string(o.bits.size()) + " samples";
  return s;
}

// One way to evaluate: a context of its own on the shared process.
struct Path {
  const char* name;
  bool onePass;
  bool blockRead;
  std::unique_ptr<tEvalContext> context;
};

Outcome RunLine(tEvalContext& context, const std::string& line) {
  Outcome o;
  const std::size_t before = context.SignalItems.size();
  const tSignalItem* item = nullptr;
  try {
    Variant result;
    context.Evaluator->Parse(line, result);
    if (signals::IsSignalOperand(result)) {
      o.signal = true;
      item = &context.Item(result);
    } else {
      o.number = support::Describe(result);
    }
  } catch (const std::exception& e) {
    o.error = e.what();
    if (context.SignalItems.size() > before) item = context.SignalItems.back().get();
  }
  if (item != nullptr) {
    for (const float x : item->Samples) o.bits.push_back(std::bit_cast<std::uint32_t>(x));
    o.edIzm = item->EdIzm;
    o.unknown = item->EdIzmUnknown;
    o.drawMode = item->DrawMode;
  }
  return o;
}

class SignalPathsTest : public SignalEvalTest {
 protected:
  // Channels over n samples: A smooth in kV, B with zeros, C with the
  // special values in turn, D small integers; Z an unusable digital channel.
  void OpenProcess(std::int32_t n, double frequency) {
    const double specials[] = {kNaN, -kNaN, kInf, -kInf, 0.0, -0.0, 1e-42, -1e-42, 1e-310,
                               3e38, -3.5e38, 1e-45, 1.0, -2.5};
    std::vector<double> a, b, c, d;
    for (std::int32_t i = 0; i < n; ++i) {
      a.push_back(std::sin(0.37 * i) * 900.0);
      b.push_back(static_cast<double>(i % 5) - 2.0);
      c.push_back(i % 3 == 0 ? specials[(i / 3) % std::size(specials)] : std::cos(0.1 * i) * 4.0);
      d.push_back(static_cast<double>(i % 11));
    }
    Open({{"A", "кВ"_w, 0, a, {1.0, 0.5, 1.0}, quandle::kAnalogue, 1e3},
          {"B", "А"_w, 2, b},
          {"C", "В"_w, 1, c},
          {"Z", "", 0, d, {1, 1, 1}, quandle::kDigital},
          {"D", "", 0, d}},
         frequency, n);
  }

  std::vector<Path> OpenPaths(int choice) {
    std::vector<Path> paths;
    for (const bool onePass : {false, true})
      for (const bool block : {true, false})
        paths.push_back({onePass ? (block ? "one pass, block read" : "one pass, sample reads")
                                 : (block ? "operations, block read" : "operations, sample reads"),
                         onePass, block, std::make_unique<tEvalContext>()});
    for (Path& p : paths) {
      signals::MakeSignalOperands(*p.context, process_, nullptr);
      p.context->ErrorChoice = [choice] { return choice; };
      p.context->OnePass = p.onePass;
      if (!p.blockRead) p.context->BlockRead = nullptr;
      p.context->Evaluator->Names->Add("PI")->Value = Variant::Double(std::numbers::pi);
      p.context->Evaluator->Names->Add("E")->Value = Variant::Double(std::numbers::e);
    }
    EXPECT_NE(paths.front().context->BlockRead, nullptr);
    return paths;
  }

  // Runs line on every path; false (and a failure naming the paths) where
  // one ends otherwise than the first.
  static bool SameOnEveryPath(std::vector<Path>& paths, const std::string& line, int choice,
                              bool* signal = nullptr) {
    const Outcome reference = RunLine(*paths.front().context, line);
    if (signal != nullptr) *signal = reference.signal;
    bool same = true;
    for (std::size_t p = 1; p < paths.size(); ++p) {
      const Outcome o = RunLine(*paths[p].context, line);
      if (o == reference) continue;
      same = false;
      std::size_t i = 0;
      while (i < o.bits.size() && i < reference.bits.size() && o.bits[i] == reference.bits[i]) ++i;
      ADD_FAILURE() << line << "\n  choice " << choice << "\n  " << paths.front().name << ": "
                    << Describe(reference) << "\n  " << paths[p].name << ": " << Describe(o)
                    << (i < o.bits.size() && i < reference.bits.size()
                            ? "\n  first difference at sample " + std::to_string(i) + ": " +
                                  std::to_string(reference.bits[i]) + " against " +
                                  std::to_string(o.bits[i])
                            : std::string());
    }
    return same;
  }
};

TEST_F(SignalPathsTest, RandomExpressionsGiveTheSameBitsOnEveryPath) {
  struct Length {
    std::int32_t n;
    double frequency;
  };
  const Length lengths[] = {{0, 100.0}, {1, 100.0}, {7, 0.0},     {255, 1000.0}, {256, 50.0},
                            {257, 1000.0}, {513, 0.0}, {2047, 1e4}, {2049, 1e4}};
  ExpressionDraw draw(20270105);
  int failures = 0;
  int signals = 0;
  for (const Length& length : lengths) {
    SCOPED_TRACE("length " + std::to_string(length.n));
    quandle::Reset();
    OpenProcess(length.n, length.frequency);
    for (const int choice : {signals::kErrorChoiceZero, signals::kErrorChoiceNone, signals::kErrorChoiceReport}) {
      std::vector<Path> paths = OpenPaths(choice);
      for (int k = 0; k < 130 && failures < 5; ++k) {
        bool signal = false;
        failures += !SameOnEveryPath(paths, draw.Line(), choice, &signal);
        signals += signal;
      }
      for (Path& p : paths) signals::ReleaseSignalOperands(*p.context);
    }
    signals::ReleaseSignalOperands(context_);
  }
  // The draw reaches computed signals, not only errors.
  EXPECT_GT(signals, 1000);
}

// Lines the draw does not make: a control character of code 2 reads as a
// number token, the number read last (on an earlier line too), and one of
// code 1 as an identifier, the one read last (after a line that failed
// too); a variable assigned again and divided under every choice.
TEST_F(SignalPathsTest, ChosenLinesGiveTheSameOnEveryPath) {
  OpenProcess(300, 100.0);
  for (const int choice : {signals::kErrorChoiceZero, signals::kErrorChoiceNone, signals::kErrorChoiceReport}) {
    std::vector<Path> paths = OpenPaths(choice);
    for (const char* line : {"1.5*2", "\x02*A", "A*3+\x02", "1/B", "\x01+1", "V=C+0", "V/B", "1/V", "V=A*2",
                             "V=V/B", "V/(B*2)", "V+(V=B+1)*V"})
      SameOnEveryPath(paths, line, choice);
    for (Path& p : paths) signals::ReleaseSignalOperands(*p.context);
  }
}

}  // namespace
}  // namespace signals_test
