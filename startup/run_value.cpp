#include "startup/run_value.h"

#include "platform/text_services.h"
#include "startup/command_line.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string FormatRunValue(const std::string& executable, const std::string& stateFolder) {
    return "\"" + executable + "\" " + TraySwitch + " " + StateDirSwitch + " \"" + stateFolder + "\"";
}

bool RunValueStartsExecutable(const std::string& value, const std::string& executable) {
    if (executable.empty()) return false;
    size_t start = 0;
    while (start < value.size() && IsBlank(value[start])) ++start;
    const std::string wanted = textsvc::LowerCaseAnsi(executable);
    if (start < value.size() && value[start] == '"') {
        const size_t end = value.find('"', start + 1);
        if (end == std::string::npos) return false;   // an unended quote names no program
        return textsvc::LowerCaseAnsi(value.substr(start + 1, end - start - 1)) == wanted;
    }
    // Unquoted, the system reads a path with spaces as far as it names a
    // file: the value starts this program when the path is followed by a
    // blank or the end. Lower-casing keeps each character's length, so the
    // bytes compared are the same characters.
    const std::string rest = textsvc::LowerCaseAnsi(value.substr(start));
    return rest.compare(0, wanted.size(), wanted) == 0 &&
           (rest.size() == wanted.size() || IsBlank(rest[wanted.size()]));
}
