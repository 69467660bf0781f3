/*
 * Composes each exception's complete message at construction and passes it to EEngineError, whose
 * Where() stays empty until SetWhere is called.
 */
#include "expr/Errors.h"

#include "support/Text1251.h"

namespace expr {

// The position is kept out of the message: 2147483648 gives 10, as its first nine digits still
// fit.
ENumberScript::ENumberScript(std::int32_t position)
    : EEngineError("Ошибка в записи числа"_w), position_(position) {}

ESintax::ESintax() : EEngineError("Ошибка синтаксиса!"_w) {}
ESintax::ESintax(const std::string& message) : EEngineError(message) {}

// The name is joined byte for byte, so it must already be in Windows-1251.
EVarUnknown::EVarUnknown(const std::string& name)
    : EEngineError("Переменная "_w + name + " не определена!"_w), name_(name) {}

EillegalInstruction::EillegalInstruction(const std::string& message) : EEngineError(message) {}

EillegalInstruction EillegalInstruction::FromOperator(const std::string& operatorText) {
  return EillegalInstruction("Операция "_w + operatorText + " не предусмотрена!"_w);
}

// A handler for EillegalInstruction also catches this, so one for ENotAssignable must come first.
ENotAssignable::ENotAssignable(const std::string& name)
    : EillegalInstruction("Имя "_w + name + " принадлежит сигналу или константе и не может быть присвоено!"_w),
      name_(name) {}

EDivByZero::EDivByZero() : EEngineError("Деление на 0"_w) {}
EDivByZero::EDivByZero(const std::string& message) : EEngineError(message) {}

EMathError::EMathError(const std::string& message) : EEngineError(message) {}

EOverflow::EOverflow(const std::string& message) : EEngineError(message) {}

}  // namespace expr
