// What a list cell shows of a record's text. The record keeps its text as the
// owner gave it; only the cell is made to read as one line.
#pragma once

#include <functional>
#include <string>

// Line breaks (CR LF, CR, LF) and tabs read as one space each; other control
// characters (below 0x20, and DEL) are left out. Double-byte characters of the
// ANSI code page pass whole.
std::string OneLineText(const std::string& text);
// The same for UTF-16 text.
std::u16string OneLineText(const std::u16string& text);

// A path for a cell `room` wide, as `width` measures text: the whole path
// when it fits, else as Explorer shows it: the start of the path and the file
// name with "..." for the folders between, so the program's name is the last
// thing to go ("C:\\Program Files\\...\\App03.exe"). When not even "...\\"
// and the file name fit, that is what it gives; the cell cuts the rest.
// Cuts fall between whole characters of the ANSI code page.
std::string ElidePathMiddle(const std::string& path, int room, const std::function<int(const std::string&)>& width);
