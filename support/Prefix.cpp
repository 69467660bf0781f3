#include "support/Prefix.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "support/Strings.h"
#include "support/Text1251.h"
#include "support/UnitSymbols.h"

namespace support {

namespace {

constexpr std::string_view kPrefixTable = "m kMGT";

struct Prefix {
  std::string_view text;  // 1251
  double multiplier;
};

// The two-letter micro first, so that 'мкА' is micro and not milli 'кА'.
constexpr std::array kPrefixes = {
    Prefix{"мк"_w, 1e-6},
    Prefix{"G", 1e9},   Prefix{"Г"_w, 1e9},
    Prefix{"T", 1e12},  Prefix{"Т"_w, 1e12},
    Prefix{"K", 1e3},   Prefix{"k", 1e3},    Prefix{"К"_w, 1e3}, Prefix{"к"_w, 1e3},
    Prefix{"M", 1e6},   Prefix{"М"_w, 1e6},
    Prefix{"m", 1e-3},  Prefix{"м"_w, 1e-3},
    Prefix{"u", 1e-6},  Prefix{"µ"_w, 1e-6},
};

// The power of ten a factor "1e<int>" stands for (blanks around it
// disregarded), or none when the text is no such factor or its power is no
// finite non-zero double. Read as the literal reads, so that 1e-3 here is
// the 1e-3 of the prefix table.
std::optional<double> FactorValue(std::string_view text) {
  const std::string t = Trim(text);
  if (!t.starts_with("1e")) return std::nullopt;
  std::size_t digits = 2;
  if (digits < t.size() && (t[digits] == '-' || t[digits] == '+')) ++digits;
  if (digits == t.size()) return std::nullopt;
  for (std::size_t i = digits; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  const double value = std::strtod(t.c_str(), nullptr);
  if (!std::isfinite(value) || value == 0) return std::nullopt;
  return value;
}

}  // namespace

PrefixedUnit SplitPrefix(std::string_view edIzm) {
  const std::string t = Trim(edIzm);
  // The first symbol of a product: a prefix there scales the whole product.
  const std::string_view first = std::string_view(t).substr(0, t.find_first_of("*/"));
  if (!first.empty() && FindUnitSymbol(first) == nullptr) {
    for (const Prefix& p : kPrefixes) {
      if (first.starts_with(p.text) && FindUnitSymbol(first.substr(p.text.size())) != nullptr)
        return {p.multiplier, t.substr(p.text.size())};
    }
  }
  return {1.0, std::string(edIzm)};
}

double PrefixMultiplier(std::string_view edIzm) { return SplitPrefix(edIzm).multiplier; }

double TypedUnitMultiplier(std::string_view edIzm) {
  const std::string t = Trim(edIzm);
  const std::size_t star = t.find('*');
  if (star == 0) {
    if (const auto whole = FactorValue(std::string_view(t).substr(1))) return *whole;
  } else if (star != std::string::npos) {
    if (const auto factor = FactorValue(std::string_view(t).substr(0, star)))
      return *factor * PrefixMultiplier(std::string_view(t).substr(star + 1));
  }
  return PrefixMultiplier(t);
}

double PowerOfTen(std::int32_t exponent) {
  return std::strtod(ExponentText(exponent).c_str(), nullptr);
}

void StripPrefix(std::string& edIzm) {
  PrefixedUnit split = SplitPrefix(edIzm);
  if (split.multiplier != 1.0) edIzm = std::move(split.symbol);
}

char PrefixLetter(std::int32_t exponent) {
  const std::int32_t index = 2 + exponent / 3;
  if (index < 1 || index > static_cast<std::int32_t>(kPrefixTable.size())) return ' ';
  return kPrefixTable[static_cast<std::size_t>(index) - 1];
}

std::string ExponentText(std::int32_t exponent) { return "1e" + std::to_string(exponent); }

}  // namespace support
