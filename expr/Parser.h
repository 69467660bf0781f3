// The abstract recursive-descent evaluator.
//
// tAbatractParserC parses one line of expression text and evaluates it while
// parsing, without building a tree. It owns the grammar, the named variables
// (tNameList) and the errors; every operation on operands is one of twelve
// virtual slots that a derived class fills (the order is fixed). Operands are
// Variants whose meaning belongs to the derived class.
//
// Errors leave Parse as exceptions (expr/Errors.h); nothing is caught inside
// but to mark where the grammar stopped (EEngineError::Where, positions in
// the text Parse got): a malformed number or an undefined name is marked
// whole, an unexpected token whole (the end of the text as a caret after
// it), a missing ")" as a caret at the end of the text, an operation the
// derived class refuses by its operator; any other error the token the
// grammar had reached. The object stays usable after an error. It is not re-entrant: no second
// Parse may start on the same object while one runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expr/Errors.h"
#include "support/Variant.h"

namespace expr {

using support::Variant;

// One variable record; allocated and freed one by one by tNameList.
struct tNameListItem {
  std::string Name;  // compared exactly; the evaluator stores names upper-cased
  Variant Value;
  tNameListItem* Next = nullptr;
  // Made by an assignment (the evaluator's own), not registered by the
  // caller: only such a record may be assigned again.
  bool Assigned = false;
};

// A singly linked list of variables. Add always appends, and Find returns the
// first record of a name. The caller's records (signals, constants) are never
// replaced; a record an assignment made takes each later assignment's value.
class tNameList {
 public:
  tNameList() = default;
  tNameList(const tNameList&) = delete;
  tNameList& operator=(const tNameList&) = delete;
  ~tNameList();

  // Appends a record named name and returns it. Its value is empty, except
  // for the first record of an empty list, which starts as the byte 0.
  tNameListItem* Add(const std::string& name);
  // The first record whose name equals name exactly, or nullptr.
  tNameListItem* Find(const std::string& name) const;
  // Frees every record after last (all of them when last is nullptr), so
  // that the list is as it was when last was its last record. The evaluator
  // never calls it; a caller that undoes what a failed run assigned does.
  void RemoveAfter(tNameListItem* last);

  // The records and their values as they are now, for Restore.
  struct Saved {
    tNameListItem* last;
    std::vector<Variant> values;  // of the records up to last, in order
  };
  Saved Save() const;
  // The list as it was when saved: the records added since are freed and
  // the values assigned since given back.
  void Restore(const Saved& saved);

  tNameListItem* First = nullptr;
  tNameListItem* Last = nullptr;
  // The values that assignments of the Parse now running replaced: the
  // grammar may still hold them in its operands until that Parse ends, so a
  // derived class that writes an operand in place treats them as named
  // (Parse clears the list when it starts and when it ends).
  std::vector<Variant> Replaced;
};

// The deepest nesting of factors (parentheses, signs, "!", function
// applications, assignments) that Parse follows before it gives up with
// ESintax(NestingTooDeepMessage()), so that no text can exhaust the stack of
// the host's thread. A level costs one frame (signs, functions) to four
// (assignments: Factor, Assignment, Expression, Term). At the limit the
// costliest text (a chain of assignments) fits in half of a usual thread
// stack, in an optimised build and in a debug build with AddressSanitizer
// alike (the parser's tests parse it on such a thread).
inline constexpr int kMaxNesting = 2000;

// "Слишком глубокая вложенность выражения": the message of that ESintax.
std::string NestingTooDeepMessage();

class tAbatractParserC {
 public:
  tAbatractParserC(const std::string& expression, void* context);
  tAbatractParserC(const tAbatractParserC&) = delete;
  tAbatractParserC& operator=(const tAbatractParserC&) = delete;
  virtual ~tAbatractParserC();

  // Expr := text + one blank; Pos := 1. Token, Value and Ident stay.
  void SetExpression(const std::string& text);
  // Evaluates the longest beginning of text that forms an Expression into
  // result. The caller disregards result when Parse throws. A derived class
  // may evaluate the whole text at once first (EvaluateAtOnce); where that
  // declines, the grammar evaluates it operation by operation.
  void Parse(const std::string& text, Variant& result);

  // The twelve operation slots, in slot order.
  virtual void OpNot(Variant& operand) = 0;                          // 0
  virtual void OpAdd(Variant& left, const Variant& right) = 0;       // 1
  virtual void OpSub(Variant& left, const Variant& right) = 0;       // 2
  virtual void OpMul(Variant& left, const Variant& right) = 0;       // 3
  virtual void OpDiv(Variant& left, const Variant& right) = 0;       // 4
  virtual void OpAnd(Variant& left, const Variant& right) = 0;       // 5
  virtual void OpOr(Variant& left, const Variant& right) = 0;        // 6
  virtual void OpCaret(Variant& left, const Variant& right) = 0;     // 7
  virtual bool IsZero(const Variant& operand) = 0;                   // 8
  virtual std::uint8_t NextToken();                                  // 9: the lexer
  virtual std::uint8_t FunctionCode();                               // 10
  virtual void ApplyFunction(Variant& operand, std::uint8_t code) = 0;  // 11

  // Parse's first try: true when it evaluated text into result, with the
  // fields as the grammar would leave them, and had the same effects as the
  // operations the grammar calls; false (having changed nothing) to let the
  // grammar run. The default declines.
  virtual bool EvaluateAtOnce(const std::string& text, Variant& result);

  // Fields, in the order of the class description.
  std::string Expr;
  void* Context;
  std::uint8_t Token = 0;
  Variant Value;
  std::string Ident;
  std::int32_t Pos = 1;
  tNameList* Names;

 protected:
  // The grammar, one routine per rule.
  void Expression(Variant& result);
  void Term(Variant& result);
  void Factor(Variant& result);
  void Assignment(Variant& result);
  void VariableValue(const std::string& name, Variant& result);

 private:
  // The current token's place in Expr (its length: up to Pos); the end of
  // the text as a caret after it.
  TextSpan CurrentToken() const;
  // Where the text ends (a caret after its last character).
  std::int32_t TextEnd() const;

  int depth_ = 0;  // current nesting of Factor, bounded by kMaxNesting
  std::int32_t tokenStart_ = 1;  // where NextToken read the current token
};

// Token codes besides the delimiter characters.
inline constexpr std::uint8_t kTokenIdent = 1;
inline constexpr std::uint8_t kTokenNumber = 2;
inline constexpr std::uint8_t kTokenEnd = 255;

}  // namespace expr
