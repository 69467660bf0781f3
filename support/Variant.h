// The Variant that the expression engine passes around.
//
// A value with an OLE Automation type code, reduced to the codes this system
// uses. The signal evaluator gives varSmallint a meaning of its own (the index
// of a signal operand); every other type is a number. The number arithmetic
// here is the one of two numbers: integers stay integers for + - * until the
// 32-bit result overflows, then the operation is done in double; "/" always
// gives a double; any double operand gives a double. Empty counts as integer 0.
#pragma once

#include <cstdint>
#include <string>

namespace support {

enum class VarType : std::uint16_t {
  Empty = 0,      // varEmpty
  Smallint = 2,   // varSmallint: 16-bit signed
  Integer = 3,    // varInteger: 32-bit signed
  Double = 5,     // varDouble
  Byte = 17,      // varByte: what a first name-list record starts with
};

class Variant {
 public:
  Variant() = default;  // empty
  static Variant Smallint(std::int16_t v);
  static Variant Integer(std::int32_t v);
  static Variant Double(double v);
  static Variant Byte(std::uint8_t v);

  VarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  // The stored value; valid only for the matching type.
  std::int16_t AsSmallint() const { return i16_; }
  std::int32_t AsInteger() const { return i32_; }
  double AsDouble() const { return f64_; }
  std::uint8_t AsByte() const { return u8_; }

  // Conversion to a real: empty gives 0, integers convert exactly.
  double ToDouble() const;
  // Whether the value is an integer type (Byte, Smallint, Integer) or empty.
  bool IsIntegral() const;
  void Clear() { *this = Variant(); }

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  VarType type_ = VarType::Empty;
  union {
    std::int16_t i16_;
    std::int32_t i32_;
    double f64_;
    std::uint8_t u8_ = 0;
  };
};

// Number arithmetic: left op right, as described above.
Variant VarAdd(const Variant& a, const Variant& b);
Variant VarSub(const Variant& a, const Variant& b);
Variant VarMul(const Variant& a, const Variant& b);
Variant VarDiv(const Variant& a, const Variant& b);
// Applies "+", "-", "*" or "/" given as its character.
Variant VarOp(const Variant& a, const Variant& b, char op);
// The comparison with the integer 0 that a zero divisor test uses: true for
// integer 0, 0.0 and -0.0 (and for empty, which converts to 0).
bool VarEqualsZero(const Variant& v);
// Text for diagnostics and tests, e.g. "Integer(6)" or "Double(3.5)".
std::string Describe(const Variant& v);

}  // namespace support
