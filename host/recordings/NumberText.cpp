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

namespace {

// Whole numbers below 2^53 as integers: readers of every format take them,
// where the shortest form gives 100000 as "1e+05". Returns false for others.
bool AppendWhole(std::string& out, double value) {
  if (!(std::fabs(value) < 9007199254740992.0)) return false;
  const auto integer = static_cast<std::int64_t>(value);
  if (static_cast<double>(integer) != value) return false;
  char buffer[24];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, integer);
  out.append(buffer, p);
  return true;
}

bool AppendNonFinite(std::string& out, double value) {
  if (std::isnan(value)) out += "nan";
  else if (std::isinf(value)) out += value > 0 ? "inf" : "-inf";
  else return false;
  return true;
}

}  // namespace

void AppendNumber(std::string& out, double value) {
  if (AppendNonFinite(out, value) || AppendWhole(out, value)) return;  // -0 is 0 there
  char buffer[32];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, p);
}

void AppendFloat(std::string& out, float value) {
  if (AppendNonFinite(out, value) || AppendWhole(out, value)) return;
  char buffer[32];
  auto [p, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, p);
}

void AppendValue(std::string& out, double value) {
  if (AppendNonFinite(out, value) || AppendWhole(out, value)) return;
  // At the top of the range 15 digits round past the largest double, which
  // no reader takes back: there the shortest form.
  if (std::fabs(value) > 1.79769313486231e308) {
    AppendNumber(out, value);
    return;
  }
  // General form at 15 digits drops trailing zeros, so it is the shortest.
  char buffer[32];
  auto [p, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  out.append(buffer, p);
}

std::string NumberText(double value) {
  std::string s;
  AppendNumber(s, value);
  return s;
}

}  // namespace recordings
