// tSignalParserC: the evaluator whose operands are whole signals or numbers.
//
// It fills the operation slots of tAbatractParserC and keeps no data of its
// own: the items, the process, the value scale, the error choice and the
// application object it pumps are all reached through Context, which holds
// the dialog's tEvalContext (signals/EvalContext.h).
//
// Result rule of every operation: the result is written in place into the
// item of the operand that receives it only when that is a computed item that
// no variable names (signals/SampleReclaim.h: NamedByVariable), an
// intermediate result nothing else can see; it is then overwritten sample by
// sample in increasing order, each sample read before it is written.
// Otherwise (a host operand, or a variable's item) a new computed item is
// made, the operand's Variant is replaced by its index, and the old item is
// only read, in the same pass. So a variable's value never changes except by
// assigning it, and host operands are never written. An error part-way
// leaves the samples written so far in the receiving item; items made stay
// in the list.
//
// Host samples: one ReadSignalDotR per sample and host operand, times the
// value factor fetched once per operation and host operand: the scale factor
// PhizMashKoef(pWSignal2pWAnalogSignal(S), ValScaleIndx) times the
// multiplier of the prefix of the operand's unit (support/Prefix.h). Every
// operation strips that prefix from the unit it derives, so every value is
// in the unit its text names: 3 kV enter as 3000 V, and a number in an
// expression is in the unprefixed unit. A computed item's unit never has a
// prefix (each is derived from stripped units), so its samples are read as
// they are. Values are combined in double precision and stored as 32-bit
// floats.
//
// Units: a signal with a signal joins the units (SignalOpEdIzm); a signal
// with a number keeps the signal's unit for every operator, and a number
// divided by a signal takes its reciprocal; functions derive theirs with
// FunctionEdIzm. A derived unit longer than kMaxDerivedEdIzm becomes
// unknown (below), and the evaluation goes on.
//
// Errors (expr/Errors.h), all with their Russian messages:
// - EDivByZero "Деление на 0 на отсчёте N" for a zero (or NaN) divisor sample
//   under the choice "report";
// - EOverflow "Недопустимый аргумент в функции Name" for an invalid function
//   value under "report";
// - EMathError for INT at sampling frequency 0 (before any item is made) and
//   for DIF or INT on a number;
// - EillegalInstruction for "!", "&", "|" and "^", which are not provided;
// - EOverflow from tEvalContext::NewSignalItem (list full, no memory).
// Errors of the host library are not caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "expr/Parser.h"

namespace signals {

struct tEvalContext;
class tSignalItem;

// A derived unit text; none when it is unknown (kMaxDerivedEdIzm, below).
using DerivedEdIzm = std::optional<std::string>;

class tSignalParserC : public expr::tAbatractParserC {
 public:
  // An empty expression, with the context as Context.
  explicit tSignalParserC(tEvalContext& context);

  void OpNot(support::Variant& operand) override;
  void OpAdd(support::Variant& left, const support::Variant& right) override;
  void OpSub(support::Variant& left, const support::Variant& right) override;
  void OpMul(support::Variant& left, const support::Variant& right) override;
  void OpDiv(support::Variant& left, const support::Variant& right) override;
  void OpAnd(support::Variant& left, const support::Variant& right) override;
  void OpOr(support::Variant& left, const support::Variant& right) override;
  void OpCaret(support::Variant& left, const support::Variant& right) override;
  // A signal operand is never a zero divisor; a number is when it equals 0.
  bool IsZero(const support::Variant& operand) override;
  void ApplyFunction(support::Variant& operand, std::uint8_t code) override;
  // The whole text in one pass where signals/SignalPlan.h can (and the
  // context allows it); otherwise the grammar's operations.
  bool EvaluateAtOnce(const std::string& text, support::Variant& result) override;

 private:
  tEvalContext& Ctx() const;
  // Slots 1 to 4: dispatch on the operand kinds.
  void Arithmetic(support::Variant& left, const support::Variant& right, char op);
  void OpSignalSignal(support::Variant& left, const support::Variant& right, char op);
  void OpSignalNumber(support::Variant& left, const support::Variant& right, char op);
  // The result goes into result (a copy of the right operand).
  void OpNumberSignal(const support::Variant& left, support::Variant& result, char op);
  // The item that receives the result for operand: the operand's own item
  // when it is computed and no variable names it, else a new computed item
  // whose index replaces operand. Given uncleared, a new item's samples are
  // left as the memory has them and *uncleared tells whether they were (the
  // caller then writes or clears every one). With copyStored (a division,
  // which leaves a zero divisor's sample unwritten under no error choice), a
  // new item for a variable's computed item starts as a copy of its samples,
  // so that V/Z gives what (V+0)/Z gives; otherwise a new item starts with
  // zeros.
  tSignalItem& ReceivingItem(support::Variant& operand, bool* uncleared = nullptr,
                             bool copyStored = false);
  // Gives back the samples of the right operand of a signal-with-signal
  // operation once it is done: the grammar overwrites that operand next, so
  // an intermediate result no variable names is then reachable from nothing.
  void GiveBackConsumed(const support::Variant& right, const tSignalItem& out);
  // Sets the item's unit, or makes it unknown.
  static void SetEdIzm(tSignalItem& item, DerivedEdIzm edIzm);

  void FunctionOnSignal(support::Variant& operand, std::uint8_t code);
};

// What turns a host operand's reading into a value in its unit's symbol:
// the scale factor times the unit's prefix multiplier. Fetched once per
// operation and host operand.
double HostValueFactor(const tEvalContext& context, const tSignalItem& host);

// The units the operations derive from their signal operands' units (u,
// with unknown when it is): a signal with a signal, a signal with a number,
// a number with a signal, a function of a signal. None: unknown.
DerivedEdIzm EdIzmOfSignals(const std::string& uA, bool unknownA, const std::string& uB,
                            bool unknownB, char op);
DerivedEdIzm EdIzmOfSignalNumber(const std::string& u, bool unknown);
DerivedEdIzm EdIzmOfNumberSignal(const std::string& u, bool unknown, char op);
DerivedEdIzm EdIzmOfFunction(const std::string& u, bool unknown, std::uint8_t code);

// The function code of a number: the table's value as a Double. DIF and INT
// throw EMathError.
support::Variant FunctionOfNumber(const support::Variant& x, std::uint8_t code);

// The longest unit text an operation derives. Products are not reduced while
// an expression runs, so a unit can double at each step (SQR(SQR(...)), or
// X=U*U, Y=X*X, ...): past this length the derived unit becomes unknown
// instead of letting the text, and the algebra over it, grow without bound.
// An unknown unit is an empty EdIzm (a blank unit for the host, as for
// different units under "+") with EdIzmUnknown set, and it stays unknown
// through every operation that builds on it (only SIGN and the functions
// without a unit give a known one again). The values are computed as
// always, and a unit the user typed stands.
inline constexpr std::size_t kMaxDerivedEdIzm = 1024;

// edIzm itself, or none when it is longer than kMaxDerivedEdIzm.
DerivedEdIzm LimitDerivedEdIzm(std::string edIzm);

// The unit of a signal-with-signal operation: uA and uB trimmed, their
// prefixes stripped, then joined as op demands (not reduced); none past
// kMaxDerivedEdIzm.
DerivedEdIzm SignalOpEdIzm(std::string uA, std::string uB, char op);
// The unit of the function code applied to unit u (prefix stripped first;
// not reduced); none past kMaxDerivedEdIzm.
DerivedEdIzm FunctionEdIzm(std::string u, std::uint8_t code);
// Whether the function's unit is built from its argument's (ABS, NEG, SQR,
// SQRT, DIF, INT); the others have none.
bool FunctionKeepsEdIzm(std::uint8_t code);

}  // namespace signals
