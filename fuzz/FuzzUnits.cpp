// Fuzz target: the unit algebra and the decimal prefixes.
//
// Input: two unit texts separated by the first "|" (the second may be
// absent) and, from the first bytes, an exponent. None of these routines may
// fail, and a few laws must hold whatever the text: equivalence is reflexive
// and symmetric, DeleteBlanks leaves no blank, NormalizeEdIzm is idempotent,
// a prefix is taken only before a known symbol (what stripping leaves begins
// with one, and has no prefix or factor of its own), a text without a prefix
// or factor is left as it is, PrefixLetter answers from its table, and a
// unit reads the factors a scaled unit is written with.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "support/EdIzm.h"
#include "support/Prefix.h"
#include "support/Strings.h"
#include "support/UnitSymbols.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Laws(std::string_view u) {
  for (int mode = 0; mode <= 3; ++mode) (void)support::EdIzmAlgebra(u, mode);
  const std::string reduced = support::EdIzmAlgebra(u, 0);
  Check(reduced.empty() || (reduced.front() != '*' && reduced.back() != '*'));
  Check(support::EdIzmEquivalent(u, u));

  const std::string noBlanks = support::DeleteBlanks(u);
  Check(noBlanks.find_first_of(" \t") == std::string::npos);
  const std::string normal = support::NormalizeEdIzm(u);
  Check(support::NormalizeEdIzm(normal) == normal);

  std::string stripped(u);
  support::StripPrefix(stripped);
  const double multiplier = support::PrefixMultiplier(u);
  Check(std::isfinite(multiplier) && multiplier != 0);
  // Factors are read with blanks and control characters inside disregarded.
  std::string squeezed(u);
  std::erase_if(squeezed, [](char c) { return static_cast<unsigned char>(c) <= 32; });
  const bool factorLike = squeezed.find("1e") != std::string::npos;
  // A text without a factor or a prefix is left as it is.
  if (multiplier == 1.0 && !factorLike) Check(stripped == u);
  if (multiplier != 1.0 && !factorLike) {
    // A prefix alone: one before a known symbol.
    Check(multiplier == 1e-6 || multiplier == 1e-3 || multiplier == 1e3 || multiplier == 1e6 ||
          multiplier == 1e9 || multiplier == 1e12);
    Check(support::FindUnitSymbol(stripped.substr(0, stripped.find_first_of("*/"))) != nullptr);
  }
  std::string twice = stripped;
  support::StripPrefix(twice);
  Check(twice == stripped);
  Check(support::PrefixMultiplier(stripped) == 1.0);
}

// The factors a scaled result's unit is written with read back as the power
// of ten they stand for, times the prefix of the unit behind.
void FactorsReadBack(std::int32_t exponent, std::string_view u) {
  const double power = support::PowerOfTen(exponent);
  if (!std::isfinite(power) || power == 0) return;
  const std::string factor = support::ExponentText(exponent);
  Check(support::PrefixMultiplier("*" + factor) == power);
  // A unit that has factors of its own multiplies them in another order.
  std::string squeezed(u);
  std::erase_if(squeezed, [](char c) { return static_cast<unsigned char>(c) <= 32; });
  if (squeezed.find("1e") != std::string::npos) return;
  // A unit that begins with "*" joins the factor's product ("**" is "*" to
  // the algebra): "1e0**uF" reads as 1e-6 and "F" where "*uF" reads as 1
  // and itself, the same quantity split another way.
  if (squeezed.starts_with("*")) return;
  const double whole = power * support::PrefixMultiplier(u);
  if (std::isfinite(whole) && whole != 0)
    Check(support::PrefixMultiplier(factor + "*" + std::string(u)) == whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t bar = all.find('|');
  const std::string_view a = all.substr(0, bar);
  const std::string_view b = bar == std::string_view::npos ? std::string_view() : all.substr(bar + 1);
  Laws(a);
  Laws(b);
  Check(support::EdIzmEquivalent(a, b) == support::EdIzmEquivalent(b, a));

  std::int32_t exponent = 0;
  std::memcpy(&exponent, data, size < sizeof exponent ? size : sizeof exponent);
  const char letter = support::PrefixLetter(exponent);
  Check(std::string_view("m kMGT").find(letter) != std::string_view::npos);
  Check(support::ExponentText(exponent) == "1e" + std::to_string(exponent));
  FactorsReadBack(exponent, a);
  return 0;
}
