// String routines over Windows-1251 text.
//
// All texts are single-byte 1251 strings; casing is the one of
// support/Text1251.h (the Russian locale over the whole code page). The
// routines take their input by value or view and return new texts, except
// those that edit a text in place by reference. Nothing here fails or throws
// beyond std::bad_alloc.
#pragma once

#include <string>
#include <string_view>

#include "support/CharSet.h"

namespace support {

// The whole text lower-cased, then its first character upper-cased
// ("вОЛЬТ" -> "Вольт"); an empty text stays empty.
std::string Capitalize(std::string_view text);

// Whether text equals one of the lines of list (lines end with CR, LF or
// CR LF). False for an empty text. Unless caseSensitive, case is ignored.
bool IsLineOf(std::string_view text, std::string_view list, bool caseSensitive);

// Replaces old by new until old no longer occurs, the search starting again
// at the first occurrence each time: "***" with "**" -> "*" gives "*".
// Nothing happens when old is empty or equal to new. When new contains old,
// repeating would never end; then every occurrence in the original text is
// replaced once, from left to right.
void ReplaceAll(std::string& text, std::string_view old, std::string_view new_);

// Deletes the first occurrence of sub, if any (nothing for an empty sub).
void DeleteFirst(std::string& text, std::string_view sub);

// Removes every character of set from text, wherever it stands.
void DeleteChars(std::string& text, const CharSet& set);

// Without the leading and/or trailing codes 0..32 (blanks and control
// characters).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

}  // namespace support
