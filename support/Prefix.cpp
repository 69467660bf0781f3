/*
 * Reads a decimal prefix from the first byte of a unit text, and picks a prefix letter for an
 * exponent. PrefixMultiplier and StripPrefix both decide through MultiplierOf, so the letter
 * removed is exactly the one counted. Take the multiplier before stripping, because the letter is
 * gone afterwards.
 */
#include "support/Prefix.h"

#include <string_view>

#include "support/Text1251.h"

namespace support {

namespace {

constexpr std::string_view kPrefixTable = "m kMGT";

double MultiplierOf(char c) {
  switch (c) {
    case 'G': return 1e9;
    case 'T': return 1e12;
    case 'K':
    case 'k': return 1e3;
    case 'M': return 1e6;
    case 'm': return 1e-3;
    default: break;
  }
  if (c == "Г"_w[0]) return 1e9;
  if (c == "Т"_w[0]) return 1e12;
  if (c == "К"_w[0] || c == "к"_w[0]) return 1e3;
  if (c == "М"_w[0]) return 1e6;
  if (c == "м"_w[0]) return 1e-3;
  return 0;  // no prefix letter
}

}  // namespace

double PrefixMultiplier(std::string_view edIzm) {
  const double m = edIzm.empty() ? 0 : MultiplierOf(edIzm.front());
  return m == 0 ? 1 : m;
}

void StripPrefix(std::string& edIzm) {
  if (!edIzm.empty() && MultiplierOf(edIzm.front()) != 0) edIzm.erase(0, 1);
}

char PrefixLetter(std::int32_t exponent) {
  // The index is 1-based: 7 / 3 is 2, giving index 4 and 'M'.
  const std::int32_t index = 2 + exponent / 3;
  if (index < 1 || index > static_cast<std::int32_t>(kPrefixTable.size())) return ' ';
  return kPrefixTable[static_cast<std::size_t>(index) - 1];
}

std::string ExponentText(std::int32_t exponent) { return "1e" + std::to_string(exponent); }

}  // namespace support
