// Encoding: text of recording files to and from Windows-1251.
//
// Nothing in a COMTRADE file declares its encoding; the files met in practice
// are UTF-8, Windows-1251, Latin-1 and GBK. GuessEncoding decides once per
// file, over all its text bytes:
//   1. only ASCII bytes, or valid UTF-8 (a BOM is skipped): UTF-8;
//   2. otherwise every run of bytes >= 0x80 that touches an ASCII letter is
//      taken as Latin-1 accents inside Latin words; when most runs do: Latin-1;
//   3. otherwise, when every run parses as GBK double-byte characters and many
//      of its bytes fall in 0x80..0xBF, where 1251 has few letters but GBK
//      leads and trails abound: GBK;
//   4. otherwise Windows-1251.
// Decoding never fails: a character that 1251 cannot hold becomes an
// accent-free Latin letter where it is one with a diacritic (ç -> c, Ö -> O),
// else the replacement character the caller gives ('?' for texts, '_' for
// short names); the count of replaced characters is reported.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace recordings {

enum class Encoding { kUtf8, kWindows1251, kLatin1, kGbk };

Encoding GuessEncoding(std::string_view bytes);
const char* EncodingName(Encoding encoding);

// Text of the file in `encoding` to 1251. `replaced` (optional) receives the
// number of characters that had to be replaced.
std::string DecodeTo1251(std::string_view bytes, Encoding encoding, char replacement = '?',
                         std::size_t* replaced = nullptr);

// 1251 text to UTF-8, for files that are UTF-8 by format.
std::string Utf8From1251(std::string_view text);

// UTF-8 text to 1251 (a malformed sequence counts as one replaced character).
std::string Utf8To1251(std::string_view utf8, char replacement = '?',
                       std::size_t* replaced = nullptr);

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);
// Offset of the first byte that is no well-formed UTF-8; npos when valid.
std::size_t FirstInvalidUtf8(std::string_view bytes);

}  // namespace recordings
