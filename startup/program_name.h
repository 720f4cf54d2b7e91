// Where a command line's program name ends, read as the system reads it to
// start a program. Portable: the caller says how two paths compare.
//
// Quoted, the name is what the quotes hold. Unquoted, the system tries each
// stretch up to a blank in turn (`C:\Program Files\A\A.exe /tray` starts
// `C:\Program Files\A\A.exe` when no `C:\Program.exe` exists), so the name
// is the shortest such stretch that names the given executable, with or
// without its ".exe"; when none does, it is the first word, as the system
// splits arguments for a program it did not start from that line.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct ProgramName {
    size_t argumentsAt = 0;     // where the arguments begin
    bool namesExecutable = false;
};

// `samePath(a, b)` is true when the two paths name the same file (letter case
// folded in the caller's encoding). An empty executable is never named.
ProgramName FindProgramName(const std::string& commandLine, const std::string& executable,
                            const std::function<bool(const std::string&, const std::string&)>& samePath);
