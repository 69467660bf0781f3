#include "host/recordings/NumberText.h"

#include <charconv>
#include <cmath>

namespace recordings {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\x1A'; }

}  // namespace

std::string_view TrimField(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

NumberKind ParseNumber(std::string_view field, double& value) {
  const char* p = field.data();
  const char* end = p + field.size();
  while (p < end && IsBlank(*p)) ++p;
  while (end > p && IsBlank(end[-1])) --end;
  if (p == end) return NumberKind::kEmpty;
  const char* digits = p;
  if (*digits == '+') ++digits;
  if (digits == end) return NumberKind::kInvalid;
  // Integers first: the common case, and exact.
  std::int64_t integer = 0;
  auto [ip, iec] = std::from_chars(digits, end, integer);
  if (iec == std::errc() && ip == end && !(digits != p && *digits == '-')) {
    value = static_cast<double>(integer);
    return NumberKind::kInteger;
  }
  if (digits != p && *digits == '-') return NumberKind::kInvalid;  // "+-1"
  auto [dp, dec] = std::from_chars(digits, end, value);
  if (dec == std::errc::result_out_of_range) {
    // Out of double range: keep the sign and magnitude as infinity or zero.
    return NumberKind::kInvalid;
  }
  if (dec != std::errc() || dp != end) return NumberKind::kInvalid;
  return NumberKind::kReal;
}

bool ParseInteger(std::string_view field, std::int64_t& value) {
  const std::string_view t = TrimField(field);
  std::size_t start = !t.empty() && t.front() == '+' ? 1 : 0;
  if (start == t.size()) return false;
  if (start == 1 && t[1] == '-') return false;
  auto [p, ec] = std::from_chars(t.data() + start, t.data() + t.size(), value);
  return ec == std::errc() && p == t.data() + t.size();
}

void AppendNumber(std::string& out, double value) {
  if (std::isnan(value)) { out += "nan"; return; }
  if (std::isinf(value)) { out += value > 0 ? "inf" : "-inf"; return; }
  char buffer[32];
  // Small whole numbers (the readings of recorders) as integers: the same
  // text as the shortest form gives them (below 1e5 no exponent form is
  // shorter), at a fraction of its cost. -0 keeps its sign below.
  if (value > -1e5 && value < 1e5) {
    const auto integer = static_cast<std::int32_t>(value);
    if (static_cast<double>(integer) == value && !(integer == 0 && std::signbit(value))) {
      auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, integer);
      out.append(buffer, p);
      return;
    }
  }
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, p);
}

std::string NumberText(double value) {
  std::string s;
  AppendNumber(s, value);
  return s;
}

}  // namespace recordings
