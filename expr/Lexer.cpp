// The lexer: the two virtual slots NextToken and FunctionCode of
// tAbatractParserC, and the conversion of the number texts it assembles.

#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "expr/Errors.h"
#include "expr/Functions.h"
#include "expr/Parser.h"
#include "support/Text1251.h"
#include "support/WordScan.h"

namespace expr {

namespace {

std::int32_t Position(const char* at, std::string_view text) {
  return static_cast<std::int32_t>(at - text.data()) + 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of decimal digits no greater than 2147483647. On failure, the
// position of the first character that is no digit, or of the digit with
// which the value leaves the 32-bit range.
std::int32_t ConvertInteger(std::string_view text) {
  if (text.empty() || !IsDigit(text.front())) throw ENumberScript(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    std::size_t fits = 1;
    std::int32_t ignored = 0;
    while (std::from_chars(text.data(), text.data() + fits + 1, ignored).ec == std::errc{}) ++fits;
    throw ENumberScript(static_cast<std::int32_t>(fits) + 1);
  }
  if (end != text.data() + text.size()) throw ENumberScript(Position(end, text));
  return value;
}

// Whether a decimal text that from_chars reported out of range lies below
// the range (it then reads as zero) rather than above it. The decimal order
// of the value is the exponent plus the place of the first significant digit.
bool BelowRange(std::string_view text) {
  const std::size_t mark = text.find_first_of("Ee");
  const std::string_view mantissa = text.substr(0, mark);
  std::int64_t exponent = 0;
  bool exponentNegative = false;
  if (mark != std::string_view::npos) {
    std::string_view digits = text.substr(mark + 1);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
      exponentNegative = digits.front() == '-';
      digits.remove_prefix(1);
    }
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (result.ec == std::errc::result_out_of_range) return exponentNegative;
    if (exponentNegative) exponent = -exponent;
  }
  const std::size_t point = mantissa.find('.');
  const std::size_t intDigits = point == std::string_view::npos ? mantissa.size() : point;
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return true;  // zero never overflows
  const std::int64_t place = first < intDigits
                                 ? static_cast<std::int64_t>(intDigits - first) - 1
                                 : -static_cast<std::int64_t>(first - intDigits);
  return exponent < -place;  // exponent + place < 0, without overflowing
}

// Digits, optionally a point and optional digits, optionally E or e with an
// optional sign and at least one digit. A value too large for a double is
// an error; a value too small for one reads as zero.
double ConvertReal(std::string_view text) {
  if (text.empty() || !IsDigit(text.front())) throw ENumberScript(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::general);
  if (end != text.data() + text.size()) throw ENumberScript(Position(end, text));
  if (ec == std::errc::result_out_of_range) {
    if (!BelowRange(text)) throw ENumberScript(1);
    value = 0.0;
  } else if (ec != std::errc{}) {
    throw ENumberScript(1);
  }
  return value;
}

// Whether the piece that follows a number text continues it: a word (which
// then starts with a digit or an exponent letter), a point, or the sign of an
// exponent.
bool ContinuesNumber(const std::string& number, const std::string& piece, bool pieceIsWord) {
  if (piece.empty()) return false;
  const char c = piece.front();
  if (!support::NumberChars.Contains(c)) return false;
  if (pieceIsWord || c == '.') return true;
  const char last = number.back();
  return (c == '+' || c == '-') && (last == 'E' || last == 'e');
}

}  // namespace

std::uint8_t tAbatractParserC::NextToken() {
  const auto length = static_cast<std::int64_t>(Expr.size());
  if (Pos > length) return Token = kTokenEnd;
  std::string word;
  if (!support::ScanWord(Expr, word, Pos, true)) {
    // Only a delimiter that leaves text behind it is a token of its own: the
    // trailing blank (and a blank run reaching it) is the end of the text.
    if (word.empty() || Pos > length) return Token = kTokenEnd;
    return Token = static_cast<std::uint8_t>(word.front());
  }
  if (support::IsName(word)) {
    Ident = word;
    const std::uint8_t code = FunctionCode();
    return Token = (code != 0 ? code : kTokenIdent);
  }
  // A number: glue on the pieces that continue it; the first piece that does
  // not is given back to be read as the next token.
  std::string number = word;
  for (;;) {
    const std::int32_t mark = Pos;
    std::string piece;
    const bool isWord = support::ScanWord(Expr, piece, Pos, true);
    if (!ContinuesNumber(number, piece, isWord) || Pos > length) {
      Pos = mark;
      break;
    }
    number += piece;
  }
  if (support::HasRealMark(number))
    Value = Variant::Double(ConvertReal(number));
  else
    Value = Variant::Integer(ConvertInteger(number));
  return Token = kTokenNumber;
}

std::uint8_t tAbatractParserC::FunctionCode() {
  const std::string name = support::UpperCase(Ident);
  for (std::size_t i = 0; i < FunctionTable.size(); ++i)
    if (FunctionTable[i].Name == name) return static_cast<std::uint8_t>(kFirstFunctionCode + i);
  return 0;
}

}  // namespace expr
