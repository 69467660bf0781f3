// Values with their unit as an engineer writes them: the SI prefix that
// keeps the number between 1 and 1000 ("200 кВ", not "200000 В"; "15 мА").
// A unit the recording gave with a prefix ("кВ") is read as its base unit
// times that prefix first. Only units known to take prefixes get one
// (volt, ampere, watt, var, volt-ampere, ohm, hertz, in Russian or Latin
// letters); any other unit ("%", "о.е.", "Ед.") keeps the plain number.
#pragma once

#include <QString>

namespace hostgui {

struct PrefixedUnit {
  QString base;       // "В"; the whole unit when it takes no prefix
  double scale = 1;   // the unit's own prefix: 1000 for "кВ"
  bool prefixable = false;
};

PrefixedUnit SplitUnit(const QString& unit);
// The prefix letters and their power of ten for a value of this size in
// this base (Cyrillic letters for a Cyrillic base); 0 for none.
int PrefixExponent(double magnitude);
QString PrefixText(int exponent, bool cyrillic);
// The unit with the prefix of that power of ten in its base's letters
// ("кВ" for volts and 3); the unit as it is when it takes none.
QString UnitWithPrefix(const PrefixedUnit& unit, int exponent);
// "100 В", "1,25 кВ", "-35 мА"; the plain number for an unprefixable unit.
QString QuantityText(double value, const QString& unit, int significant = 4);

}  // namespace hostgui
