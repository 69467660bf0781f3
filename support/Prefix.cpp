#include "support/Prefix.h"

#include <algorithm>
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

// The power of ten a factor "1e<int>" stands for, or none when the text is
// no such factor or its power is no finite non-zero double. Read as the
// literal reads, so that 1e-3 here is the 1e-3 of the prefix table.
std::optional<double> FactorValue(std::string_view t) {
  if (!t.starts_with("1e")) return std::nullopt;
  std::size_t digits = 2;
  if (digits < t.size() && (t[digits] == '-' || t[digits] == '+')) ++digits;
  if (digits == t.size()) return std::nullopt;
  for (std::size_t i = digits; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  const double value = std::strtod(std::string(t).c_str(), nullptr);
  if (!std::isfinite(value) || value == 0) return std::nullopt;
  return value;
}

// The leading factors of a text without blanks: "1e<int>" symbols, each
// followed by "*", "/" or the end; or the whole text "*1e<int>", a scaled
// result without a unit. (A "*" before a factor and more is what the
// algebra makes of factor-like symbols it carries, '*1e6*x': not read.)
// Gives their product and where the unit after them starts; a "/" after the
// last factor stays with the unit, which then reads as '1/...'. Nothing is
// read when the product is no finite non-zero double, so that what is left
// never starts with a factor.
struct Factors {
  double product = 1.0;
  std::size_t rest = 0;
  bool any = false;
};

Factors LeadingFactors(std::string_view t) {
  Factors f;
  if (t.starts_with("*")) {
    if (const std::optional<double> whole = FactorValue(t.substr(1))) return {*whole, t.size(), true};
    return f;
  }
  std::size_t at = 0;
  while (at < t.size()) {
    const std::size_t end = std::min(t.find_first_of("*/", at), t.size());
    const std::optional<double> value = FactorValue(t.substr(at, end - at));
    if (!value) break;
    f.product *= *value;
    f.any = true;
    f.rest = end < t.size() && t[end] == '*' ? end + 1 : end;
    at = f.rest;
    if (end < t.size() && t[end] == '/') break;
  }
  if (!f.any || !std::isfinite(f.product) || f.product == 0) return {};
  return f;
}

// The prefix of a product's first symbol, when what follows it is a symbol
// of the table on its own.
const Prefix* FirstSymbolPrefix(std::string_view t) {
  const std::string_view first = t.substr(0, t.find_first_of("*/"));
  if (first.empty() || FindUnitSymbol(first) != nullptr) return nullptr;
  for (const Prefix& p : kPrefixes)
    if (first.starts_with(p.text) && FindUnitSymbol(first.substr(p.text.size())) != nullptr)
      return &p;
  return nullptr;
}

}  // namespace

PrefixedUnit SplitPrefix(std::string_view edIzm) {
  // Read as the algebra reads a unit: blanks (and control characters)
  // inside count for nothing, and "**" is "*".
  std::string t(edIzm);
  std::erase_if(t, [](char c) { return static_cast<unsigned char>(c) <= 32; });
  ReplaceAll(t, "**", "*");
  const Factors factors = LeadingFactors(t);
  std::string rest = t.substr(factors.rest);
  if (factors.any && rest.starts_with("/")) rest.insert(0, "1");
  double multiplier = factors.product;
  const Prefix* prefix = FirstSymbolPrefix(rest);
  if (prefix != nullptr) {
    multiplier *= prefix->multiplier;
    rest.erase(0, prefix->text.size());
  }
  if ((!factors.any && prefix == nullptr) || !std::isfinite(multiplier) || multiplier == 0)
    return {1.0, std::string(edIzm)};
  return {multiplier, rest};
}

double PrefixMultiplier(std::string_view edIzm) { return SplitPrefix(edIzm).multiplier; }

double PowerOfTen(std::int32_t exponent) {
  return std::strtod(ExponentText(exponent).c_str(), nullptr);
}

void StripPrefix(std::string& edIzm) {
  PrefixedUnit split = SplitPrefix(edIzm);
  edIzm = std::move(split.symbol);
}

char PrefixLetter(std::int32_t exponent) {
  // The index is 1-based: 7 / 3 is 2, giving index 4 and 'M'.
  const std::int32_t index = 2 + exponent / 3;
  if (index < 1 || index > static_cast<std::int32_t>(kPrefixTable.size())) return ' ';
  return kPrefixTable[static_cast<std::size_t>(index) - 1];
}

std::string ExponentText(std::int32_t exponent) { return "1e" + std::to_string(exponent); }

}  // namespace support
