// Decimal prefixes and power-of-ten factors at the start of a unit text
// ('кВ', 'mA', 'MW', 'мкА', '1e-6*A', '*1e3').
//
// A unit text is read as one quantity wherever it is read (a host signal's
// unit, a computed operand's, the unit box): a multiplier times the unit
// that is left. The multiplier is the product of the leading factors
// "1e<int>" (each followed by "*"; one followed by "/" leaves '1/...':
// '1e3/V' is 1e3 times '1/V'), or the whole text "*1e<int>" (a scaled
// result without a unit), times the prefix of what follows. Blanks and control characters anywhere count for nothing, as the
// unit algebra counts no blank ('к В' is 'кВ'), and "**" is "*".
//
// A unit text has a prefix only when its first symbol (the text up to the
// first "*" or "/") is a prefix followed by a unit symbol of the table in
// support/UnitSymbols.h on its own: 'кВ' is kilo and 'В', 'мкА' micro and
// 'А'. In a product the prefix of the first factor scales the whole product,
// so 'kV*A' is kilo and 'V*A', 'мм/с' milli and 'м/с' (as the accept writes
// a scaled unit: 'kГц*Гц'). A first symbol that is itself a known symbol
// keeps its first letter ('Гц', 'Тл', 'm', 'мин', 'К'), and so does one the
// table does not know ('Гкал', 'Гкал/ч', 'ms2'): better a unit left whole
// than a wrong factor. Factors whose product is no finite non-zero double
// are no factors (the text is then read for a prefix only).
//
// The prefixes, Latin and Cyrillic (Windows-1251), case significant: G Г
// giga, T Т tera, K k К к kilo, M М mega, m м milli, u µ мк micro. Nothing
// here fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// A unit text taken apart: its factors' and prefix's multiplier and the
// unit after them.
struct PrefixedUnit {
  double multiplier;   // 1 when the text has neither factor nor prefix
  std::string symbol;  // what follows them, without blanks; as given when none
};

PrefixedUnit SplitPrefix(std::string_view edIzm);

// The multiplier of the text's factors and prefix, 1 when it has none (also
// for an empty text): the scale of values in that unit, for an operand's
// unit and for a unit typed for a result alike.
double PrefixMultiplier(std::string_view edIzm);

// Replaces the text by what follows its factors and prefix when it has
// any; otherwise the text is unchanged. Stripping twice is stripping once: a
// known symbol is never taken for a prefix and a symbol, and every leading
// factor goes at once.
void StripPrefix(std::string& edIzm);

// The prefix character for a power of ten, from the table "m kMGT" at index
// 2 + exponent / 3 (truncated toward zero): 3 -> 'k', -3 -> 'm', 0 -> ' '.
// Exponents outside -5..14 fall outside the table and give ' ' (no prefix).
char PrefixLetter(std::int32_t exponent);

// "1e" followed by the exponent in decimal: -6 -> "1e-6", 15 -> "1e15".
std::string ExponentText(std::int32_t exponent);

// 10 to the exponent as the text ExponentText gives reads (1e-3 is the
// double nearest a thousandth, as the literal); infinite or zero outside the
// range of doubles.
double PowerOfTen(std::int32_t exponent);

}  // namespace support
