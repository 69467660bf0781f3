// Values with prefixed units.
#include "host/gui/UnitText.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "host/gui/TimeText.h"

namespace hostgui {

namespace {

// Writes a value with the prefix that suits its size. QuantityText has SplitUnit reduce the unit
// to a base and a scale, multiplies the value into that base and lets PrefixExponent choose a
// power of ten, which UnitWithPrefix turns back into letters. The two bounds here are the ends of
// the prefix table, so a clamped exponent is either 0 or one that has an entry.
constexpr int kLowestExponent = -9;
constexpr int kHighestExponent = 9;

struct Prefix {
  const char* cyrillic;
  const char* latin;
  int exponent;
};

// Longest first: "мк" before "м".
const Prefix kPrefixes[] = {{"мк", "µ", -6}, {"н", "n", -9}, {"м", "m", -3},
                            {"к", "k", 3},   {"М", "M", 6},  {"Г", "G", 9}};

const QStringList& BaseUnits() {
  static const QStringList units = {
      QString::fromUtf8("В"),  QString::fromUtf8("А"),   QString::fromUtf8("Вт"), QString::fromUtf8("вар"),
      QString::fromUtf8("ВА"), QString::fromUtf8("В·А"), QString::fromUtf8("Ом"), QString::fromUtf8("Гц"),
      QStringLiteral("V"),     QStringLiteral("A"),      QStringLiteral("W"),     QStringLiteral("var"),
      QStringLiteral("VA"),    QStringLiteral("Ohm"),    QString::fromUtf8("Ω"),  QStringLiteral("Hz")};
  return units;
}

// One Cyrillic letter is enough, so the dot in "В·А" does not matter.
bool IsCyrillic(const QString& text) {
  for (const QChar c : text)
    if (c.script() == QChar::Script_Cyrillic) return true;
  return false;
}

}  // namespace

PrefixedUnit SplitUnit(const QString& unit) {
  const QString trimmed = unit.trimmed();
  if (BaseUnits().contains(trimmed)) return {trimmed, 1, true};
  for (const Prefix& p : kPrefixes)
    for (const char* letters : {p.cyrillic, p.latin}) {
      const QString prefix = QString::fromUtf8(letters);
      // A prefix counts only when a known base unit follows: "кВ" gives "В" and 1000, while "мин"
      // stays whole because "ин" is no base unit.
      if (trimmed.startsWith(prefix) && BaseUnits().contains(trimmed.mid(prefix.size())))
        return {trimmed.mid(prefix.size()), std::pow(10.0, p.exponent), true};
    }
  // "u" for micro, as some recorders write it.
  if (trimmed.startsWith(QChar('u')) && BaseUnits().contains(trimmed.mid(1))) return {trimmed.mid(1), 1e-6, true};
  return {trimmed, 1, false};
}

int PrefixExponent(double magnitude) {
  // The negated test also catches NaN; zero and infinity have no usable logarithm and get no
  // prefix.
  if (!(magnitude > 0) || !std::isfinite(magnitude)) return 0;
  // Rounding down, not toward zero, keeps small values at 1 or above: 0.015 has a log10 of about
  // -1.82, a third of that is -0.61, floored to -1, hence exponent -3 and 15 to show.
  const int exponent = static_cast<int>(std::floor(std::log10(magnitude) / 3)) * 3;
  return std::clamp(exponent, kLowestExponent, kHighestExponent);
}

QString PrefixText(int exponent, bool cyrillic) {
  for (const Prefix& p : kPrefixes)
    if (p.exponent == exponent) return QString::fromUtf8(cyrillic ? p.cyrillic : p.latin);
  return {};
}

QString UnitWithPrefix(const PrefixedUnit& unit, int exponent) {
  return unit.prefixable ? PrefixText(exponent, IsCyrillic(unit.base)) + unit.base : unit.base;
}

QString QuantityText(double value, const QString& unit, int significant) {
  const PrefixedUnit split = SplitUnit(unit);
  if (std::isnan(value)) return NumberText(value);
  if (!split.prefixable) return split.base.isEmpty() ? NumberText(value, significant)
                                                     : NumberText(value, significant) + QChar(' ') + split.base;
  const double base = value * split.scale;
  int exponent = PrefixExponent(std::abs(base));
  double shown = base / std::pow(10.0, exponent);
  // The rounding to `significant` digits may reach the next prefix.
  if (std::abs(NumberText(shown, significant).replace(QChar(','), QChar('.')).toDouble()) >= 1000 &&
      exponent < kHighestExponent) {
    // 999.96 V at four digits reads "1000", so the exponent goes from 0 to 3 and 0.99996 is shown
    // as "1 kV".
    exponent += 3;
    shown = base / std::pow(10.0, exponent);
  }
  return NumberText(shown, significant) + QChar(' ') + UnitWithPrefix(split, exponent);
}

}  // namespace hostgui
