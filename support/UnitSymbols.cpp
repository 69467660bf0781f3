#include "support/UnitSymbols.h"

#include <array>

#include "support/Text1251.h"

namespace support {

namespace {

using M = UnitMeaning;

constexpr bool kAnyCase = true;
constexpr bool kExact = false;

constexpr std::array kSymbols = {
    // The algebra's own: any letter case.
    UnitSymbol{"V", M::Volt, kAnyCase}, UnitSymbol{"В"_w, M::Volt, kAnyCase},
    UnitSymbol{"A", M::Ampere, kAnyCase}, UnitSymbol{"А"_w, M::Ampere, kAnyCase},
    UnitSymbol{"W", M::Watt, kAnyCase}, UnitSymbol{"Вт"_w, M::Watt, kAnyCase},
    // Volt-ampere and reactive volt-ampere count as watt.
    UnitSymbol{"VA", M::Watt, kAnyCase}, UnitSymbol{"ВА"_w, M::Watt, kAnyCase},
    UnitSymbol{"WA", M::Watt, kAnyCase}, UnitSymbol{"var", M::Watt, kAnyCase},
    UnitSymbol{"вар"_w, M::Watt, kAnyCase}, UnitSymbol{"WAR", M::Watt, kAnyCase},
    UnitSymbol{"Ohm", M::Ohm, kAnyCase}, UnitSymbol{"Ом"_w, M::Ohm, kAnyCase},
    UnitSymbol{"Sym", M::Siemens, kAnyCase}, UnitSymbol{"Сим"_w, M::Siemens, kAnyCase},
    // SI symbols: exact case.
    UnitSymbol{"S", M::Siemens, kExact}, UnitSymbol{"См"_w, M::Siemens, kExact},
    UnitSymbol{"Hz", M::Plain, kExact}, UnitSymbol{"Гц"_w, M::Plain, kExact},
    UnitSymbol{"s", M::Plain, kExact}, UnitSymbol{"с"_w, M::Plain, kExact},
    UnitSymbol{"min", M::Plain, kExact}, UnitSymbol{"мин"_w, M::Plain, kExact},
    UnitSymbol{"h", M::Plain, kExact}, UnitSymbol{"ч"_w, M::Plain, kExact},
    UnitSymbol{"H", M::Plain, kExact}, UnitSymbol{"Гн"_w, M::Plain, kExact},
    UnitSymbol{"F", M::Plain, kExact}, UnitSymbol{"Ф"_w, M::Plain, kExact},
    UnitSymbol{"T", M::Plain, kExact}, UnitSymbol{"Тл"_w, M::Plain, kExact},
    // Gauss, so that 'Гс' and 'Gs' are not read as gigaseconds.
    UnitSymbol{"Gs", M::Plain, kExact}, UnitSymbol{"Гс"_w, M::Plain, kExact},
    UnitSymbol{"Wb", M::Plain, kExact}, UnitSymbol{"Вб"_w, M::Plain, kExact},
    UnitSymbol{"C", M::Plain, kExact}, UnitSymbol{"Кл"_w, M::Plain, kExact},
    UnitSymbol{"J", M::Plain, kExact}, UnitSymbol{"Дж"_w, M::Plain, kExact},
    UnitSymbol{"Wh", M::Plain, kExact}, UnitSymbol{"Вт·ч"_w, M::Plain, kExact},
    UnitSymbol{"N", M::Plain, kExact}, UnitSymbol{"Н"_w, M::Plain, kExact},
    UnitSymbol{"Pa", M::Plain, kExact}, UnitSymbol{"Па"_w, M::Plain, kExact},
    UnitSymbol{"m", M::Plain, kExact}, UnitSymbol{"м"_w, M::Plain, kExact},
    UnitSymbol{"g", M::Plain, kExact}, UnitSymbol{"г"_w, M::Plain, kExact},
    UnitSymbol{"K", M::Plain, kExact}, UnitSymbol{"К"_w, M::Plain, kExact},
    UnitSymbol{"°C"_w, M::Plain, kExact}, UnitSymbol{"%", M::Plain, kExact},
};

}  // namespace

std::span<const UnitSymbol> KnownUnitSymbols() { return kSymbols; }

const UnitSymbol* FindUnitSymbol(std::string_view symbol) {
  for (const UnitSymbol& s : kSymbols)
    if (s.anyCase ? support::SameText(symbol, s.text) : symbol == s.text) return &s;
  return nullptr;
}

}  // namespace support
