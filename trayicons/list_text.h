// What a list cell shows of a record's text. The record keeps its text as the
// owner gave it; only the cell is made to read as one line.
#pragma once

#include <string>

// Line breaks (CR LF, CR, LF) and tabs read as one space each; other control
// characters (below 0x20, and DEL) are left out. Double-byte characters of the
// ANSI code page pass whole.
std::string OneLineText(const std::string& text);
// The same for UTF-16 text.
std::u16string OneLineText(const std::u16string& text);
