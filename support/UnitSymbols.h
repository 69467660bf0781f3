// The unit symbols the module knows, Latin and Cyrillic (Windows-1251).
//
// One table serves everything that must tell a unit symbol from other text:
// the decimal prefixes (support/Prefix.h) take a leading letter as a prefix
// only when what follows it is a symbol of this table on its own, and the
// unit algebra (support/EdIzm.h) takes from it which symbols are volt,
// ampere, watt, ohm and siemens. Every other symbol of the table is a plain
// symbol to the algebra, like any unknown one.
//
// Case: SI symbols are matched exactly ('S' siemens, 's' second; 'мм'
// millimetre, 'Мм' megametre). The spellings the algebra has always taken in
// any letter case (V, A, W, VA, WA, var, WAR, Ohm, Sym and their Cyrillic
// forms) are matched ignoring case, for the algebra and for the prefixes
// alike ('KV' is kilovolt, 'MVAR' megavar).
#pragma once

#include <span>
#include <string_view>

namespace support {

// What a symbol is to the unit algebra.
enum class UnitMeaning { Plain, Volt, Ampere, Watt, Ohm, Siemens };

struct UnitSymbol {
  std::string_view text;  // 1251
  UnitMeaning meaning;
  bool anyCase;  // matched ignoring case
};

// Every known symbol.
std::span<const UnitSymbol> KnownUnitSymbols();

// The entry that symbol (the whole text, nothing trimmed) matches, or
// nullptr.
const UnitSymbol* FindUnitSymbol(std::string_view symbol);

}  // namespace support
