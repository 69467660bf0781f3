// The profile file's line model: parsing, rendering and the edits.
#include "platform/ProfileLines.h"

#include <charconv>
#include <stdexcept>

#include "support/LineBreaks.h"
#include "support/Text1251.h"

namespace platform::profile {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsQuoted(std::string_view s) {
  return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

Line ParseLine(std::string_view raw, bool inSection) {
  Line line;
  line.raw = std::string(raw);
  const std::string_view s = Trim(raw);
  if (!s.empty() && s.front() == '[') {
    const auto close = s.find(']');
    if (close != std::string_view::npos) {
      line.kind = LineKind::Section;
      line.name = std::string(Trim(s.substr(1, close - 1)));
      return line;
    }
  }
  const auto equals = s.find('=');
  if (inSection && equals != std::string_view::npos && equals > 0 && s.front() != ';') {
    line.kind = LineKind::Key;
    line.name = std::string(Trim(s.substr(0, equals)));
    std::string_view value = Trim(s.substr(equals + 1));
    if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
    line.value = std::string(value);
  }
  return line;
}

std::string RenderKey(const std::string& key, const std::string& value) {
  const bool quote = IsQuoted(value) ||
                     (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
  return key + "=" + (quote ? "\"" + value + "\"" : value);
}

// The index of the first section of that name, or lines.size().
std::size_t FindSection(const Lines& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == LineKind::Section && support::SameText(lines[i].name, section)) return i;
  return lines.size();
}

// The end of the section that starts at index: the next section's line.
std::size_t SectionEnd(const Lines& lines, std::size_t index) {
  std::size_t i = index + 1;
  while (i < lines.size() && lines[i].kind != LineKind::Section) ++i;
  return i;
}

void CheckName(const std::string& name, std::string_view forbidden, const char* what) {
  if (Trim(name).empty() || Trim(name).size() != name.size() ||
      name.find_first_of(forbidden) != std::string::npos)
    throw std::invalid_argument(std::string(what) + " \"" + name + "\"");
}

}  // namespace

// Lines end with CR LF, LF or a lone CR.
Lines Parse(std::string_view content) {
  Lines lines;
  bool inSection = false;
  for (const std::string_view raw : support::SplitLines(content)) {
    lines.push_back(ParseLine(raw, inSection));
    if (lines.back().kind == LineKind::Section) inSection = true;
  }
  return lines;
}

std::string Serialize(const Lines& lines) {
  std::size_t size = 0;
  for (const Line& line : lines) size += line.raw.size() + 2;
  std::string out;
  out.reserve(size);
  for (const Line& line : lines) {
    out += line.raw;
    out += "\r\n";
  }
  return out;
}

const Line* FindKey(const Lines& lines, std::string_view section, std::string_view key) {
  const std::size_t begin = FindSection(lines, section);
  if (begin == lines.size()) return nullptr;
  const std::size_t end = SectionEnd(lines, begin);
  for (std::size_t i = begin + 1; i < end; ++i)
    if (lines[i].kind == LineKind::Key && support::SameText(lines[i].name, key)) return &lines[i];
  return nullptr;
}

bool SetKey(Lines& lines, const std::string& section, const std::string& key,
            const std::string& value) {
  std::size_t begin = FindSection(lines, section);
  if (begin == lines.size()) {
    lines.push_back(Line{LineKind::Section, "[" + section + "]", section, {}});
    lines.push_back(Line{LineKind::Key, RenderKey(key, value), key, value});
    return true;
  }
  const std::size_t end = SectionEnd(lines, begin);
  std::size_t insertAt = begin + 1;
  for (std::size_t i = begin + 1; i < end; ++i) {
    Line& line = lines[i];
    if (line.kind != LineKind::Key) continue;
    if (support::SameText(line.name, key)) {
      if (line.value == value) return false;
      line.raw = RenderKey(line.name, value);
      line.value = value;
      return true;
    }
    insertAt = i + 1;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
               Line{LineKind::Key, RenderKey(key, value), key, value});
  return true;
}

bool HasSection(const Lines& lines, std::string_view section) {
  return FindSection(lines, section) != lines.size();
}

void CheckStorable(const std::string& section, const std::string& key, const std::string& value) {
  CheckName(section, "]\r\n", "Недопустимое имя раздела файла настроек"_w);
  CheckName(key, "=\r\n", "Недопустимое имя ключа файла настроек"_w);
  if (key.front() == '[' || key.front() == ';')
    throw std::invalid_argument("Недопустимое имя ключа файла настроек"_w + std::string(" \"") +
                                key + "\"");
  if (value.find_first_of("\r\n") != std::string::npos)
    throw std::invalid_argument("Значение для файла настроек содержит перевод строки"_w);
}

bool ParseInteger(std::string_view s, std::int32_t& out) {
  s = Trim(s);  // blanks kept inside quotes do not make a number unreadable
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // from_chars takes no sign of its own here: the digits must follow at once.
  if (s.empty() || s.front() == '+' || s.front() == '-') return false;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (error != std::errc() || end != s.data() + s.size()) return false;
  if (base == 16) {
    // Eight hexadecimal digits cover the 32 bits: $FFFFFFFF is -1.
    if (magnitude > 0xFFFFFFFFu) return false;
    const auto bits = static_cast<std::uint32_t>(magnitude);
    out = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  if (magnitude > (negative ? 2147483648u : 2147483647u)) return false;
  out = negative ? static_cast<std::int32_t>(0 - static_cast<std::int64_t>(magnitude))
                 : static_cast<std::int32_t>(magnitude);
  return true;
}

}  // namespace platform::profile
