/*
 * Finds where a command line's program name ends and whether that name is the given executable. A
 * quoted name is taken whole; an unquoted one is tried at the end of each word, shortest first,
 * with the first word as the fallback. Both go through one comparison, which leaves equality to
 * the caller's samePath.
 */
#include "startup/program_name.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The system adds ".exe" to a name without an extension.
bool Names(const std::string& name, const std::string& executable,
           const std::function<bool(const std::string&, const std::string&)>& samePath) {
    if (name.empty() || executable.empty()) return false;
    if (samePath(name, executable)) return true;
    const std::string exe = ".exe";
    // The size test keeps substr from starting before the text and leaves a stem that is not
    // empty.
    return executable.size() > exe.size() && samePath(executable.substr(executable.size() - exe.size()), exe) &&
           samePath(name, executable.substr(0, executable.size() - exe.size()));
}

}  // namespace

ProgramName FindProgramName(const std::string& commandLine, const std::string& executable,
                            const std::function<bool(const std::string&, const std::string&)>& samePath) {
    size_t start = 0;
    while (start < commandLine.size() && IsBlank(commandLine[start])) ++start;
    if (start < commandLine.size() && commandLine[start] == '"') {
        const size_t end = commandLine.find('"', start + 1);
        if (end == std::string::npos) return {commandLine.size(), false};   // an unended quote names no program
        return {end + 1, Names(commandLine.substr(start + 1, end - start - 1), executable, samePath)};
    }
    size_t firstBlank = std::string::npos;
    // Runs one step past the last character, so a name that ends the line is tried too. For C:\A
    // B\x.exe, the stretch C:\A fails and the whole path then matches.
    for (size_t at = start; at <= commandLine.size(); ++at) {
        if (at < commandLine.size() && !IsBlank(commandLine[at])) continue;
        if (at > start && !IsBlank(commandLine[at - 1]) &&
            Names(commandLine.substr(start, at - start), executable, samePath))
            return {at, true};
        if (firstBlank == std::string::npos) firstBlank = at;
    }
    return {firstBlank == std::string::npos ? commandLine.size() : firstBlank, false};
}
