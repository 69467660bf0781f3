// The grammar of tAbatractParserC and its list of variables.

#include "expr/Parser.h"

#include <algorithm>

#include "expr/Errors.h"
#include "expr/Functions.h"
#include "support/Text1251.h"

namespace expr {

namespace {

// These codes run from 33 to 124, clear of 1, 2, 255 and the function codes 3 to 20 that share
// Token with them.
constexpr std::uint8_t kOpenParen = '(';
constexpr std::uint8_t kCloseParen = ')';
constexpr std::uint8_t kPlus = '+';
constexpr std::uint8_t kMinus = '-';
constexpr std::uint8_t kStar = '*';
constexpr std::uint8_t kSlash = '/';
constexpr std::uint8_t kAmpersand = '&';
constexpr std::uint8_t kBar = '|';
constexpr std::uint8_t kBang = '!';
constexpr std::uint8_t kEquals = '=';

// Counts one level of Factor for as long as it runs, unwinding included.
class NestingGuard {
 public:
  explicit NestingGuard(int& depth) : depth_(depth) {
    // Tested before counting: a constructor that throws gets no destructor call, so a level
    // counted first would never be taken off.
    if (depth_ >= kMaxNesting) throw ESintax(NestingTooDeepMessage());
    ++depth_;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  ~NestingGuard() { --depth_; }

 private:
  int& depth_;
};

// Runs an operation; an operation the derived class refuses is marked at
// its operator (unless the refusal says where itself).
template <class Op>
void AtOperator(TextSpan at, Op&& op) {
  try {
    op();
  } catch (EillegalInstruction& e) {
    if (!e.Where()) e.SetWhere(at);
    throw;
  }
}

}  // namespace

std::string NestingTooDeepMessage() { return "Слишком глубокая вложенность выражения"_w; }

// --- tNameList ---

tNameList::~tNameList() {
  while (First != nullptr) {
    tNameListItem* next = First->Next;
    delete First;
    First = next;
  }
  Last = nullptr;
}

// No search for an existing name: after A=1 and then A=2 the list holds two records, and Find
// still gives the one with 1.
tNameListItem* tNameList::Add(const std::string& name) {
  auto* item = new tNameListItem{name, Variant(), nullptr};
  if (First == nullptr) {
    item->Value = Variant::Byte(0);
    First = item;
  } else {
    Last->Next = item;
  }
  Last = item;
  return item;
}

tNameListItem* tNameList::Find(const std::string& name) const {
  for (tNameListItem* item = First; item != nullptr; item = item->Next)
    if (item->Name == name) return item;
  return nullptr;
}

void tNameList::RemoveAfter(tNameListItem* last) {
  tNameListItem* item = last != nullptr ? last->Next : First;
  while (item != nullptr) {
    tNameListItem* next = item->Next;
    delete item;
    item = next;
  }
  if (last != nullptr) last->Next = nullptr;
  else First = nullptr;
  Last = last;
}

tNameList::Saved tNameList::Save() const {
  Saved saved{Last, {}};
  for (const tNameListItem* item = First; item != nullptr; item = item->Next) saved.values.push_back(item->Value);
  return saved;
}

void tNameList::Restore(const Saved& saved) {
  RemoveAfter(saved.last);
  std::size_t i = 0;
  for (tNameListItem* item = First; item != nullptr && i < saved.values.size(); item = item->Next)
    item->Value = saved.values[i++];
}

// --- tAbatractParserC ---

tAbatractParserC::tAbatractParserC(const std::string& expression, void* context)
    : Context(context), Names(new tNameList) {
  SetExpression(expression);
}

tAbatractParserC::~tAbatractParserC() { delete Names; }

void tAbatractParserC::SetExpression(const std::string& text) {
  Expr = text + ' ';
  Pos = 1;
}

void tAbatractParserC::Parse(const std::string& text, Variant& result) {
  // Positions are 32-bit; a text they cannot address is no expression.
  if (text.size() >= static_cast<std::size_t>(INT32_MAX - 1)) throw ESintax();
  // Whatever this Parse replaces is held by nothing once it ends.
  struct ReplacedGuard {
    std::vector<Variant>& replaced;
    ~ReplacedGuard() { replaced.clear(); }
  } guard{Names->Replaced};
  Names->Replaced.clear();
  if (EvaluateAtOnce(text, result)) return;
  SetExpression(text);
  depth_ = 0;
  try {
    NextToken();
    Expression(result);
  } catch (EEngineError& e) {
    if (!e.Where()) e.SetWhere(CurrentToken());
    throw;
  }
}

TextSpan tAbatractParserC::CurrentToken() const {
  if (Token == kTokenEnd) return {TextEnd(), 0};
  return {tokenStart_, std::max<std::int32_t>(Pos - tokenStart_, 1)};
}

// Expr holds the text and one blank: the blank's index is one past the text.
std::int32_t tAbatractParserC::TextEnd() const { return static_cast<std::int32_t>(Expr.size()); }

bool tAbatractParserC::EvaluateAtOnce(const std::string&, Variant&) { return false; }

// Expression := Term { ("+" | "-" | "|") Term }
void tAbatractParserC::Expression(Variant& result) {
  Term(result);
  Variant right;
  while (Token == kPlus || Token == kMinus || Token == kBar) {
    const std::uint8_t op = Token;
    const TextSpan at = CurrentToken();
    NextToken();
    Term(right);
    AtOperator(at, [&] {
      if (op == kPlus)
        OpAdd(result, right);
      else if (op == kMinus)
        OpSub(result, right);
      else
        OpOr(result, right);
    });
  }
}

// Term := Factor { ("&" | "*" | "/") Factor }
void tAbatractParserC::Term(Variant& result) {
  Factor(result);
  Variant right;
  while (Token == kAmpersand || Token == kStar || Token == kSlash) {
    const std::uint8_t op = Token;
    const TextSpan at = CurrentToken();
    NextToken();
    Factor(right);
    AtOperator(at, [&] {
      if (op == kAmpersand) {
        OpAnd(result, right);
      } else if (op == kStar) {
        OpMul(result, right);
      } else {
        if (IsZero(right)) throw EDivByZero();
        OpDiv(result, right);
      }
    });
  }
}

// Factor := "(" Expression ")" | ("+" | "-" | "!") Factor | number
//         | identifier ["=" Expression] | function Factor
void tAbatractParserC::Factor(Variant& result) {
  const NestingGuard guard(depth_);
  const std::uint8_t token = Token;
  if (token == kOpenParen) {
    NextToken();
    Expression(result);
    if (Token != kCloseParen) {
      ESintax missing("Должна быть \")\"!"_w);
      missing.SetWhere({TextEnd(), 0});
      throw missing;
    }
    NextToken();
  } else if (token == kPlus) {
    NextToken();
    Factor(result);
  } else if (token == kMinus) {
    NextToken();
    Factor(result);
    ApplyFunction(result, kCodeNEG);
  } else if (token == kBang) {
    const TextSpan at = CurrentToken();
    NextToken();
    Factor(result);
    AtOperator(at, [&] { OpNot(result); });
  } else if (token == kTokenNumber) {
    result = Value;  // taken before advancing, which may read another number
    NextToken();
  } else if (token == kTokenIdent) {
    const std::string name = Ident;
    const TextSpan at = CurrentToken();
    NextToken();
    if (Token == kEquals) {
      try {
        Assignment(result);
      } catch (ENotAssignable& e) {
        if (!e.Where()) e.SetWhere(at);  // the refused name, whole
        throw;
      }
    } else {
      try {
        VariableValue(name, result);
      } catch (EVarUnknown& e) {
        e.SetWhere(at);
        throw;
      }
    }
  } else if (token >= kFirstFunctionCode && token <= kLastFunctionCode) {
    NextToken();
    Factor(result);
    ApplyFunction(result, token);
  } else {
    ESintax unexpected;
    unexpected.SetWhere(CurrentToken());
    throw unexpected;
  }
}

// Assignment := identifier "=" Expression. A name the caller registered is
// refused (ENotAssignable) before anything is evaluated. A new name's record
// exists before the right-hand side is evaluated, and stays when that fails;
// a name assigned before keeps its value until the right-hand side has one,
// then takes it.
void tAbatractParserC::Assignment(Variant& result) {
  const std::string name = support::UpperCase(Ident);
  tNameListItem* item = Names->Find(name);
  if (item != nullptr && !item->Assigned) throw ENotAssignable(Ident);
  if (item == nullptr) {
    item = Names->Add(name);
    item->Assigned = true;
  }
  NextToken();
  Variant value;
  Expression(value);
  Names->Replaced.push_back(item->Value);
  item->Value = value;
  result = value;
}

void tAbatractParserC::VariableValue(const std::string& name, Variant& result) {
  const tNameListItem* item = Names->Find(support::UpperCase(name));
  if (item == nullptr) throw EVarUnknown(name);
  result = item->Value;
}

}  // namespace expr
