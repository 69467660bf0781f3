// The exceptions of the expression engine and of the operations built on it.
//
// Every error carries a Windows-1251 message that the dialog shows as it
// stands (what()). The syntax-level classes (ENumberScript, ESintax,
// EVarUnknown, EillegalInstruction) are the user's mistakes; the run-time
// classes (EDivByZero, EMathError, EOverflow) come from evaluating.
//
// The grammar marks where in the text it was given (the text Parse got) it
// stopped: the piece an error is about, for the dialog to select
// (expr/Parser.h says which piece each error marks).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace expr {

// A piece of a text: the 1-based index of its first character and its
// length; a length of 0 is a caret before that character (one past the
// end: at the end of the text).
struct TextSpan {
  std::int32_t start = 1;
  std::int32_t length = 0;
  bool operator==(const TextSpan&) const = default;
};

// The root of the engine's errors: a message and, once the grammar marked
// it, where it stopped.
class EEngineError : public std::runtime_error {
 public:
  explicit EEngineError(const std::string& message) : std::runtime_error(message) {}
  const std::optional<TextSpan>& Where() const { return where_; }
  void SetWhere(TextSpan where) { where_ = where; }

 private:
  std::optional<TextSpan> where_;
};

// "Ошибка в записи числа", with the 1-based index, within the number text the
// lexer assembled, of the first character that the conversion rejected. For
// an integer above 2147483647 that is the digit with which the value leaves
// the range; for a real too large for a double ('1E400') it is 1 (a real too
// small for one, '1E-400', reads as 0).
class ENumberScript : public EEngineError {
 public:
  explicit ENumberScript(std::int32_t position);
  std::int32_t Position() const { return position_; }

 private:
  std::int32_t position_;
};

// "Ошибка синтаксиса!" by default, or an explicit message.
class ESintax : public EEngineError {
 public:
  ESintax();
  explicit ESintax(const std::string& message);
};

// "Переменная " + name + " не определена!", the name as written.
class EVarUnknown : public EEngineError {
 public:
  explicit EVarUnknown(const std::string& name);
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// An operation the evaluator does not provide. FromOperator builds
// "Операция " + text + " не предусмотрена!"; the constructor takes a complete
// message.
class EillegalInstruction : public EEngineError {
 public:
  explicit EillegalInstruction(const std::string& message);
  static EillegalInstruction FromOperator(const std::string& operatorText);
};

// An assignment to a name the caller registered (a signal, a constant):
// "Имя " + name + " принадлежит сигналу или константе и не может быть
// присвоено!", the name as written. A user's mistake, like an operation that
// is not provided.
class ENotAssignable : public EillegalInstruction {
 public:
  explicit ENotAssignable(const std::string& name);
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// Run-time errors of evaluation.
class EDivByZero : public EEngineError {  // "Деление на 0" and its variants
 public:
  EDivByZero();
  explicit EDivByZero(const std::string& message);
};
class EMathError : public EEngineError {
 public:
  explicit EMathError(const std::string& message);
};
class EOverflow : public EEngineError {
 public:
  explicit EOverflow(const std::string& message);
};

}  // namespace expr
