// Decimal prefixes at the start of a unit text ('кВ', 'mA', 'MW', 'мкА').
//
// A unit text has a prefix only when its first symbol (the text up to the
// first "*" or "/") is a prefix followed by a unit symbol of the table in
// support/UnitSymbols.h on its own: 'кВ' is kilo and 'В', 'мкА' micro and
// 'А'. In a product the prefix of the first factor scales the whole product,
// so 'kV*A' is kilo and 'V*A', 'мм/с' milli and 'м/с' (as the accept writes
// a scaled unit: 'kГц*Гц'). A first symbol that is itself a known symbol
// keeps its first letter ('Гц', 'Тл', 'm', 'мин', 'К'), and so does one the
// table does not know ('Гкал', 'Гкал/ч', 'ms2'): better a unit left whole
// than a wrong factor. Surrounding blanks and control characters are
// disregarded.
//
// The prefixes, Latin and Cyrillic (Windows-1251), case significant: G Г
// giga, T Т tera, K k К к kilo, M М mega, m м milli, u µ мк micro. Nothing
// here fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// A unit text taken apart: its prefix's multiplier and the symbol after it.
struct PrefixedUnit {
  double multiplier;   // 1 when the text has no prefix
  std::string symbol;  // the text without the prefix, trimmed; as given when none
};

PrefixedUnit SplitPrefix(std::string_view edIzm);

// The multiplier of the text's prefix, 1 when it has none (also for an empty
// text).
double PrefixMultiplier(std::string_view edIzm);

// The multiplier of a unit typed for a result, which also reads back the
// forms the accept writes for a scaled result as the power of ten they stand
// for. A leading factor "1e<int>*" gives 10^int times the prefix of the rest
// ('1e-3*Гкал' 1e-3, '1e15*W' 1e15, '1e3*kV' 1e6; the rest is read for a
// prefix only, not for a further factor); a whole "*1e<int>", as written for
// a result without a unit, gives 10^int; any other text its prefix's
// multiplier. <int> is decimal with an optional sign; a factor whose power
// of ten is no finite non-zero double is no factor, and the text is read
// for a prefix as any other. Blanks and control characters around the text
// and the factor are disregarded.
double TypedUnitMultiplier(std::string_view edIzm);

// Replaces the text by what follows its prefix when it has one; otherwise
// the text is unchanged. Stripping twice is stripping once: a known symbol
// is never taken for a prefix and a symbol.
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
