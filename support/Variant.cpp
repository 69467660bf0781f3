/*
 * Builds tagged values and computes with them. VarAdd, VarSub and VarMul pass an integer and a
 * real form of their operation to one template, Arithmetic, which picks between them by the
 * operand types and the size of the result; VarDiv goes straight to double, and VarOp chooses
 * among the four by character. Results are new values and operands stay unchanged, so calls share
 * no state.
 */
#include "support/Variant.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace support {

namespace {

// The integer value of an integral operand (empty is 0).
std::int64_t IntegerValue(const Variant& v) {
  switch (v.Type()) {
    case VarType::Smallint: return v.AsSmallint();
    case VarType::Integer: return v.AsInteger();
    case VarType::Byte: return v.AsByte();
    // Empty gives 0 here, but so would a Double, so callers rule that type out first.
    default: return 0;
  }
}

bool FitsInteger(std::int64_t r) {
  return r >= std::numeric_limits<std::int32_t>::min() &&
         r <= std::numeric_limits<std::int32_t>::max();
}

// Integers in 64 bits, where a 32-bit sum, difference or product cannot
// overflow; a result outside 32 bits is done again in double.
template <typename IntOp, typename RealOp>
Variant Arithmetic(const Variant& a, const Variant& b, IntOp intOp, RealOp realOp) {
  if (a.IsIntegral() && b.IsIntegral()) {
    const std::int64_t r = intOp(IntegerValue(a), IntegerValue(b));
    // Even two Bytes give an Integer: 200 + 100 is Integer(300). 2147483647 + 1 makes 2147483648,
    // which does not fit and falls through to Double.
    if (FitsInteger(r)) return Variant::Integer(static_cast<std::int32_t>(r));
  }
  return Variant::Double(realOp(a.ToDouble(), b.ToDouble()));
}

std::string NumberText(double v) {
  // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so 32
  // suffice. to_chars writes no terminator, hence the end taken from res.ptr.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

// Tag and union member are set together, because the As readers return their member without
// checking the type.
Variant Variant::Smallint(std::int16_t v) {
  Variant r;
  r.type_ = VarType::Smallint;
  r.i16_ = v;
  return r;
}

Variant Variant::Integer(std::int32_t v) {
  Variant r;
  r.type_ = VarType::Integer;
  r.i32_ = v;
  return r;
}

Variant Variant::Double(double v) {
  Variant r;
  r.type_ = VarType::Double;
  r.f64_ = v;
  return r;
}

Variant Variant::Byte(std::uint8_t v) {
  Variant r;
  r.type_ = VarType::Byte;
  r.u8_ = v;
  return r;
}

double Variant::ToDouble() const {
  return type_ == VarType::Double ? f64_ : static_cast<double>(IntegerValue(*this));
}

// Empty passes too, so Empty + Empty is Integer(0), not Empty.
bool Variant::IsIntegral() const { return type_ != VarType::Double; }

// Same type and same value; doubles compare as doubles (NaN is unequal).
bool operator==(const Variant& a, const Variant& b) {
  // No promotion between types: Smallint(5) and Integer(5) are unequal.
  if (a.type_ != b.type_) return false;
  if (a.type_ == VarType::Double) return a.f64_ == b.f64_;
  return IntegerValue(a) == IntegerValue(b);
}

Variant VarAdd(const Variant& a, const Variant& b) {
  return Arithmetic(a, b, [](std::int64_t x, std::int64_t y) { return x + y; },
                    [](double x, double y) { return x + y; });
}

Variant VarSub(const Variant& a, const Variant& b) {
  return Arithmetic(a, b, [](std::int64_t x, std::int64_t y) { return x - y; },
                    [](double x, double y) { return x - y; });
}

Variant VarMul(const Variant& a, const Variant& b) {
  return Arithmetic(a, b, [](std::int64_t x, std::int64_t y) { return x * y; },
                    [](double x, double y) { return x * y; });
}

// IEEE division: a zero divisor gives an infinity or NaN; callers test the
// divisor with VarEqualsZero before they get here.
Variant VarDiv(const Variant& a, const Variant& b) {
  return Variant::Double(a.ToDouble() / b.ToDouble());
}

Variant VarOp(const Variant& a, const Variant& b, char op) {
  switch (op) {
    case '+': return VarAdd(a, b);
    case '-': return VarSub(a, b);
    case '*': return VarMul(a, b);
    case '/': return VarDiv(a, b);
    default: throw std::invalid_argument(std::string("VarOp: unknown operator '") + op + "'");
  }
}

bool VarEqualsZero(const Variant& v) {
  // NaN does not equal 0.0, so it passes a divisor test and the division then gives NaN.
  return v.Type() == VarType::Double ? v.AsDouble() == 0.0 : IntegerValue(v) == 0;
}

std::string Describe(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty: return "Empty";
    case VarType::Smallint: return "Smallint(" + std::to_string(v.AsSmallint()) + ")";
    case VarType::Integer: return "Integer(" + std::to_string(v.AsInteger()) + ")";
    case VarType::Byte: return "Byte(" + std::to_string(v.AsByte()) + ")";
    case VarType::Double: return "Double(" + NumberText(v.AsDouble()) + ")";
  }
  // Only a type code outside the enumerators gets here.
  return "Unknown";
}

}  // namespace support
