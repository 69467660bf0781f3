// Cutting Windows-1251 text into words and delimiters.
//
// The expression lexer and the dialog's name cleaning share these routines
// and character sets. A word is a run of characters that are not Delimiters
// (digits and Letters only); every delimiter stands alone. Positions are
// 1-based, as everywhere in the module's text routines. Nothing here fails:
// out-of-range positions give "nothing read", and texts are only read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/CharSet.h"

namespace support {

// Control characters, the blank and the ASCII punctuation except '@' and '_'
// (64 codes); the point, plus and minus are delimiters too.
inline const CharSet Delimiters{{0, 47}, {58, 63}, {91, 94}, {96, 96}, {123, 127}};
// Tab, line feed, carriage return, blank.
inline const CharSet Blanks{{9, 10}, {13, 13}, {32, 32}};
// '@', Latin letters of both cases, '_' and every code from 128 up (182 codes).
inline const CharSet Letters{{64, 90}, {95, 95}, {97, 122}, {128, 255}};
// What a number may start with: plus, minus, point, digits.
inline const CharSet NumberStarts{{43, 43}, {45, 46}, {48, 57}};
// What may continue a number: backspace, plus, minus, point, digits, 'E', 'e'.
inline const CharSet NumberChars{{8, 8}, {43, 43}, {45, 46}, {48, 57}, {69, 69}, {101, 101}};

// Reads the piece of text that starts at pos: a word (returns true) or one
// delimiter character (returns false), and moves pos past it. With
// reduceBlanks a run of Blanks is read as its last blank alone. When text is
// empty or pos lies outside 1..size, returns false and touches neither word
// nor pos.
bool ScanWord(std::string_view text, std::string& word, std::int32_t& pos, bool reduceBlanks);

// Whether a word reads as a name rather than as the start of a number: any
// letter other than E makes it a name, and so do two E's; all digits is a
// number; one E among digits is a name only when the word does not start with
// a digit ('E', 'E12', 'PI', '2A', '1EE' are names; '25', '1E', '1E5' are not).
// An empty word, or one holding a delimiter, is not a name.
bool IsName(std::string_view word);

// Whether text holds a point, 'E' or 'e': the marks of a real number.
bool HasRealMark(std::string_view text);

// The 1-based index of the first c in text, or 0.
std::int32_t CharPos(char c, std::string_view text);

}  // namespace support
