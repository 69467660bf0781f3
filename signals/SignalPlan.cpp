// The one pass for a whole expression: the tree, its parse and its run.
#include "signals/SignalPlan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "signals/EvalContext.h"
#include "signals/SignalParser.h"
#include "signals/SignalRoutines.h"
#include "signals/SignalSamples.h"
#include "signals/SignalSegments.h"
#include "signals/SignalSettle.h"
#include "expr/Functions.h"
#include "expr/VectorFunctions.h"
#include "plugin/Quandle.h"
#include "app/AppUtils.h"

namespace signals {

namespace {

using support::Variant;

// Samples between two pumps: a segment of a tree with a function never
// holds more, and ends where a function's pass pumps. A tree of arithmetic
// alone never pumps and takes longer segments (fewer host calls a sample;
// the buffers stay in the second-level cache).
constexpr std::int32_t kSegment = kPumpMask + 1;
constexpr std::int32_t kLongSegment = 2048;
// Nodes are named by negative Smallints (-1 - node); items keep 0..32767.
constexpr std::size_t kMaxNodes = 32767;

// The tree cannot stand for the text: the grammar evaluates it.
struct Declined {};

enum class NodeKind : std::uint8_t {
  kHost,          // a host operand's readings (times factor)
  kStored,        // a computed item's samples
  kSignals,       // a op b
  kSignalNumber,  // a op k
  kNumberSignal,  // k op b
  kFunction,      // code(a)
};

struct Node {
  NodeKind kind = NodeKind::kStored;
  char op = 0;
  std::uint8_t code = 0;
  std::int32_t a = -1;
  std::int32_t b = -1;
  double k = 0.0;
  const tSignalItem* item = nullptr;  // a leaf's item
  double factor = 1.0;                // a host leaf's value factor
  // A host dividend: read one sample at a time, only where the divisor is
  // not zero, as the operation reads it.
  bool sparse = false;
  // A product by a number whose one reader, an operation on two signals,
  // computes it as it reads its operand: no loop and no buffer of its own.
  bool folded = false;
  std::string edIzm;
  bool unknown = false;
  std::uint8_t drawMode = 0;
  std::int32_t buffer = -1;
  expr::tFunctionState state;

  bool IsLeaf() const { return kind == NodeKind::kHost || kind == NodeKind::kStored; }
  // A product by a number (k * x rounds as x * k).
  bool IsScaling() const {
    return op == '*' && (kind == NodeKind::kSignalNumber || kind == NodeKind::kNumberSignal);
  }
  // Whether some sample can make it read the error choice.
  bool MayMeetError() const {
    return kind == NodeKind::kFunction ||
           (op == '/' && (kind == NodeKind::kSignals || kind == NodeKind::kNumberSignal));
  }
  // The operand whose item the operation would write in place.
  std::int32_t Receiving() const { return kind == NodeKind::kNumberSignal ? b : a; }
};

// Whether k is a power of two whose reciprocal is a normal double (then
// 1 / k is exact).
bool HasExactReciprocal(double k) {
  int exponent = 0;
  return std::fabs(std::frexp(k, &exponent)) == 0.5 && std::isnormal(1.0 / k);
}

void SetEdIzm(Node& node, DerivedEdIzm edIzm) {
  node.unknown = !edIzm;
  node.edIzm = edIzm ? std::move(*edIzm) : std::string();
}

// The grammar over the tree: the same lexer and rules, the number
// arithmetic as the evaluator does it, signal operations as nodes.
class tTreeParser final : public expr::tAbatractParserC {
 public:
  tTreeParser(tEvalContext& context, expr::tNameList* names)
      : tAbatractParserC("", &context), context_(context) {
    delete Names;
    Names = names;  // borrowed: read by the grammar, never changed (no "=")
  }
  ~tTreeParser() override { Names = nullptr; }

  std::vector<Node> nodes;

  std::uint8_t NextToken() override {
    const std::uint8_t token = tAbatractParserC::NextToken();
    if (token == '=') throw Declined{};
    return token;
  }
  void OpNot(Variant&) override { throw Declined{}; }
  void OpAnd(Variant&, const Variant&) override { throw Declined{}; }
  void OpOr(Variant&, const Variant&) override { throw Declined{}; }
  void OpCaret(Variant&, const Variant&) override { throw Declined{}; }
  void OpAdd(Variant& left, const Variant& right) override { Arithmetic(left, right, '+'); }
  void OpSub(Variant& left, const Variant& right) override { Arithmetic(left, right, '-'); }
  void OpMul(Variant& left, const Variant& right) override { Arithmetic(left, right, '*'); }
  void OpDiv(Variant& left, const Variant& right) override { Arithmetic(left, right, '/'); }
  bool IsZero(const Variant& operand) override {
    return !IsSignalOperand(operand) && support::VarEqualsZero(operand);
  }
  void ApplyFunction(Variant& operand, std::uint8_t code) override {
    if (!IsSignalOperand(operand)) {
      operand = FunctionOfNumber(operand, code);
      return;
    }
    Node node;
    node.kind = NodeKind::kFunction;
    node.code = code;
    node.a = NodeOf(operand);
    if (code == expr::kCodeDIF || code == expr::kCodeINT) {
      const auto f = static_cast<float>(GetFDiscr(context_.Process));
      if (code == expr::kCodeINT && f == 0.0f) throw Declined{};
      node.state.Acc = 0.0f;
      node.state.Scale = f;
    }
    const Node& x = nodes[static_cast<std::size_t>(node.a)];
    SetEdIzm(node, EdIzmOfFunction(x.edIzm, x.unknown, code));
    node.drawMode = x.drawMode;
    operand = Push(std::move(node));
  }

 private:
  void Arithmetic(Variant& left, const Variant& right, char op) {
    const bool leftSignal = IsSignalOperand(left);
    const bool rightSignal = IsSignalOperand(right);
    if (!leftSignal && !rightSignal) {
      left = support::VarOp(Variant(left), right, op);
      return;
    }
    Node node;
    node.op = op;
    if (leftSignal && rightSignal) {
      node.kind = NodeKind::kSignals;
      node.a = NodeOf(left);
      node.b = NodeOf(right);
      Node& a = nodes[static_cast<std::size_t>(node.a)];
      const Node& b = nodes[static_cast<std::size_t>(node.b)];
      if (op == '/' && a.kind == NodeKind::kHost) a.sparse = true;
      SetEdIzm(node, EdIzmOfSignals(a.edIzm, a.unknown, b.edIzm, b.unknown, op));
      node.drawMode = std::max(a.drawMode, b.drawMode);
    } else if (leftSignal) {
      node.kind = NodeKind::kSignalNumber;
      node.a = NodeOf(left);
      node.k = right.ToDouble();
      if (op == '/' && HasExactReciprocal(node.k)) {
        // x / 2^e and x * 2^-e round the same real number: the same bits,
        // and a product costs a fraction of a quotient.
        node.op = '*';
        node.k = 1.0 / node.k;
      }
      const Node& a = nodes[static_cast<std::size_t>(node.a)];
      SetEdIzm(node, EdIzmOfSignalNumber(a.edIzm, a.unknown));
      node.drawMode = a.drawMode;
    } else {
      node.kind = NodeKind::kNumberSignal;
      node.k = left.ToDouble();
      node.b = NodeOf(right);
      Node& b = nodes[static_cast<std::size_t>(node.b)];
      if (op == '*' && b.kind == NodeKind::kHost) {
        // (k * factor) * reading: the number joins the value factor.
        b.factor = node.k * b.factor;
        node.k = 1.0;
      }
      SetEdIzm(node, EdIzmOfNumberSignal(b.edIzm, b.unknown, op));
      node.drawMode = b.drawMode;
    }
    left = Push(std::move(node));
  }

  // The node a signal operand stands for: a leaf made now for an item.
  std::int32_t NodeOf(const Variant& operand) {
    const std::int16_t v = operand.AsSmallint();
    if (v < 0) return -1 - v;
    const tSignalItem& item = context_.Item(operand);
    Node leaf;
    leaf.item = &item;
    if (item.IsHost()) {
      leaf.kind = NodeKind::kHost;
      leaf.factor = HostValueFactor(context_, item);
    } else {
      if (static_cast<std::int64_t>(item.Samples.size()) < context_.RecCount) throw Declined{};
      leaf.kind = NodeKind::kStored;
    }
    leaf.edIzm = item.EdIzm;
    leaf.unknown = item.EdIzmUnknown;
    leaf.drawMode = item.DrawMode;
    return -1 - Push(std::move(leaf)).AsSmallint();
  }

  Variant Push(Node node) {
    if (nodes.size() >= kMaxNodes) throw Declined{};
    nodes.push_back(std::move(node));
    return SignalOperand(static_cast<std::int16_t>(-static_cast<std::int32_t>(nodes.size())));
  }

  tEvalContext& context_;
};

using In = SegmentIn;

inline bool Finite(float y) { return std::fabs(y) <= FLT_MAX; }

// The loops the segment loops leave out: a host dividend read where its
// divisor is not zero, the block routines, and the functions that run one
// sample after another. As those, each writes m values into out and marks
// the samples that read the error choice.
template <class Out>
std::int32_t SparseQuotient(QSignal dividend, double fa, In b, Out* out, std::uint8_t* error,
                            std::int32_t first, std::int32_t m) {
  std::int32_t errors = 0;
  for (std::int32_t j = 0; j < m; ++j) {
    const double d = b.v[j] * b.f;
    error[j] = IsZeroDivisor(d);
    if (error[j]) {
      ++errors;
      out[j] = 0;
      continue;
    }
    out[j] = static_cast<Out>(StoredSample(ReadSignalDotR(dividend, first + j) * fa / d));
  }
  return errors;
}

// GCC 12 at -O3 takes arguments for read before it is written (it is
// written for every j < m, and the routine reads no more).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
template <class Out>
std::int32_t Blockwise(std::uint8_t code, In a, Out* out, std::uint8_t* error, std::int32_t m) {
  float arguments[kSegment];
  float values[kSegment];
  for (std::int32_t j = 0; j < m; ++j) arguments[j] = static_cast<float>(a.v[j] * a.f);
  expr::ApplyVectorRoutine(code, arguments, values, static_cast<std::size_t>(m));
  std::int32_t errors = 0;
  for (std::int32_t j = 0; j < m; ++j) {
    out[j] = static_cast<Out>(values[j]);
    const bool invalid = !Finite(values[j]);
    error[j] = invalid;
    errors += invalid;
  }
  return errors;
}
#pragma GCC diagnostic pop

// DIF, INT and the table's routines: one sample after another, a loop for
// each (the routine not chosen per sample).
template <class Out>
std::int32_t Sequential(Node& node, In a, Out* out, std::uint8_t* error, std::int32_t first,
                        std::int32_t m) {
  expr::tFunctionState& state = node.state;
  std::int32_t errors = 0;
  const auto put = [&](std::int32_t j, float y, bool invalid) {
    invalid = invalid || !Finite(y);
    out[j] = static_cast<Out>(y);
    error[j] = invalid;
    errors += invalid;
  };
  // INT and DIF work on a copy of the state, which stays in registers: a
  // copy each, since DIF's routine is a call that INT's copy must not be
  // kept in memory for.
  if (node.code == expr::kCodeINT) {
    expr::tFunctionState local = state;
    const IntRoutine f{&local};
    for (std::int32_t j = 0; j < m; ++j) put(j, f(static_cast<float>(a.v[j] * a.f)), false);
    state = local;
  } else if (node.code == expr::kCodeDIF) {
    expr::tFunctionState local = state;
    const DifRoutine f{&local};
    for (std::int32_t j = 0; j < m; ++j) {
      const auto x = static_cast<float>(a.v[j] * a.f);
      if (first + j == 0) local.Acc = x;  // seeded with the first sample
      put(j, f(x), false);
    }
    state = local;
  } else {
    const expr::FunctionRoutine table = expr::FunctionOf(node.code).Routine;
    for (std::int32_t j = 0; j < m; ++j) {
      float y = 0.0f;
      bool invalid = false;
      try {
        y = table(static_cast<float>(a.v[j] * a.f), &state);
      } catch (...) {
        invalid = true;
      }
      put(j, y, invalid);
    }
  }
  return errors;
}

// The column of a loop that writes Out.
template <class Out>
constexpr int kOut = std::is_same_v<Out, float> ? 1 : 0;

// The tree's run over the process, segment after segment.
class tTreeRun {
 public:
  tTreeRun(tEvalContext& context, std::vector<Node>& nodes)
      : context_(context), nodes_(nodes), root_(static_cast<std::int32_t>(nodes.size()) - 1) {
    std::int32_t mayMeetError = 0;
    for (const Node& node : nodes_) {
      mayMeetError += node.MayMeetError();
      pumps_ = pumps_ || node.kind == NodeKind::kFunction;
    }
    const Node& root = nodes_[static_cast<std::size_t>(root_)];
    rootSettles_ = mayMeetError == 1 && root.MayMeetError() &&
                   nodes_[static_cast<std::size_t>(root.Receiving())].IsLeaf();
    FoldScalings();
    AssignBuffers();
  }

  // The result's samples; false where a sample needs the operations' own
  // passes.
  bool Run(SampleVector& out) {
    const std::int32_t n = context_.RecCount;
    for (std::int32_t start = 0; start < n;) {
      const std::int32_t last = pumps_ ? std::min(n - 1, start == 0 ? 0 : start + kPumpMask)
                                       : std::min(n - 1, start + kLongSegment - 1);
      const std::int32_t m = last - start + 1;
      ReadHosts(start, m);
      for (std::int32_t i = 0; i < root_; ++i) {
        Node& node = nodes_[static_cast<std::size_t>(i)];
        if (node.sparse || node.folded) continue;
        if (Compute(node, Buffer(node), start, m) != 0) return false;
      }
      float* o = out.data() + start;
      if (Compute(nodes_[static_cast<std::size_t>(root_)], o, start, m) != 0) {
        if (!rootSettles_) return false;
        SettleRoot(out, o, start, m);
      }
      loops_.extend(o, m, range_);
      if (pumps_ && (last & kPumpMask) == 0 && context_.App != nullptr)
        app::PumpMessages(*context_.App, 0);
      start = last + 1;
    }
    return true;
  }

 private:
  // The products by a number that an operation on two signals reads (not
  // a host dividend's quotient, which reads its divisor as it is): one
  // pass less over the segment for each.
  void FoldScalings() {
    for (Node& node : nodes_) {
      if (node.kind != NodeKind::kSignals) continue;
      if (node.op == '/' && nodes_[static_cast<std::size_t>(node.a)].sparse) continue;
      for (const std::int32_t x : {node.a, node.b}) {
        Node& operand = nodes_[static_cast<std::size_t>(x)];
        operand.folded = operand.IsScaling();
      }
    }
  }

  // Each node a buffer of its own while its value is still to be read: an
  // operation may take over an operand's (the loops read sample j before
  // they write it), but not a host operand's, which ReadHosts fills before
  // the segment's operations run.
  void AssignBuffers() {
    const auto ownBuffer = [](const Node& node) { return node.kind == NodeKind::kHost; };
    std::vector<std::int32_t> unused;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < root_; ++i) {
      Node& node = nodes_[static_cast<std::size_t>(i)];
      if (node.folded) continue;  // its operand is read by its reader
      for (const std::int32_t x : {node.a, node.b}) {
        if (x < 0) continue;
        Node& operand = nodes_[static_cast<std::size_t>(FoldedOperand(x))];
        if (operand.buffer >= 0 && !ownBuffer(operand)) unused.push_back(operand.buffer);
      }
      if (node.sparse) continue;
      if (unused.empty() || ownBuffer(node)) {
        node.buffer = count++;
      } else {
        node.buffer = unused.back();
        unused.pop_back();
      }
    }
    // Each buffer on a cache line of its own (a segment is a whole number
    // of lines): no vector load of the wide loops splits across two.
    buffers_.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(SegmentLength()) + kLineDoubles,
                    0.0);
    const auto address = reinterpret_cast<std::uintptr_t>(buffers_.data());
    buffersBase_ = buffers_.data() + (kLineDoubles - address / sizeof(double) % kLineDoubles) % kLineDoubles;
  }

  std::int32_t SegmentLength() const { return pumps_ ? kSegment : kLongSegment; }
  double* Buffer(const Node& node) {
    return buffersBase_ + static_cast<std::size_t>(node.buffer) * static_cast<std::size_t>(SegmentLength());
  }
  // What a folded product reads (x itself where it is not folded).
  std::int32_t FoldedOperand(std::int32_t x) const {
    const Node& node = nodes_[static_cast<std::size_t>(x)];
    return node.folded ? node.Receiving() : x;
  }
  In InOf(std::int32_t x) {
    const Node& node = nodes_[static_cast<std::size_t>(x)];
    return {Buffer(node), node.kind == NodeKind::kHost ? node.factor : 1.0};
  }

  template <class Out>
  std::int32_t Compute(Node& node, Out* out, std::int32_t first, std::int32_t m) {
    switch (node.kind) {
      case NodeKind::kHost:  // read by ReadHosts
        return 0;
      case NodeKind::kStored:
        if constexpr (std::is_same_v<Out, double>)
          loops_.widen(node.item->Samples.data() + first, out, m);
        return 0;
      case NodeKind::kSignals: {
        const Node& a = nodes_[static_cast<std::size_t>(node.a)];
        if (node.op == '/' && a.sparse)
          return SparseQuotient(a.item->Signal, a.factor, InOf(node.b), out, error_, first, m);
        const Node& b = nodes_[static_cast<std::size_t>(node.b)];
        const int op = OperatorIndex(node.op);
        if (!a.folded && !b.folded)
          return loops_.signals[op][kOut<Out>](InOf(node.a), InOf(node.b), out, error_, m);
        const int scaled = (a.folded ? 1 : 0) + (b.folded ? 2 : 0) - 1;
        return loops_.scaledSignals[op].by[kOut<Out>][scaled](InOf(FoldedOperand(node.a)), a.k,
                                                              InOf(FoldedOperand(node.b)), b.k,
                                                              out, error_, m);
      }
      case NodeKind::kSignalNumber:
        loops_.signalNumber[OperatorIndex(node.op)][kOut<Out>](InOf(node.a), node.k, out, m);
        return 0;
      case NodeKind::kNumberSignal:
        return loops_.numberSignal[OperatorIndex(node.op)][kOut<Out>](node.k, InOf(node.b), out,
                                                                      error_, m);
      case NodeKind::kFunction: break;
    }
    const In a = InOf(node.a);
    switch (node.code) {
      case 3: return loops_.function[0][kOut<Out>](a, out, error_, m);
      case expr::kCodeNEG: return loops_.function[1][kOut<Out>](a, out, error_, m);
      case 6: return loops_.function[2][kOut<Out>](a, out, error_, m);
      case 7: return loops_.function[3][kOut<Out>](a, out, error_, m);
      default:
        if (expr::HasVectorRoutine(node.code)) return Blockwise(node.code, a, out, error_, m);
        return Sequential(node, a, out, error_, first, m);
    }
  }

  // Every host operand's readings of a segment, before its operations run:
  // through the block read, or else one sample after another, up to four
  // operands in turn for each sample (as a loop over samples reads them; a
  // run of calls on one host operand runs slower).
  void ReadHosts(std::int32_t first, std::int32_t m) {
    if (hosts_.empty()) {
      for (const Node& node : nodes_)
        if (node.kind == NodeKind::kHost && !node.sparse) hosts_.push_back({node.item->Signal, Buffer(node)});
      if (hosts_.empty()) return;
    }
    if (context_.BlockRead != nullptr) {
      for (const HostRead& host : hosts_) context_.BlockRead(host.signal, first, m, host.buffer);
      return;
    }
    const HostRead* host = hosts_.data();
    for (std::size_t left = hosts_.size(); left > 0;) {
      const std::size_t k = std::min<std::size_t>(left, 4);
      switch (k) {
        case 1: ReadInTurn(host, first, m, std::make_index_sequence<1>{}); break;
        case 2: ReadInTurn(host, first, m, std::make_index_sequence<2>{}); break;
        case 3: ReadInTurn(host, first, m, std::make_index_sequence<3>{}); break;
        default: ReadInTurn(host, first, m, std::make_index_sequence<4>{}); break;
      }
      host += k;
      left -= k;
    }
  }

  struct HostRead {
    QSignal signal;
    double* buffer;
  };
  // A few operands' readings of a segment, one ReadSignalDotR per sample and
  // operand, the operands in turn for each sample: each operand its own
  // call, its handle and buffer in registers (the same calls from one call
  // in a loop over the operands run about a fifth slower).
  template <std::size_t... H>
  static void ReadInTurn(const HostRead* hosts, std::int32_t first, std::int32_t m,
                         std::index_sequence<H...>) {
    const QSignal signal[] = {hosts[H].signal...};
    double* const buffer[] = {hosts[H].buffer...};
#pragma GCC unroll 4  // fewer taken branches of the loop's own (see CombineSignals)
    for (std::int32_t j = 0; j < m; ++j) ((buffer[H][j] = ReadSignalDotR(signal[H], first + j)), ...);
  }

  // The marked samples of the result, in order, as the operation's pass
  // settles them (signals/SignalSettle.h); "report" raises with the samples
  // before written and the rest of the new item as it starts (0, or for a
  // quotient whose receiving operand is a variable's stored item, a copy of
  // that item's samples).
  void SettleRoot(SampleVector& out, float* o, std::int32_t first, std::int32_t m) {
    const Node& root = nodes_[static_cast<std::size_t>(root_)];
    const bool function = root.kind == NodeKind::kFunction;
    const Node& receiving = nodes_[static_cast<std::size_t>(root.Receiving())];
    const float* held = !function && receiving.kind == NodeKind::kStored ? receiving.item->Samples.data() : nullptr;
    const SampleFault fault = function ? InvalidValueFault(root.code) : kZeroDivisorFault;
    try {
      SettleRun(context_, fault, o, first, m, error_,
                [held, first](std::int32_t j) { return held ? held[first + j] : 0.0f; });
    } catch (...) {
      float* const end = out.data() + out.size();
      if (held != nullptr) std::copy(held + first + m, held + out.size(), o + m);
      else std::fill(o + m, end, 0.0f);
      partial_ = std::move(out);
      throw;
    }
  }

 public:
  // The result's samples written before "report" raised.
  SampleVector partial_;
  // The result's range, kept as its segments are written.
  SampleRange range_{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};

 private:
  tEvalContext& context_;
  std::vector<Node>& nodes_;
  std::int32_t root_;
  bool pumps_ = false;
  bool rootSettles_ = false;
  const SegmentLoops& loops_ = BestSegmentLoops();
  std::vector<HostRead> hosts_;
  static constexpr std::size_t kLineDoubles = 64 / sizeof(double);
  std::vector<double> buffers_;
  double* buffersBase_ = nullptr;
  std::uint8_t error_[kLongSegment] = {};
};

void SetItemUnit(tSignalItem& item, const Node& root) {
  item.EdIzm = root.edIzm;
  item.EdIzmUnknown = root.unknown;
  item.DrawMode = root.drawMode;
}

void TakeFields(expr::tAbatractParserC& to, const expr::tAbatractParserC& from) {
  to.Expr = from.Expr;
  to.Pos = from.Pos;
  to.Token = from.Token;
  to.Value = from.Value;
  to.Ident = from.Ident;
}

}  // namespace

bool EvaluateInOnePass(tEvalContext& context, expr::tAbatractParserC& evaluator,
                       const std::string& text, Variant& result) {
  if constexpr (!kRoundingAtEachStep) return false;
  if (!context.OnePass) return false;
  tTreeParser tree(context, evaluator.Names);
  // A control character of code 2 reads as a number token and gives the
  // value of the last number read, on an earlier line too: the tree starts
  // from the evaluator's fields, as the grammar would.
  TakeFields(tree, evaluator);
  Variant value;
  try {
    tree.Parse(text, value);
  } catch (...) {
    return false;  // the grammar meets the same, or an error, itself
  }
  if (!IsSignalOperand(value) || value.AsSmallint() >= 0) {
    // A number, or an operand as it is: nothing to compute.
    TakeFields(evaluator, tree);
    result = value;
    return true;
  }
  // Without the block read, one operation's own pass reads the host as one
  // pass would, and sooner (sample by sample, in the loop that combines).
  if (context.BlockRead == nullptr && tree.nodes.size() <= 3 &&
      std::all_of(tree.nodes.begin(), tree.nodes.end() - 1, [](const Node& n) { return n.IsLeaf(); }))
    return false;
  if (context.SignalItems.size() >= kMaxSignalItems) return false;
  SampleVector out;
  try {
    out = UninitialisedSamples(context.RecCount);  // every sample is written
  } catch (const std::exception&) {
    return false;
  }
  std::optional<tTreeRun> run;
  try {
    run.emplace(context, tree.nodes);
  } catch (const std::exception&) {
    return false;
  }
  try {
    if (!run->Run(out)) return false;
  } catch (...) {
    // "report" at a sample of the result: its item stays, as the
    // operation's would (a function's unit is set only after its pass).
    if (!run->partial_.empty()) {
      tSignalItem& item =
          context.Item(SignalOperand(context.AdoptSignalItem(std::move(run->partial_))));
      if (tree.nodes.back().kind != NodeKind::kFunction) SetItemUnit(item, tree.nodes.back());
    }
    // The result's operation runs after the last token is read: the grammar
    // leaves its fields where the tree's are.
    TakeFields(evaluator, tree);
    throw;
  }
  const std::int16_t index = context.AdoptSignalItem(std::move(out));
  tSignalItem& item = context.Item(SignalOperand(index));
  SetItemUnit(item, tree.nodes.back());
  item.Range = run->range_;
  TakeFields(evaluator, tree);
  result = SignalOperand(index);
  return true;
}

}  // namespace signals
