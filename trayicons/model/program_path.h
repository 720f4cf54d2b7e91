// Whether a record's path can tell its program from every other. A path is
// kept in the ANSI code page; a folder or file name that the code page cannot
// hold comes out with "?" in its place, and "?" is in no file name, so two
// programs in different such folders would read alike ("C:\\?\\App.exe").
#pragma once

#include <string>

// False when `path` holds "?" beyond a leading "\\\\?\\": it names no file,
// and must never match one program's record to another program.
bool PathNamesOneProgram(const std::string& path);
