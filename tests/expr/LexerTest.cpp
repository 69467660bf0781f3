// The lexer: tokens, their data, the number conversion and its errors.

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "TestEvaluator.h"

namespace {

using expr::ENumberScript;
using expr_test::TestEvaluator;
using support::VarType;

// One token as text: I:name, F<code>:name, N:integer, R:real, 'c' for a
// printable delimiter, #<code> for any other one, END.
std::string Describe(const TestEvaluator& e, std::uint8_t token) {
  if (token == expr::kTokenEnd) return "END";
  if (token == expr::kTokenIdent) return "I:" + e.Ident;
  if (token == expr::kTokenNumber) {
    if (e.Value.Type() == VarType::Integer) return "N:" + std::to_string(e.Value.AsInteger());
    EXPECT_EQ(e.Value.Type(), VarType::Double);
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, e.Value.AsDouble()).ptr;
    return "R:" + std::string(buffer, end);
  }
  if (token >= expr::kFirstFunctionCode && token <= expr::kLastFunctionCode)
    return "F" + std::to_string(token) + ":" + e.Ident;
  if (token > 32 && token < 127) return std::string("'") + static_cast<char>(token) + "'";
  return "#" + std::to_string(token);
}

// Every token of text up to and including the end.
std::vector<std::string> Tokens(const std::string& text) {
  TestEvaluator e;
  e.SetExpression(text);
  std::vector<std::string> out;
  for (int guard = 0; guard < 100; ++guard) {
    const std::uint8_t token = e.NextToken();
    EXPECT_EQ(token, e.Token) << "NextToken returns the token it stores";
    out.push_back(Describe(e, token));
    if (token == expr::kTokenEnd) break;
  }
  return out;
}

struct TokenCase {
  std::string text;
  std::vector<std::string> tokens;
};

TEST(Lexer, CutsTextIntoTokens) {
  const std::vector<TokenCase> cases = {
      {"25", {"N:25", "END"}},
      {"007", {"N:7", "END"}},
      {"2147483647", {"N:2147483647", "END"}},
      {"2.5", {"R:2.5", "END"}},
      {"2.", {"R:2", "END"}},
      {"3000000000.0", {"R:3e+09", "END"}},
      {"1E-3", {"R:0.001", "END"}},
      {"1e-3", {"R:0.001", "END"}},
      {"2.5E+2", {"R:250", "END"}},
      {"1E5", {"R:1e+05", "END"}},
      {"1.E5", {"R:1e+05", "END"}},
      {"1E-400", {"R:0", "END"}},  // below the range of a double: zero
      {"0.05E-9223372036854775807", {"R:0", "END"}},
      {"2E-324", {"R:0", "END"}},
      {"1E-310", {"R:1e-310", "END"}},
      {"1.7976931348623157E308", {"R:1.7976931348623157e+308", "END"}},
      {"1E3-X", {"R:1000", "'-'", "I:X", "END"}},
      {"2E3+1", {"R:2000", "'+'", "N:1", "END"}},
      {".5", {"'.'", "N:5", "END"}},
      {"2,5", {"N:2", "','", "N:5", "END"}},
      {"2.X", {"R:2", "I:X", "END"}},
      {"5^2", {"N:5", "'^'", "N:2", "END"}},
      {"E", {"I:E", "END"}},
      {"E5", {"I:E5", "END"}},
      {"e12", {"I:e12", "END"}},
      {"PI", {"I:PI", "END"}},
      {"U1", {"I:U1", "END"}},
      {"2A", {"I:2A", "END"}},
      {"1EE", {"I:1EE", "END"}},
      {"2_3", {"I:2_3", "END"}},
      {"@X", {"I:@X", "END"}},
      {"Ток1"_w, {"I:"_w + std::string("Ток1"_w), "END"}},
      {"sin", {"F13:sin", "END"}},
      {"Sin", {"F13:Sin", "END"}},
      {"SIN", {"F13:SIN", "END"}},
      {"SINX", {"I:SINX", "END"}},
      {"SIN(X)", {"F13:SIN", "'('", "I:X", "')'", "END"}},
      {"ARCTG", {"F20:ARCTG", "END"}},
      {"ARCTAN", {"F19:ARCTAN", "END"}},
      {"X=1", {"I:X", "'='", "N:1", "END"}},
      {"A+B", {"I:A", "'+'", "I:B", "END"}},
      {"A+B    ", {"I:A", "'+'", "I:B", "END"}},
      {"A + B", {"I:A", "#32", "'+'", "#32", "I:B", "END"}},
      // A control character's code is its token, which may be the code of a
      // function (tab = 9 = INT) or of an identifier (1), with the data of
      // the last word; the dialog removes such characters beforehand.
      {"A  \tB", {"I:A", "F9:A", "I:B", "END"}},
      {"A\t+B", {"I:A", "F9:A", "'+'", "I:B", "END"}},
      {"A\x01", {"I:A", "I:A", "END"}},
      {"A\x7f", {"I:A", "#127", "END"}},
      {"", {"END"}},
      {"   ", {"END"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + support::ToUtf8(c.text) + "'");
    EXPECT_EQ(Tokens(c.text), c.tokens);
  }
}

TEST(Lexer, ReadsEveryFunctionNameInAnyCase) {
  for (std::size_t i = 0; i < expr::FunctionTable.size(); ++i) {
    const std::string name(expr::FunctionTable[i].Name);
    const auto code = static_cast<std::uint8_t>(i + expr::kFirstFunctionCode);
    SCOPED_TRACE(name);
    for (const std::string& spelling : {name, support::LowerCase(name)}) {
      TestEvaluator e;
      e.Ident = spelling;
      EXPECT_EQ(e.FunctionCode(), code);
      std::string first = "F";
      first += std::to_string(code);
      first += ':';
      first += spelling;
      EXPECT_EQ(Tokens(spelling + "("), (std::vector<std::string>{first, "'('", "END"}));
    }
  }
  TestEvaluator e;
  for (const char* other : {"", "X", "SINX", "AB", "SIN1"}) {
    e.Ident = other;
    EXPECT_EQ(e.FunctionCode(), 0) << other;
  }
}

struct NumberErrorCase {
  std::string text;
  std::int32_t position;  // within the number text
};

TEST(Lexer, RejectsMalformedNumbersWithThePosition) {
  const std::vector<NumberErrorCase> cases = {
      {"2.5.3", 4},        {"2.5E)", 4},       {"2.5A", 4},      {"5E)", 2},
      {"1E+", 2},          {"2E+X", 2},        {"1.E5.", 5},     {"3000000000", 10},
      {"2147483648", 10},  {"99999999999", 10}, {"1E400", 1},     {"1.8E308", 1},
      {"X+2.5.3", 4},
      // The largest exponent a 64-bit integer holds, after a digit that adds
      // one more decimal order: an overflow of the order's sum once.
      {"54E9223372036854775807", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    // Through the lexer alone, reading tokens until the error ...
    TestEvaluator lexer;
    lexer.SetExpression(c.text);
    try {
      while (lexer.NextToken() != expr::kTokenEnd) {}
      ADD_FAILURE() << "no error";
    } catch (const ENumberScript& error) {
      EXPECT_EQ(error.Position(), c.position);
      EXPECT_EQ(std::string(error.what()), "Ошибка в записи числа"_w);
    }
    // ... and through the evaluator.
    TestEvaluator evaluator;
    evaluator.Define("X", support::Variant::Integer(1));
    try {
      evaluator.Evaluate(c.text);
      ADD_FAILURE() << "no error";
    } catch (const ENumberScript& error) {
      EXPECT_EQ(error.Position(), c.position);
    }
  }
}

TEST(Lexer, KeepsTheDataOfEarlierTokens) {
  TestEvaluator e;
  e.SetExpression("A 25 B");
  EXPECT_EQ(e.NextToken(), expr::kTokenIdent);
  EXPECT_EQ(e.NextToken(), ' ');
  EXPECT_EQ(e.Ident, "A");  // a delimiter changes neither Ident ...
  EXPECT_EQ(e.NextToken(), expr::kTokenNumber);
  EXPECT_EQ(e.Ident, "A");  // ... nor does a number
  EXPECT_EQ(e.NextToken(), ' ');
  EXPECT_EQ(e.NextToken(), expr::kTokenIdent);
  EXPECT_EQ(e.Ident, "B");
  EXPECT_EQ(e.Value, support::Variant::Integer(25));  // a name leaves Value
  EXPECT_EQ(e.NextToken(), expr::kTokenEnd);
  EXPECT_EQ(e.NextToken(), expr::kTokenEnd);  // and stays at the end

  // SetExpression restarts reading and keeps the rest.
  e.SetExpression("7");
  EXPECT_EQ(e.Expr, "7 ");
  EXPECT_EQ(e.Pos, 1);
  EXPECT_EQ(e.Token, expr::kTokenEnd);
  EXPECT_EQ(e.Ident, "B");
  EXPECT_EQ(e.NextToken(), expr::kTokenNumber);
  EXPECT_EQ(e.Value, support::Variant::Integer(7));
}

TEST(Lexer, GivesBackThePieceThatEndsANumber) {
  TestEvaluator e;
  e.SetExpression("12*3");
  EXPECT_EQ(e.NextToken(), expr::kTokenNumber);
  EXPECT_EQ(e.Pos, 3);  // at the "*", which is read next
  EXPECT_EQ(e.NextToken(), '*');
  EXPECT_EQ(e.Pos, 4);
}

}  // namespace
