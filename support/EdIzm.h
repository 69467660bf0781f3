// The algebra of unit texts (EdIzm): 'В*А' is 'W', 'V/A' is 'Ohm'.
//
// A unit text is a product of symbols joined by "*" and "/", read left to
// right, each operator applying to the one symbol after it; no parentheses,
// no powers, numbers are plain symbols. Volt, ampere, watt (also
// volt-ampere and reactive volt-ampere), ohm and siemens are known from the
// table of unit symbols (support/UnitSymbols.h), Latin and Cyrillic; every
// other symbol is opaque and only cancels against an equal one. Opaque
// symbols compare ignoring case (support/Text1251.h). Results use the Latin
// symbols V A W Ohm Sym. Prefixes mean nothing here: 'kV' is an opaque
// symbol (callers strip a unit's prefix first, support/Prefix.h). Nothing
// here fails: an odd square root gives the empty text, i.e. no unit.
#pragma once

#include <string>
#include <string_view>

namespace support {

// Mode 0 reduces to a clean text ('W', 'Ohm/A', '1/V' or empty). Mode 1 takes
// the square root, mode 2 the reciprocal; their results begin with an
// operator ('*V', '/V*A') so that they can be appended to another unit text.
// Any other mode reduces as mode 0 does.
std::string EdIzmAlgebra(std::string_view edIzm, int mode);

// Whether two unit texts denote the same unit after reduction (factor order
// and letter case aside). Two empty units are equivalent; empty and non-empty
// are not.
bool EdIzmEquivalent(std::string_view a, std::string_view b);

// Trimmed of leading and trailing codes 0..32, with "*" put in front unless
// the result is empty or already begins with "*" or "/".
std::string NormalizeEdIzm(std::string_view edIzm);

// Without any tab or blank.
std::string DeleteBlanks(std::string_view text);

}  // namespace support
