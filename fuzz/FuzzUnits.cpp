// Fuzz target: the unit algebra and the decimal prefixes.
//
// Input: two unit texts separated by the first "|" (the second may be
// absent) and, from the first bytes, an exponent. None of these routines may
// fail, and a few laws must hold whatever the text: equivalence is reflexive
// and symmetric, DeleteBlanks leaves no blank, NormalizeEdIzm is idempotent,
// StripPrefix removes at most the one character PrefixMultiplier looks at,
// PrefixLetter answers from its table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "support/EdIzm.h"
#include "support/Prefix.h"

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
  const bool hadPrefix = support::PrefixMultiplier(u) != 1.0;
  Check(stripped.size() + (hadPrefix ? 1 : 0) == u.size());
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
  return 0;
}
