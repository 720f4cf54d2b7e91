// The value that makes the system start this program at log-on, in the
// per-user Run key, and the rule that says whether a value found there starts
// this executable. Portable: paths are text in the ANSI code page.
#pragma once

#include <string>

// The value's name in the Run key.
constexpr const char* RunValueName = "TestQuillmere";

// `"<executable>" /tray /statedir "<stateFolder>"`: the executable quoted, so
// that a path with spaces names one program; a start at log-on then uses the
// state file of the run that wrote it.
std::string FormatRunValue(const std::string& executable, const std::string& stateFolder);

// True when `value` starts `executable`: its program's name, read as the
// system reads it (startup/program_name.h), quoted or not, is that path in
// any letter case (file names on Windows ignore case), with or without its
// ".exe". A value naming another copy, an old path, or nothing readable is
// false.
bool RunValueStartsExecutable(const std::string& value, const std::string& executable);
