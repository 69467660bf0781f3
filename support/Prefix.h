// Decimal prefix letters at the start of a unit text ('кВ', 'mA', 'MW').
//
// The letters, Latin and Cyrillic (Windows-1251), and case matters: G Г giga,
// T Т tera, K k К к kilo, M М mega, m м milli. Only the first character of a
// text is ever looked at, so a unit whose own symbol starts with such a
// letter loses it too ('Гц' -> 'ц'). Nothing here fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// The multiplier of the first character when it is a prefix letter, else 1
// (also for an empty text).
double PrefixMultiplier(std::string_view edIzm);

// Deletes the first character when it is a prefix letter; at most one.
void StripPrefix(std::string& edIzm);

// The prefix character for a power of ten, from the table "m kMGT" at index
// 2 + exponent / 3 (truncated toward zero): 3 -> 'k', -3 -> 'm', 0 -> ' '.
// Exponents outside -5..14 fall outside the table and give ' ' (no prefix).
char PrefixLetter(std::int32_t exponent);

// "1e" followed by the exponent in decimal: -6 -> "1e-6", 15 -> "1e15".
std::string ExponentText(std::int32_t exponent);

}  // namespace support
