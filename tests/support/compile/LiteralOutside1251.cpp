// Compiled by CTest only: with EVALON_BAD_LITERAL defined the _w literal holds
// a character that Windows-1251 lacks and must not compile; without it the
// same file must compile, which shows the failure comes from the literal.
#include "support/Text1251.h"

#ifdef EVALON_BAD_LITERAL
const char* const kText = "日"_w;
#else
const char* const kText = "Ёж"_w;
#endif
