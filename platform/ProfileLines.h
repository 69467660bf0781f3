// The line model of a profile (INI) file (internal to platform/; ProfileFile
// keeps it in step with the disk and documents the format's rules).
//
// Every line read keeps its raw text, so that comments, garbage and layout
// survive every rewrite; lines set are rendered anew. Names compare ignoring
// case by the 1251 tables; the first section and the first key of a name
// count. A value with blanks at either end, or one wrapped in double quotes,
// is rendered in double quotes, which parsing strips.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

enum class LineKind { Other, Section, Key };

// One line of the file. Lines read keep their raw text, so that comments,
// garbage and layout survive every rewrite; lines we set are rendered anew.
struct Line {
  LineKind kind = LineKind::Other;
  std::string raw;
  std::string name;   // section or key name
  std::string value;  // the key's value, quotes stripped
};

using Lines = std::vector<Line>;

// The lines of a file's contents; lines end with CR LF, LF or a lone CR.
Lines Parse(std::string_view content);
// The contents of lines, each ended by CR LF.
std::string Serialize(const Lines& lines);

bool HasSection(const Lines& lines, std::string_view section);
// The first key of that name in the first section of that name, or null.
const Line* FindKey(const Lines& lines, std::string_view section, std::string_view key);
// Sets key in section (both added when missing, at the section's end and the
// file's); false when it holds that value already.
bool SetKey(Lines& lines, const std::string& section, const std::string& key,
            const std::string& value);
// Throws std::invalid_argument with a Russian message for what a line cannot
// hold: an empty name or one with blanks at either end, a line break in a
// name or value, "=" in a key or a key starting with "[" or ";", "]" in a
// section name.
void CheckStorable(const std::string& section, const std::string& key, const std::string& value);

// A value as a 32-bit integer: optional sign, then decimal digits or
// hexadecimal ones after "$" or "0x"; false for anything else.
bool ParseInteger(std::string_view s, std::int32_t& out);

}  // namespace platform::profile
