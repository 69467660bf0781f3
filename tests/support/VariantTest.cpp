// The number arithmetic of two Variants: integers until 32 bits overflow.
#include "support/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using support::Variant;

// Checks Variant arithmetic for both the value and the type of its result, since callers can tell
// Integer from Double. OpCase rows go through VarOp, the named operations are compared with VarOp,
// and separate tests cover division by zero, conversion, equality and the Describe text. kMax and
// kMin mark the 32-bit limits around which a sum, difference or product changes from Integer to
// Double.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct OpCase {
  Variant left;
  char op;
  Variant right;
  Variant expected;
};

TEST(VariantArithmetic, ResultTypeAndValue) {
  // Division gives a Double even when it comes out whole, as 6/3 does. The other operators stay
  // Integer while the exact result fits 32 bits: -65536*32768 is just kMin and stays, while
  // kMin*-1 is one above kMax and becomes Double. The square of kMax needs more bits than a double
  // holds, so the expected literal is rounded in the same way as the result.
  const std::vector<OpCase> cases = {
      {Variant::Integer(7), '/', Variant::Integer(2), Variant::Double(3.5)},
      {Variant::Integer(6), '/', Variant::Integer(3), Variant::Double(2.0)},
      {Variant::Integer(2), '*', Variant::Integer(3), Variant::Integer(6)},
      {Variant::Integer(2), '+', Variant::Integer(3), Variant::Integer(5)},
      {Variant::Integer(2), '-', Variant::Integer(3), Variant::Integer(-1)},
      {Variant::Integer(kMax), '+', Variant::Integer(1), Variant::Double(2147483648.0)},
      {Variant::Integer(kMax), '+', Variant::Integer(0), Variant::Integer(kMax)},
      {Variant::Integer(kMin), '-', Variant::Integer(1), Variant::Double(-2147483649.0)},
      {Variant::Integer(kMin), '+', Variant::Integer(0), Variant::Integer(kMin)},
      {Variant::Integer(0), '-', Variant::Integer(kMin), Variant::Double(2147483648.0)},
      {Variant::Integer(kMin), '*', Variant::Integer(-1), Variant::Double(2147483648.0)},
      {Variant::Integer(65536), '*', Variant::Integer(65536), Variant::Double(4294967296.0)},
      {Variant::Integer(kMax), '*', Variant::Integer(kMax), Variant::Double(4611686014132420609.0)},
      {Variant::Integer(-65536), '*', Variant::Integer(32768), Variant::Integer(kMin)},
      // Any real operand makes the result real, even with an integral value.
      {Variant::Double(2.0), '*', Variant::Integer(3), Variant::Double(6.0)},
      {Variant::Integer(1), '+', Variant::Double(0.5), Variant::Double(1.5)},
      {Variant::Double(1.5), '-', Variant::Double(0.5), Variant::Double(1.0)},
      // Empty counts as integer 0; Byte and Smallint are integers.
      {Variant(), '+', Variant(), Variant::Integer(0)},
      {Variant(), '-', Variant::Integer(4), Variant::Integer(-4)},
      {Variant::Byte(200), '*', Variant::Byte(200), Variant::Integer(40000)},
      {Variant::Smallint(-32768), '*', Variant::Smallint(-32768), Variant::Integer(1073741824)},
      {Variant::Smallint(3), '/', Variant::Byte(4), Variant::Double(0.75)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.left) + " " + c.op + " " + Describe(c.right));
    // Comparing the descriptions first makes a failure show type and value in words; the next line
    // then tests the equality operator itself.
    EXPECT_EQ(Describe(support::VarOp(c.left, c.right, c.op)), Describe(c.expected));
    EXPECT_TRUE(support::VarOp(c.left, c.right, c.op) == c.expected);
  }
}

TEST(VariantArithmetic, NamedOperationsMatchVarOp) {
  // The values are picked to reach both result types: kMax+3 and kMax*3 overflow to Double, while
  // 3-kMax fits and stays Integer. The operands differ, so a swapped order in VarSub or VarDiv
  // would show.
  const Variant a = Variant::Integer(kMax), b = Variant::Integer(3);
  EXPECT_EQ(support::VarAdd(a, b), support::VarOp(a, b, '+'));
  EXPECT_EQ(support::VarSub(b, a), support::VarOp(b, a, '-'));
  EXPECT_EQ(support::VarMul(a, b), support::VarOp(a, b, '*'));
  EXPECT_EQ(support::VarDiv(a, b), support::VarOp(a, b, '/'));
}

TEST(VariantArithmetic, UnknownOperatorIsRefused) {
  // An operator outside the four must throw, so a wrong character can't pass for a result.
  EXPECT_THROW(support::VarOp(Variant::Integer(1), Variant::Integer(2), '^'),
               std::invalid_argument);
}

TEST(VariantArithmetic, DivisionByZeroIsIeee) {
  // Both operands have to become doubles before dividing, because dividing integers by zero is
  // undefined in C++.
  EXPECT_TRUE(std::isinf(support::VarDiv(Variant::Integer(1), Variant::Integer(0)).AsDouble()));
  // Empty counts as 0, so this is 0/0. NaN differs even from itself, hence isnan and no
  // comparison.
  EXPECT_TRUE(std::isnan(support::VarDiv(Variant(), Variant::Double(0.0)).AsDouble()));
}

TEST(VariantValue, ZeroTestAndConversion) {
  struct Case { Variant v; bool zero; double real; };
  // The zero test has no tolerance: 1e-300 is not zero, while -0.0 is, as IEEE comparison has it.
  const std::vector<Case> cases = {
      {Variant(), true, 0.0},
      {Variant::Integer(0), true, 0.0},
      {Variant::Double(0.0), true, 0.0},
      {Variant::Double(-0.0), true, 0.0},
      {Variant::Byte(0), true, 0.0},
      {Variant::Smallint(0), true, 0.0},
      {Variant::Integer(kMin), false, -2147483648.0},
      {Variant::Double(1e-300), false, 1e-300},
      {Variant::Byte(255), false, 255.0},
      {Variant::Smallint(-7), false, -7.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.v));
    EXPECT_EQ(support::VarEqualsZero(c.v), c.zero);
    // Exact comparison is fine here, since a double holds each 32-bit integer without rounding.
    EXPECT_EQ(c.v.ToDouble(), c.real);
  }
}

TEST(VariantValue, TypesAndEquality) {
  EXPECT_TRUE(Variant().IsEmpty());
  // Empty is integral because arithmetic takes it as integer 0; without that, Empty plus Empty
  // would not be an Integer.
  EXPECT_TRUE(Variant().IsIntegral());
  EXPECT_FALSE(Variant::Double(1).IsIntegral());
  EXPECT_EQ(Variant::Smallint(5).Type(), support::VarType::Smallint);
  // Pins the number behind the enumerator, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(support::VarType::Byte), 17);
  // Equality looks at the type as well as the value, which lets the arithmetic table tell Integer
  // 6 from Double 6.
  EXPECT_FALSE(Variant::Integer(1) == Variant::Double(1.0));
  EXPECT_FALSE(Variant::Integer(1) == Variant::Smallint(1));
  EXPECT_TRUE(Variant() == Variant());
  Variant v = Variant::Double(2.5);
  // Clear drops the type along with the value, so the result is Empty and not a Double of 0.
  v.Clear();
  EXPECT_TRUE(v.IsEmpty());
  // The arithmetic table compares these texts, so the type name has to stay in them.
  EXPECT_EQ(Describe(Variant::Double(3.5)), "Double(3.5)");
  EXPECT_EQ(Describe(Variant::Integer(6)), "Integer(6)");
}

}  // namespace
