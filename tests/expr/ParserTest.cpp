// The evaluator: grammar, precedence, variables, errors and the nesting guard.

#include <gtest/gtest.h>
#include <pthread.h>

#include <exception>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TestEvaluator.h"

namespace {

using expr::EDivByZero;
using expr::EEngineError;
using expr::EillegalInstruction;
using expr::ENumberScript;
using expr::ESintax;
using expr::EVarUnknown;
using expr_test::TestEvaluator;
using support::Variant;
using support::VarType;

// An evaluator with the variables the tables use.
void DefineVariables(TestEvaluator& e) {
  // Names given through Define can be read but not assigned, and the error tables rely on that
  // when they expect "X=2" to be refused. X and Y are Integer and A is Double so that a table row
  // can tell the result types apart: x+y stays Integer 7, X*A becomes Double 7.5.
  e.Define("X", Variant::Integer(5));
  e.Define("Y", Variant::Integer(2));
  e.Define("A", Variant::Double(1.5));
  e.Define("PI", Variant::Double(3.14159265358979));
}

// Used for printed traces and messages; the comparisons themselves work on the unconverted bytes.
std::string Utf8(const std::string& s) { return support::ToUtf8(s); }

struct ValueCase {
  std::string text;
  // Checked separately from the value, since 2+3*4 must be Integer 14 while 12/3/2 must be Double
  // 2 even though 2 is whole.
  VarType type;
  double value;
};

// The comparison is exact, without tolerance, so a row whose result passes through float must list
// the widened float and not the nearest double.
void ExpectValue(const Variant& v, const ValueCase& c) {
  EXPECT_EQ(v.Type(), c.type) << support::Describe(v);
  EXPECT_EQ(v.ToDouble(), c.value) << support::Describe(v);
}

TEST(Evaluator, HonoursPrecedenceAndAssociativity) {
  // SQRT yields a float that is then widened. The double square root of 2 differs from it in the
  // later digits and would fail the exact comparison.
  const double sqrt2 = static_cast<double>(1.4142135f);
  const std::vector<ValueCase> cases = {
      {"7", VarType::Integer, 7},
      {"2.5", VarType::Double, 2.5},
      {"2+3*4", VarType::Integer, 14},
      {"(2+3)*4", VarType::Integer, 20},
      {"2-3-4", VarType::Integer, -5},
      {"12/3/2", VarType::Double, 2},
      {"2*3/4", VarType::Double, 1.5},
      {"8/(4/2)", VarType::Double, 4},
      {"--2", VarType::Double, 2},
      {"2*-3", VarType::Double, -6},
      {"2--3", VarType::Double, 5},
      {"-0.1", VarType::Double, static_cast<double>(-0.1f)},  // NEG works on floats
      {"+X", VarType::Integer, 5},
      {"++X", VarType::Integer, 5},
      {"-X*Y", VarType::Double, -10},
      {"-(X*Y)", VarType::Double, -10},
      {"x+y", VarType::Integer, 7},
      {"X*A", VarType::Double, 7.5},
      {"X-Y*A", VarType::Double, 2},
      {"SQR(3)*2", VarType::Double, 18},
      {"SQR(1+2)", VarType::Double, 9},
      {"SQR-3", VarType::Double, 9},
      {"ABS-2.5", VarType::Double, 2.5},
      {"SQRT(2)", VarType::Double, sqrt2},
      {"SIN(0)+COS(0)", VarType::Double, 1},
      {"2*SQR(Y)+1", VarType::Double, 9},
  };
  // Each text runs in three settings, and each setting has its own block so that its trace ends
  // with it and a failure names the right one.
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    {
      SCOPED_TRACE("on a fresh evaluator");
      TestEvaluator e;
      DefineVariables(e);
      ExpectValue(e.Evaluate(c.text), c);
    }
    {
      SCOPED_TRACE("in parentheses");
      // Parentheses must change neither type nor value. They also make a number or name end at ")"
      // instead of at the end of the text.
      TestEvaluator e;
      DefineVariables(e);
      ExpectValue(e.Evaluate("(" + c.text + ")"), c);
    }
    {
      SCOPED_TRACE("after a failed line on the same evaluator");
      TestEvaluator e;
      DefineVariables(e);
      // "(X+" breaks off inside an open parenthesis with an operand pending, so the next line
      // shows that nothing of that state survives into a new evaluation.
      EXPECT_THROW(e.Evaluate("(X+"), ESintax);
      ExpectValue(e.Evaluate(c.text), c);
    }
  }
}

// The result is the value of what was read before the stop. A blank is a token of its own and also
// stops the reading, so "2+3 *4" gives 2+3 = 5 and not 2+12 = 14.
TEST(Evaluator, StopsAtTheFirstTokenThatCannotContinue) {
  // There is no check for the end of the text.
  const std::vector<ValueCase> cases = {
      {"A^2", VarType::Double, 1.5},
      {"A)", VarType::Double, 1.5},
      {"A B", VarType::Double, 1.5},
      {"X<Y", VarType::Integer, 5},
      {"X,5", VarType::Integer, 5},
      {"2+3 *4", VarType::Integer, 5},
      {"X Q", VarType::Integer, 5},  // Q is never read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    TestEvaluator e;
    DefineVariables(e);
    ExpectValue(e.Evaluate(c.text), c);
  }
}

TEST(Evaluator, ConstructorAndSetExpressionPrepareReading) {
  int context = 0;
  // The context is an opaque pointer to the evaluator here; the test compares the address and
  // never the int behind it.
  TestEvaluator e("A+B", &context);
  // One blank is appended to the text, and positions count from 1. The empty text below therefore
  // becomes a single blank.
  EXPECT_EQ(e.Expr, "A+B ");
  EXPECT_EQ(e.Pos, 1);
  EXPECT_EQ(e.Context, &context);
  // An ASSERT, because the next lines dereference Names. The list exists from construction on and
  // starts with both ends null.
  ASSERT_NE(e.Names, nullptr);
  EXPECT_EQ(e.Names->First, nullptr);
  EXPECT_EQ(e.Names->Last, nullptr);
  // Moves the position off the start so that the check after SetExpression proves a rewind and not
  // just an untouched value.
  e.Pos = 3;
  e.SetExpression("");
  EXPECT_EQ(e.Expr, " ");
  EXPECT_EQ(e.Pos, 1);
}

// --- assignments ---

struct AssignmentCase {
  std::string text;
  double result;
  // Names are written as the list keeps them: "x=4" is found under "X", because Find compares
  // exactly and the evaluator stores the upper-case form.
  std::vector<std::pair<std::string, double>> stored;
};

TEST(Evaluator, AssignmentStoresAndYieldsItsValue) {
  const std::vector<AssignmentCase> cases = {
      {"X=2*3+1", 7, {{"X", 7}}},
      {"2*(X=3)", 6, {{"X", 3}}},
      {"X=Y=5", 5, {{"X", 5}, {"Y", 5}}},
      {"x=4", 4, {{"X", 4}}},
      {"X=-1", -1, {{"X", -1}}},
      {"(X=2)+(Y=X*10)", 22, {{"X", 2}, {"Y", 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    // No variables are defined here, since a defined X or Y would be refused as a target.
    TestEvaluator e;
    // The left operand is evaluated first, so in "(X=2)+(Y=X*10)" the second part already sees X =
    // 2, stores 20 in Y and the sum is 22.
    EXPECT_EQ(e.Evaluate(c.text).ToDouble(), c.result);
    for (const auto& [name, value] : c.stored) {
      SCOPED_TRACE(name);
      const expr::tNameListItem* item = e.Names->Find(name);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Value.ToDouble(), value);
      // A later line reads the stored value, in either case.
      EXPECT_EQ(e.Evaluate(name).ToDouble(), value);
      EXPECT_EQ(e.Evaluate(support::LowerCase(name)).ToDouble(), value);
    }
  }
}

TEST(Evaluator, AnAssignedNameTakesEachNewValueAndARegisteredOneIsRefused) {
  TestEvaluator e;
  e.Define("PI", Variant::Double(3.5));
  EXPECT_EQ(e.Evaluate("X=1"), Variant::Integer(1));
  EXPECT_EQ(e.Evaluate("X=2"), Variant::Integer(2));
  EXPECT_EQ(e.Evaluate("X"), Variant::Integer(2));
  // On the same line, and reading the old value on the right-hand side.
  EXPECT_EQ(e.Evaluate("(X=10)+X"), Variant::Integer(20));
  // X still holds the 10 stored within the previous line, so the right-hand side is 10 + 1 = 11.
  EXPECT_EQ(e.Evaluate("X=X+1"), Variant::Integer(11));
  // A right-hand side that fails leaves the value as it was.
  EXPECT_THROW(e.Evaluate("X=1/0"), EDivByZero);
  // The division throws before anything is stored, so X keeps 11. The lower-case spelling reaches
  // the same record.
  EXPECT_EQ(e.Evaluate("x"), Variant::Integer(11));
  // The caller's names keep their values.
  EXPECT_THROW(e.Evaluate("PI=4"), expr::ENotAssignable);
  EXPECT_EQ(e.Evaluate("PI*2"), Variant::Double(7.0));

  // Repeated assignments reuse the one record of X, and the refused "PI=4" adds none, so two names
  // remain in the order they were added.
  std::vector<std::string> names;
  for (auto* item = e.Names->First; item != nullptr; item = item->Next) names.push_back(item->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"PI", "X"}));
}

TEST(Evaluator, AssignmentSeesTheRecordItAdds) {
  // 'X=X+1' with no X: the right-hand side finds the new record.
  TestEvaluator first;  // the record is the list's first: the byte 0
  EXPECT_EQ(first.Evaluate("X=X+1").ToDouble(), 1);
  EXPECT_EQ(first.Evaluate("X").ToDouble(), 1);

  TestEvaluator later;  // a later record starts empty, which counts as 0
  // T only takes the first place in the list, so that the record of X is not the one that starts
  // as Byte 0.
  later.Define("T", Variant::Integer(0));
  EXPECT_EQ(later.Evaluate("X=X+1").ToDouble(), 1);
}

TEST(Evaluator, FailedAssignmentKeepsItsRecord) {
  TestEvaluator e;
  EXPECT_THROW(e.Evaluate("X=1/0"), EDivByZero);
  // The record was added before the right-hand side failed and keeps its initial value. It is the
  // first in the list, hence Byte 0 and no EVarUnknown.
  EXPECT_EQ(e.Evaluate("X"), Variant::Byte(0));
  EXPECT_THROW(e.Evaluate("Y=Q"), EVarUnknown);
  // Y is the second record, so it starts empty. Reading it succeeds, although the same name would
  // be unknown had the assignment never been tried.
  EXPECT_TRUE(e.Evaluate("Y").IsEmpty());
}

TEST(NameList, AddAppendsAndFindReturnsTheFirstRecord) {
  expr::tNameList names;
  EXPECT_EQ(names.Find("A"), nullptr);
  expr::tNameListItem* a = names.Add("A");
  EXPECT_EQ(a->Value, Variant::Byte(0));
  EXPECT_EQ(a->Value.Type(), VarType::Byte);
  expr::tNameListItem* b = names.Add("B");
  EXPECT_TRUE(b->Value.IsEmpty());
  // Add does not look for duplicates. The second "A" is linked at the end, but Find stops at the
  // first match, so by name it stays hidden behind the first.
  expr::tNameListItem* a2 = names.Add("A");
  EXPECT_TRUE(a2->Value.IsEmpty());
  EXPECT_EQ(names.First, a);
  EXPECT_EQ(names.Last, a2);
  EXPECT_EQ(a->Next, b);
  EXPECT_EQ(b->Next, a2);
  EXPECT_EQ(a2->Next, nullptr);
  EXPECT_EQ(names.Find("A"), a);
  EXPECT_EQ(names.Find("B"), b);
  EXPECT_EQ(names.Find("a"), nullptr);  // exact comparison
  EXPECT_EQ(names.Find(""), nullptr);
  // The destructor frees every record (AddressSanitizer reports a leak).
}

TEST(NameList, RemoveAfterGivesTheListAsItWas) {
  expr::tNameList names;
  expr::tNameListItem* a = names.Add("A");
  names.Add("B");
  names.Add("A");
  // Cuts everything behind the given record, here B and the second A, and moves Last back to it.
  names.RemoveAfter(a);
  EXPECT_EQ(names.First, a);
  EXPECT_EQ(names.Last, a);
  EXPECT_EQ(a->Next, nullptr);
  EXPECT_EQ(names.Find("B"), nullptr);
  names.RemoveAfter(a);  // nothing after it: unchanged
  EXPECT_EQ(names.Last, a);
  // Appending after a cut works only if Last was moved back; otherwise C would hang on a removed
  // record.
  names.Add("C");
  // Null stands for the place before the first record, so the whole list goes, including a, which
  // must not be used afterwards.
  names.RemoveAfter(nullptr);
  EXPECT_EQ(names.First, nullptr);
  EXPECT_EQ(names.Last, nullptr);
  EXPECT_EQ(names.Add("D"), names.First);  // usable again, D first
}

// --- errors ---

struct ErrorCase {
  std::string text;
  // The class name as text, so that a wrong exception type shows up in the failure output by name.
  std::string kind;
  std::string message;
};

// Turns the outcome of an evaluation into comparable data. The specific types must be caught
// before EEngineError, their common base, or each of them would be reported as the base. An
// exception outside this family is not caught and fails the test.
ErrorCase Failure(TestEvaluator& e, const std::string& text) {
  try {
    e.Evaluate(text);
    return {text, "none", ""};
  } catch (const ENumberScript& x) {
    return {text, "ENumberScript", x.what()};
  } catch (const ESintax& x) {
    return {text, "ESintax", x.what()};
  } catch (const EVarUnknown& x) {
    return {text, "EVarUnknown", x.what()};
  } catch (const EDivByZero& x) {
    return {text, "EDivByZero", x.what()};
  } catch (const expr::ENotAssignable& x) {
    return {text, "ENotAssignable", x.what()};
  } catch (const EillegalInstruction& x) {
    return {text, "EillegalInstruction", x.what()};
  } catch (const EEngineError& x) {
    return {text, "EEngineError", x.what()};
  }
}

TEST(Evaluator, ReportsErrorsWithTheirExactMessages) {
  const std::string syntax = "Ошибка синтаксиса!"_w;
  const std::string paren = "Должна быть \")\"!"_w;
  // One message covers an Integer 0, a Double 0.0, a negated 0 and a computed zero such as Y-2
  // with Y = 2.
  const std::string zero = "Деление на 0"_w;
  // Messages quote a name as it was typed, so "q" and "pi" stay in lower case although the lookup
  // ignores case.
  const std::vector<ErrorCase> cases = {
      {"(2+3", "ESintax", paren},
      {"((1)", "ESintax", paren},
      {"(1]", "ESintax", paren},
      {"2+", "ESintax", syntax},
      {"", "ESintax", syntax},
      {"*2", "ESintax", syntax},
      {"2*", "ESintax", syntax},
      {"()", "ESintax", syntax},
      {"-", "ESintax", syntax},
      {"W=", "ESintax", syntax},
      // A registered name is refused before its right-hand side is read.
      {"X=", "ENotAssignable", "Имя X принадлежит сигналу или константе и не может быть присвоено!"_w},
      {"2*(pi=1/0)", "ENotAssignable", "Имя pi принадлежит сигналу или константе и не может быть присвоено!"_w},
      {"SIN", "ESintax", syntax},
      {"SIN X", "ESintax", syntax},
      {".5", "ESintax", syntax},
      {"=2", "ESintax", syntax},
      {"Q", "EVarUnknown", "Переменная Q не определена!"_w},
      {"q", "EVarUnknown", "Переменная q не определена!"_w},
      {"SINX", "EVarUnknown", "Переменная SINX не определена!"_w},
      {"Ток"_w, "EVarUnknown", "Переменная Ток не определена!"_w},
      {"X+Q*2", "EVarUnknown", "Переменная Q не определена!"_w},
      {"1/Q", "EVarUnknown", "Переменная Q не определена!"_w},
      {"1/0", "EDivByZero", zero},
      {"1/0.0", "EDivByZero", zero},
      {"1/-0", "EDivByZero", zero},
      {"X/(Y-2)", "EDivByZero", zero},
      {"2.5.3", "ENumberScript", "Ошибка в записи числа"_w},
      {"X*3000000000", "ENumberScript", "Ошибка в записи числа"_w},
      {"!1", "EillegalInstruction", "Операция ! не предусмотрена!"_w},
      {"1&2", "EillegalInstruction", "Операция & не предусмотрена!"_w},
      {"1|2", "EillegalInstruction", "Операция | не предусмотрена!"_w},
  };
  TestEvaluator reused;
  DefineVariables(reused);
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + Utf8(c.text) + "'");
    TestEvaluator fresh;
    DefineVariables(fresh);
    // The reused evaluator carries over what earlier rows left behind, such as the record that
    // "W=" adds. A new row that reads W would therefore differ between the two evaluators.
    for (TestEvaluator* e : {&fresh, &reused}) {
      const ErrorCase got = Failure(*e, c.text);
      EXPECT_EQ(got.kind, c.kind);
      EXPECT_EQ(got.message, c.message) << Utf8(got.message);
      // The evaluator stays usable.
      EXPECT_EQ(e->Evaluate("1+1"), Variant::Integer(2));
    }
  }
}

// Where the grammar stopped, for the dialog to select: a name or a number
// whole, an unexpected token, a caret at the end for a missing ")" or a
// text that ends too soon, a refused operation's operator, a name that may
// not be assigned.
TEST(Evaluator, MarksWhereItStopped) {
  struct Case {
    std::string text;
    // Start counts from 1 and length 0 means a caret. "(2+3" has 4 characters, so its caret is at
    // 5; in "(1]" the caret also goes to the end, 4, and not to the "]".
    expr::TextSpan where;
  };
  const std::vector<Case> cases = {
      {"X+Q*2", {3, 1}},        {"Q9+1", {1, 2}},          {"2*Ток+1"_w, {3, 3}},
      {"2.5.3", {1, 5}},        {"X*3000000000", {3, 10}}, {"1+2.5E", {3, 4}},
      {"(2+3", {5, 0}},         {"(1]", {4, 0}},           {"((X)*2", {7, 0}},
      {"2+", {3, 0}},           {"", {1, 0}},              {"Z=", {3, 0}},
      {"X=2", {1, 1}},          {"1+PI=2", {3, 2}},
      {"*2", {1, 1}},           {"()", {2, 1}},            {"=2", {1, 1}},
      {"SIN X", {4, 1}},        {".5", {1, 1}},            {"2*(X+)", {6, 1}},
      {"1&2", {2, 1}},          {"!1", {1, 1}},            {"X+1|2", {4, 1}},
  };
  TestEvaluator e;
  DefineVariables(e);
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + Utf8(c.text) + "'");
    try {
      e.Evaluate(c.text);
      ADD_FAILURE() << "no error";
    } catch (const EEngineError& x) {
      // Where() is optional, so its presence is asserted before the dereference. It counts in the
      // whole text, unlike ENumberScript::Position(), which counts within the number:
      // "X*3000000000" has start 3 here but position 10.
      ASSERT_TRUE(x.Where().has_value());
      EXPECT_EQ(x.Where()->start, c.where.start);
      EXPECT_EQ(x.Where()->length, c.where.length);
    }
  }
}

TEST(Evaluator, ExceptionsCarryTheirData) {
  const EVarUnknown unknown("Uab");
  EXPECT_EQ(unknown.Name(), "Uab");
  EXPECT_EQ(std::string(unknown.what()), "Переменная Uab не определена!"_w);
  EXPECT_EQ(std::string(ESintax("свой текст"_w).what()), "свой текст"_w);
  // The constructor takes the complete message, whereas FromOperator takes just the operator and
  // builds the sentence around it.
  EXPECT_EQ(std::string(EillegalInstruction("Нет"_w).what()), "Нет"_w);
  EXPECT_EQ(std::string(EillegalInstruction::FromOperator("^").what()), "Операция ^ не предусмотрена!"_w);
  EXPECT_EQ(std::string(EDivByZero().what()), "Деление на 0"_w);
  EXPECT_EQ(ENumberScript(7).Position(), 7);
}

// --- nesting ---

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  // times must not be negative: the cast would turn it into a huge size for reserve.
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(Evaluator, RefusesNestingDeeperThanTheLimit) {
  // Far beyond kMaxNesting, so that recursion without the guard would exhaust the stack. Closed
  // and unclosed texts get the same message because the limit is hit before the missing ")" could
  // be noticed.
  const int deep = 100000;
  const std::vector<std::string> texts = {
      Repeat("(", deep) + "1",
      Repeat("(", deep) + "1" + Repeat(")", deep),
      Repeat("-", deep) + "1",
      Repeat("+", deep) + "1",
      Repeat("!", deep) + "1",
      Repeat("SIN(", deep) + "1" + Repeat(")", deep),
      Repeat("SIN-", deep) + "1",
      Repeat("X=", deep) + "1",
      Repeat("(-", deep) + "1",
      Repeat("1+(", deep),
  };
  // X stays undefined on purpose: a registered X would end the "X=" text with ENotAssignable
  // before the nesting limit is reached.
  TestEvaluator e;
  for (const auto& text : texts) {
    SCOPED_TRACE("text '" + text.substr(0, 12) + "...'");
    const ErrorCase got = Failure(e, text);
    EXPECT_EQ(got.kind, "ESintax");
    EXPECT_EQ(got.message, expr::NestingTooDeepMessage());
    // The depth reached before the throw must not count towards the next evaluation, which nests
    // again.
    EXPECT_EQ(e.Evaluate("2*(3+4)"), Variant::Integer(14));
  }
  EXPECT_EQ(expr::NestingTooDeepMessage(), "Слишком глубокая вложенность выражения"_w);
}

TEST(Evaluator, FollowsNestingUpToTheLimit) {
  // k parentheses around a number are k + 1 nested factors, as are k signs.
  const int k = expr::kMaxNesting - 1;
  TestEvaluator e;
  EXPECT_EQ(e.Evaluate(Repeat("(", k) + "1" + Repeat(")", k)), Variant::Integer(1));
  // An odd number of signs leaves -1 and an even number 1, whatever value the limit has.
  EXPECT_EQ(e.Evaluate(Repeat("-", k) + "1").ToDouble(), k % 2 == 1 ? -1.0 : 1.0);
  // Within the limit, an unclosed text gets the message of the parenthesis.
  const ErrorCase unclosed = Failure(e, Repeat("(", k) + "1");
  EXPECT_EQ(unclosed.kind, "ESintax");
  EXPECT_EQ(unclosed.message, "Должна быть \")\"!"_w);
  // One level more is refused.
  EXPECT_EQ(Failure(e, Repeat("(", k + 1) + "1" + Repeat(")", k + 1)).message,
            expr::NestingTooDeepMessage());
  EXPECT_EQ(Failure(e, Repeat("-", k + 1) + "1").message, expr::NestingTooDeepMessage());
}

// The costliest texts at the limit, on a thread with half the usual 8 MB of
// stack: the limit must leave room also in a sanitizer build.
TEST(Evaluator, DeepestTextsFitInASmallStack) {
  // A thread routine receives a single pointer, so this struct carries the texts in and the
  // outcome out.
  struct Job {
    std::vector<std::string> texts;
    std::exception_ptr failure;
    int parsed = 0;
  } job;
  const int k = expr::kMaxNesting - 1;
  // Each "SIN(" costs two levels, one for the function and one for the parenthesised argument, so
  // it is repeated k / 2 times to stay within the limit.
  job.texts = {Repeat("X=", k) + "1", Repeat("(", k) + "1" + Repeat(")", k),
               Repeat("SIN(", k / 2) + "0" + Repeat(")", k / 2), Repeat("-", k) + "1"};
  // The lambda captures nothing, which lets it convert to the plain function pointer that
  // pthread_create expects.
  const auto run = [](void* arg) -> void* {
    auto* j = static_cast<Job*>(arg);
    // An exception must not leave the thread routine, as that would end the process. It is kept
    // and checked after the join.
    try {
      TestEvaluator e;
      for (const auto& text : j->texts) {
        e.Evaluate(text);
        ++j->parsed;
      }
    } catch (...) {
      j->failure = std::current_exception();
    }
    return nullptr;
  };
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // 4 << 20 is 4,194,304 bytes. Setting it explicitly makes the test independent of the stack size
  // the environment gives the main thread.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 4u << 20), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
  // job lives on this function's stack, so the join must come before job is read and before the
  // function returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  // Reports exceptions only; an exhausted stack would crash the whole test program instead.
  EXPECT_FALSE(job.failure);
  // Must equal the number of texts in job.texts, so change both together.
  EXPECT_EQ(job.parsed, 4);
}

// Any text ends in a value or in one of the engine's errors.
TEST(Evaluator, SurvivesArbitraryText) {
  // Besides operators, digits and letters that can form SIN, X, Y and the unknown Q, it holds
  // control characters whose codes double as identifier or function tokens. The zero byte is added
  // as a counted string because inside the literal it would end the text.
  const std::string alphabet = std::string("()+-*/&|!=^.,;<E0123456789XYSINQ \t\x01\x03\x09\x7f") +
                               "Ёя"_w + std::string(1, '\0');
  // The fixed seed repeats the same texts on each run with a given standard library, so a failure
  // can be reproduced.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  // One evaluator serves all rounds, so names assigned by earlier texts and the state after
  // earlier errors take part in the later ones.
  TestEvaluator e;
  DefineVariables(e);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    try {
      e.Evaluate(text);
    } catch (const EEngineError&) {
    } catch (const std::exception& other) {
      ADD_FAILURE() << "text '" << Utf8(text) << "': " << other.what();
    }
  }
  // X is a defined name that no random text can overwrite, so it is still 5 after all rounds.
  EXPECT_EQ(e.Evaluate("X+1"), Variant::Integer(6));
}

}  // namespace
