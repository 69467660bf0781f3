// A small number evaluator over tAbatractParserC for the engine's tests.
//
// + - * / are the Variant number arithmetic, a zero divisor is a number equal
// to 0, and a function applies its routine to the value as a float and gives
// a double. "!", "&", "|" and "^" are not provided and throw
// EillegalInstruction, as a derived class does for what it lacks.
#pragma once

#include <string>

#include "expr/Errors.h"
#include "expr/Functions.h"
#include "expr/Parser.h"
#include "support/Text1251.h"
#include "support/Variant.h"

namespace expr_test {

using support::Variant;

class TestEvaluator : public expr::tAbatractParserC {
 public:
  TestEvaluator() : tAbatractParserC("", nullptr) {}
  TestEvaluator(const std::string& expression, void* context)
      : tAbatractParserC(expression, context) {}

  // Registers a variable as the dialog does: upper-cased name, then value.
  void Define(const std::string& name, const Variant& value) {
    Names->Add(support::UpperCase(name))->Value = value;
  }

  Variant Evaluate(const std::string& text) {
    Variant result;
    Parse(text, result);
    return result;
  }

  // The state DIF and INT run with on this evaluator's numbers.
  expr::tFunctionState State{0.0f, 1.0f};

  void OpNot(Variant&) override { throw expr::EillegalInstruction::FromOperator("!"); }
  void OpAdd(Variant& left, const Variant& right) override { left = support::VarOp(left, right, '+'); }
  void OpSub(Variant& left, const Variant& right) override { left = support::VarOp(left, right, '-'); }
  void OpMul(Variant& left, const Variant& right) override { left = support::VarOp(left, right, '*'); }
  void OpDiv(Variant& left, const Variant& right) override { left = support::VarOp(left, right, '/'); }
  void OpAnd(Variant&, const Variant&) override { throw expr::EillegalInstruction::FromOperator("&"); }
  void OpOr(Variant&, const Variant&) override { throw expr::EillegalInstruction::FromOperator("|"); }
  void OpCaret(Variant&, const Variant&) override { throw expr::EillegalInstruction::FromOperator("^"); }
  bool IsZero(const Variant& operand) override { return support::VarEqualsZero(operand); }
  void ApplyFunction(Variant& operand, std::uint8_t code) override {
    const float x = static_cast<float>(operand.ToDouble());
    operand = Variant::Double(expr::FunctionOf(code).Routine(x, &State));
  }
};

}  // namespace expr_test
