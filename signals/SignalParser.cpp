// tSignalParserC: the arithmetic slots, the zero test and the operators that
// are not provided. The functions (slot 11) live in SignalFunctions.cpp.
//
// The sample loops are templates over the kind of each operand (host read or
// stored samples) and the operator, so that a loop does no dispatch, no
// Variant and no virtual call per sample. They take a run of samples at a
// time: each operand's values into a buffer (a host operand through the
// block read, or one ReadSignalDotR per sample), then the run combined by the
// one pass's segment loops (signals/SignalSegments.h), which the compiler
// vectorises; zero divisors are settled afterwards in sample order. A host
// dividend is read one sample at a time, where its divisor is not zero, and
// without the block read the loops read the host sample by sample.
#include "signals/SignalParser.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "signals/EvalContext.h"
#include "signals/SampleReclaim.h"
#include "signals/SignalPlan.h"
#include "signals/SignalSamples.h"
#include "signals/SignalSegments.h"
#include "signals/SignalSettle.h"
#include "expr/Errors.h"
#include "support/EdIzm.h"
#include "support/Prefix.h"
#include "support/Text1251.h"

namespace signals {

namespace {

using support::Variant;

// A zero divisor sample, settled by the one rule (signals/SignalSettle.h).
class DivZeroRule {
 public:
  explicit DivZeroRule(const tEvalContext& context) : context_(context) {}
  // Sample i of out, which holds what the receiving item holds there.
  void AtSample(float* out, std::int32_t i) const {
    out[i] = SettledSample(context_, kZeroDivisorFault, i, out[i]);
  }
  // The zero divisors a run's loop marked (o: the run's samples from sample
  // first); held: the values of the stored operand whose item the
  // operation writes in place, or whose copy it writes; null for a new
  // item's zeros.
  void InRun(float* o, std::int32_t first, std::int32_t m, const std::uint8_t* marked,
             const double* held) const {
    SettleRun(context_, kZeroDivisorFault, o, first, m, marked,
              [held](std::int32_t j) { return held ? static_cast<float>(held[j]) : 0.0f; });
  }

 private:
  const tEvalContext& context_;
};

// out[i] := l(i) op r(i), a run of kReadingRun samples at a time: both
// operands' values into buffers, combined by the segment loop.
template <char Op, class L, class R>
void CombineSignalRuns(float* out, std::int32_t n, L l, R r, const DivZeroRule& rule) {
  const SegmentLoops& loops = BestSegmentLoops();
  double lb[kReadingRun], rb[kReadingRun];
  std::uint8_t marked[kReadingRun];
  constexpr bool kHeld = std::is_same_v<L, StoredSamples>;  // in place, or a copy
  for (std::int32_t start = 0; start < n; start += kReadingRun) {
    const std::int32_t m = std::min(kReadingRun, n - start);
    const SegmentIn a{lb, l.Fill(lb, start, m)};
    const SegmentIn b{rb, r.Fill(rb, start, m)};
    if (loops.signals[OperatorIndex(Op)][1](a, b, out + start, marked, m) != 0)
      rule.InRun(out + start, start, m, marked, kHeld ? lb : nullptr);
  }
}

// out[i] := l(i) op r(i); for "/" the divisor is read first and l(i) only
// when it is not zero: a host dividend is read one sample at a time.
template <char Op, class L, class R>
void CombineSignals(float* out, std::int32_t n, L l, R r, const DivZeroRule& rule) {
  if constexpr (Op != '/' || !std::is_same_v<L, HostSamples>) {
    if (ReadsByRuns(l) && ReadsByRuns(r)) {
      CombineSignalRuns<Op>(out, n, l, r, rule);
      return;
    }
    if constexpr (std::is_same_v<L, HostSamples> && std::is_same_v<R, HostSamples>) {
      // Both read one sample at a time: the calls and the factors only. The
      // taken branches bound the loop (each call, the host's jump and its
      // return): unrolled, it takes its own branch once in four samples, and
      // depends less on where the code happens to lie (the same loop ran up
      // to a fifth slower in some builds than in others).
      const QSignal ls = l.signal, rs = r.signal;
      const double lf = l.factor, rf = r.factor;
      // A run at a time, its NaNs made the one NaN while it is in the cache.
      for (std::int32_t start = 0; start < n; start += kReadingRun) {
        const std::int32_t end = std::min(n, start + kReadingRun);
#pragma GCC unroll 4
        for (std::int32_t i = start; i < end; ++i) {
          const double a = ReadSignalDotR(ls, i) * lf;
          out[i] = static_cast<float>(Apply<Op>(a, ReadSignalDotR(rs, i) * rf));
        }
        StoreNaNsAsOne(out + start, end - start);
      }
      return;
    }
  }
  for (std::int32_t i = 0; i < n; ++i) {
    if constexpr (Op == '/') {
      const double d = r(i);
      if (IsZeroDivisor(d)) {
        rule.AtSample(out, i);
        continue;
      }
      out[i] = StoredSample(l(i) / d);
    } else {
      const double a = l(i);
      out[i] = StoredSample(Apply<Op>(a, r(i)));
    }
  }
}

// out[i] := l(i) op k, a run at a time.
template <char Op, class L>
void CombineWithNumber(float* out, std::int32_t n, L l, double k) {
  if (!ReadsByRuns(l)) {
    for (std::int32_t start = 0; start < n; start += kReadingRun) {
      const std::int32_t end = std::min(n, start + kReadingRun);
      for (std::int32_t i = start; i < end; ++i) out[i] = static_cast<float>(Apply<Op>(l(i), k));
      StoreNaNsAsOne(out + start, end - start);
    }
    return;
  }
  const SegmentLoops& loops = BestSegmentLoops();
  double lb[kReadingRun];
  for (std::int32_t start = 0; start < n; start += kReadingRun) {
    const std::int32_t m = std::min(kReadingRun, n - start);
    const SegmentIn a{lb, l.Fill(lb, start, m)};
    loops.signalNumber[OperatorIndex(Op)][1](a, k, out + start, m);
  }
}

// out[i] := k op r(i), with the zero rule for "/", a run at a time.
template <char Op, class R>
void CombineNumberWith(float* out, std::int32_t n, double k, R r, const DivZeroRule& rule) {
  if (!ReadsByRuns(r)) {
    for (std::int32_t i = 0; i < n; ++i) {
      const double d = r(i);
      if constexpr (Op == '/') {
        if (IsZeroDivisor(d)) {
          rule.AtSample(out, i);
          continue;
        }
      }
      out[i] = StoredSample(Apply<Op>(k, d));
    }
    return;
  }
  const SegmentLoops& loops = BestSegmentLoops();
  double rb[kReadingRun];
  std::uint8_t marked[kReadingRun];
  constexpr bool kHeld = std::is_same_v<R, StoredSamples>;  // in place, or a copy
  for (std::int32_t start = 0; start < n; start += kReadingRun) {
    const std::int32_t m = std::min(kReadingRun, n - start);
    const SegmentIn b{rb, r.Fill(rb, start, m)};
    if (loops.numberSignal[OperatorIndex(Op)][1](k, b, out + start, marked, m) != 0)
      rule.InRun(out + start, start, m, marked, kHeld ? rb : nullptr);
  }
}

template <class L, class R>
void CombineSignalsBy(char op, float* out, std::int32_t n, L l, R r, const DivZeroRule& rule) {
  switch (op) {
    case '+': CombineSignals<'+'>(out, n, l, r, rule); break;
    case '-': CombineSignals<'-'>(out, n, l, r, rule); break;
    case '*': CombineSignals<'*'>(out, n, l, r, rule); break;
    default: CombineSignals<'/'>(out, n, l, r, rule); break;
  }
}

template <class L>
void CombineWithNumberBy(char op, float* out, std::int32_t n, L l, double k) {
  switch (op) {
    case '+': CombineWithNumber<'+'>(out, n, l, k); break;
    case '-': CombineWithNumber<'-'>(out, n, l, k); break;
    case '*': CombineWithNumber<'*'>(out, n, l, k); break;
    default: CombineWithNumber<'/'>(out, n, l, k); break;
  }
}

template <class R>
void CombineNumberWithBy(char op, float* out, std::int32_t n, double k, R r,
                         const DivZeroRule& rule) {
  switch (op) {
    case '+': CombineNumberWith<'+'>(out, n, k, r, rule); break;
    case '-': CombineNumberWith<'-'>(out, n, k, r, rule); break;
    case '*': CombineNumberWith<'*'>(out, n, k, r, rule); break;
    default: CombineNumberWith<'/'>(out, n, k, r, rule); break;
  }
}

// Trimmed of surrounding blanks and control characters.
std::string Trimmed(const std::string& s) {
  const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  const auto first = std::find_if_not(s.begin(), s.end(), isSpace);
  const auto last = std::find_if_not(s.rbegin(), s.rend(), isSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

std::string Stripped(std::string u) {
  support::StripPrefix(u);
  return u;
}

// The samples the loops may touch: never more than any array involved holds.
std::int32_t LoopLength(const tSignalItem& out, const tSignalItem& a, const tSignalItem& b) {
  std::int32_t n = std::max(out.Length, 0);
  n = std::min<std::int32_t>(n, static_cast<std::int32_t>(out.Samples.size()));
  if (!a.IsHost()) n = std::min<std::int32_t>(n, static_cast<std::int32_t>(a.Samples.size()));
  if (!b.IsHost()) n = std::min<std::int32_t>(n, static_cast<std::int32_t>(b.Samples.size()));
  return n;
}

// Zeros what the loops do not reach (they write samples 0..n-1) of an item
// made uncleared.
void ClearPast(tSignalItem& item, std::int32_t n, bool uncleared) {
  if (uncleared) std::fill(item.Samples.begin() + n, item.Samples.end(), 0.0f);
}

}  // namespace

void ThrowZeroDivisor(std::int32_t i) {
  throw expr::EDivByZero("Деление на 0 на отсчёте "_w + std::to_string(i));
}

double HostValueFactor(const tEvalContext& context, const tSignalItem& host) {
  const double scale = PhizMashKoef(pWSignal2pWAnalogSignal(host.Signal), context.ValScaleIndx);
  return scale * support::PrefixMultiplier(host.EdIzm);
}

DerivedEdIzm EdIzmOfSignals(const std::string& uA, bool unknownA, const std::string& uB,
                            bool unknownB, char op) {
  if (unknownA || unknownB) return std::nullopt;
  return SignalOpEdIzm(uA, uB, op);
}

// A number is in the unit's symbol: the signal's unit stays for every op.
DerivedEdIzm EdIzmOfSignalNumber(const std::string& u, bool unknown) {
  if (unknown) return std::nullopt;
  return Stripped(u);
}

// The signal's unit, for "/" its reciprocal (which begins with an operator,
// so has no prefix).
DerivedEdIzm EdIzmOfNumberSignal(const std::string& u, bool unknown, char op) {
  if (unknown) return std::nullopt;
  DerivedEdIzm edIzm = Stripped(u);
  if (op == '/') edIzm = LimitDerivedEdIzm(support::EdIzmAlgebra(*edIzm, 2));
  return edIzm;
}

DerivedEdIzm LimitDerivedEdIzm(std::string edIzm) {
  if (edIzm.size() > kMaxDerivedEdIzm) return std::nullopt;
  return edIzm;
}

DerivedEdIzm SignalOpEdIzm(std::string uA, std::string uB, char op) {
  uA = Trimmed(uA);
  uB = Trimmed(uB);
  switch (op) {
    case '*':
      support::StripPrefix(uA);
      support::StripPrefix(uB);
      if (uA.empty()) return LimitDerivedEdIzm(uB);
      if (uB.empty()) return LimitDerivedEdIzm(uA);
      return LimitDerivedEdIzm(uA + "*" + uB);
    case '+':
    case '-':
      if (uA.empty()) uA = uB;
      if (uB.empty()) uB = uA;
      support::StripPrefix(uA);
      support::StripPrefix(uB);
      return support::EdIzmEquivalent(uA, uB) ? uA : std::string();
    default:  // '/'
      support::StripPrefix(uA);
      support::StripPrefix(uB);
      if (uA.empty()) return LimitDerivedEdIzm(support::EdIzmAlgebra(uB, 2));
      if (uB.empty()) return LimitDerivedEdIzm(uA);
      return LimitDerivedEdIzm(uA + support::EdIzmAlgebra(uB, 2));
  }
}

tSignalParserC::tSignalParserC(tEvalContext& context) : tAbatractParserC("", &context) {}

tEvalContext& tSignalParserC::Ctx() const { return *static_cast<tEvalContext*>(Context); }

bool tSignalParserC::EvaluateAtOnce(const std::string& text, Variant& result) {
  return EvaluateInOnePass(Ctx(), *this, text, result);
}

bool tSignalParserC::IsZero(const Variant& operand) {
  if (IsSignalOperand(operand)) return false;
  return support::VarEqualsZero(operand);
}

void tSignalParserC::OpAdd(Variant& left, const Variant& right) { Arithmetic(left, right, '+'); }
void tSignalParserC::OpSub(Variant& left, const Variant& right) { Arithmetic(left, right, '-'); }
void tSignalParserC::OpMul(Variant& left, const Variant& right) { Arithmetic(left, right, '*'); }
void tSignalParserC::OpDiv(Variant& left, const Variant& right) { Arithmetic(left, right, '/'); }

void tSignalParserC::OpNot(Variant&) {
  throw expr::EillegalInstruction("Операция ! пока не продусмотрена"_w);
}
void tSignalParserC::OpAnd(Variant&, const Variant&) {
  throw expr::EillegalInstruction("Операция & пока не продусмотрена"_w);
}
void tSignalParserC::OpOr(Variant&, const Variant&) {
  throw expr::EillegalInstruction("Операция | пока не продусмотрена"_w);
}
void tSignalParserC::OpCaret(Variant&, const Variant&) {
  throw expr::EillegalInstruction("Операция ^ пока не продусмотрена"_w);
}

void tSignalParserC::Arithmetic(Variant& left, const Variant& right, char op) {
  const bool leftSignal = IsSignalOperand(left);
  const bool rightSignal = IsSignalOperand(right);
  if (leftSignal && rightSignal) {
    OpSignalSignal(left, right, op);
  } else if (leftSignal) {
    OpSignalNumber(left, right, op);
  } else if (rightSignal) {
    // The result goes into (a copy of) the right operand; the expression
    // then goes on with it.
    Variant result = right;
    OpNumberSignal(left, result, op);
    left = result;
  } else {
    left = support::VarOp(Variant(left), right, op);
  }
}

tSignalItem& tSignalParserC::ReceivingItem(Variant& operand, bool* uncleared, bool copyStored) {
  tEvalContext& context = Ctx();
  tSignalItem& item = context.Item(operand);
  if (uncleared != nullptr) *uncleared = false;
  if (!item.IsHost() && !NamedByVariable(*Names, operand.AsSmallint())) {
    item.Range.reset();  // its samples are written now
    return item;
  }
  if (uncleared != nullptr) *uncleared = true;
  const bool copy = copyStored && !item.IsHost();
  const std::int16_t index = uncleared != nullptr || copy
                                 ? context.NewUnclearedItem(context.RecCount)
                                 : context.NewSignalItem(context.RecCount, kComputedOperand);
  operand = SignalOperand(index);
  tSignalItem& made = *context.SignalItems[static_cast<std::size_t>(index)];
  if (copy) {
    // A variable's value: what the operation leaves unwritten keeps it, as in
    // a copy of the variable (V/Z as (V+0)/Z).
    const std::size_t kept = std::min(item.Samples.size(), made.Samples.size());
    std::copy_n(item.Samples.begin(), kept, made.Samples.begin());
    std::fill(made.Samples.begin() + static_cast<std::ptrdiff_t>(kept), made.Samples.end(), 0.0f);
  }
  return made;
}

void tSignalParserC::SetEdIzm(tSignalItem& item, DerivedEdIzm edIzm) {
  item.EdIzmUnknown = !edIzm;
  item.EdIzm = edIzm ? std::move(*edIzm) : std::string();
}

void tSignalParserC::OpSignalSignal(Variant& left, const Variant& right, char op) {
  tEvalContext& context = Ctx();
  const tSignalItem& l = context.Item(left);
  const tSignalItem& r = context.Item(right);
  // Units and draw mode from the operands as they are before the operation.
  DerivedEdIzm edIzm = EdIzmOfSignals(l.EdIzm, l.EdIzmUnknown, r.EdIzm, r.EdIzmUnknown, op);
  const std::uint8_t drawMode = std::max(l.DrawMode, r.DrawMode);

  // Every sample but a zero divisor's is written: only "/" needs zeros first.
  bool uncleared = false;
  tSignalItem& out = ReceivingItem(left, op == '/' ? nullptr : &uncleared, op == '/');
  SetEdIzm(out, std::move(edIzm));
  out.DrawMode = drawMode;

  const std::int32_t n = LoopLength(out, l, r);
  float* o = out.Samples.data();
  ClearPast(out, n, uncleared);
  const DivZeroRule rule(context);
  std::optional<ReadingBlock> lRun, rRun;
  const auto rightHost = [&] {
    return HostSource(context.BlockRead, r.Signal, HostValueFactor(context, r), n, true, rRun);
  };
  if (l.IsHost()) {
    const HostSamples ls = HostSource(context.BlockRead, l.Signal, HostValueFactor(context, l), n, op != '/', lRun);
    if (r.IsHost()) CombineSignalsBy(op, o, n, ls, rightHost(), rule);
    else CombineSignalsBy(op, o, n, ls, StoredSamples{r.Samples.data()}, rule);
  } else {
    const StoredSamples ls{l.Samples.data()};
    if (r.IsHost()) CombineSignalsBy(op, o, n, ls, rightHost(), rule);
    else CombineSignalsBy(op, o, n, ls, StoredSamples{r.Samples.data()}, rule);
  }
  GiveBackConsumed(right, out);
}

void tSignalParserC::GiveBackConsumed(const Variant& right, const tSignalItem& out) {
  tSignalItem& item = Ctx().Item(right);
  if (item.IsHost() || &item == &out || NamedByVariable(*Names, right.AsSmallint())) return;
  SampleVector().swap(item.Samples);
  item.Range.reset();
}

void tSignalParserC::OpSignalNumber(Variant& left, const Variant& right, char op) {
  tEvalContext& context = Ctx();
  const tSignalItem& l = context.Item(left);
  DerivedEdIzm edIzm = EdIzmOfSignalNumber(l.EdIzm, l.EdIzmUnknown);
  const std::uint8_t drawMode = l.DrawMode;

  bool uncleared = false;  // every sample is written
  tSignalItem& out = ReceivingItem(left, &uncleared);
  SetEdIzm(out, std::move(edIzm));
  out.DrawMode = drawMode;

  const std::int32_t n = LoopLength(out, l, l);
  ClearPast(out, n, uncleared);
  const double k = right.ToDouble();
  std::optional<ReadingBlock> run;
  if (l.IsHost())
    CombineWithNumberBy(op, out.Samples.data(), n, HostSource(context.BlockRead, l.Signal, HostValueFactor(context, l), n, true, run), k);
  else CombineWithNumberBy(op, out.Samples.data(), n, StoredSamples{l.Samples.data()}, k);
}

void tSignalParserC::OpNumberSignal(const Variant& left, Variant& result, char op) {
  tEvalContext& context = Ctx();
  const tSignalItem& r = context.Item(result);
  DerivedEdIzm edIzm = EdIzmOfNumberSignal(r.EdIzm, r.EdIzmUnknown, op);
  const std::uint8_t drawMode = r.DrawMode;

  bool uncleared = false;  // every sample is written but for "/"
  tSignalItem& out = ReceivingItem(result, op == '/' ? nullptr : &uncleared, op == '/');
  SetEdIzm(out, std::move(edIzm));
  out.DrawMode = drawMode;

  const std::int32_t n = LoopLength(out, r, r);
  const double k = left.ToDouble();
  float* o = out.Samples.data();
  ClearPast(out, n, uncleared);
  const DivZeroRule rule(context);
  std::optional<ReadingBlock> run;
  if (!r.IsHost()) {
    CombineNumberWithBy(op, o, n, k, StoredSamples{r.Samples.data()}, rule);
  } else if (op == '*') {
    // (k * factor) * reading: the number joins the value factor.
    CombineNumberWith<'*'>(o, n, 1.0, HostSource(context.BlockRead, r.Signal, k * HostValueFactor(context, r), n, true, run), rule);
  } else {
    CombineNumberWithBy(op, o, n, k, HostSource(context.BlockRead, r.Signal, HostValueFactor(context, r), n, true, run), rule);
  }
}

}  // namespace signals
