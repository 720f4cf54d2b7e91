#include "trayicons/model/program_path.h"

#include "platform/ansi_text.h"

bool PathNamesOneProgram(const std::string& path) {
    // "\\?\" and "\\?\UNC\" begin a long path; their "?" is no lost character.
    const size_t start = path.rfind("\\\\?\\", 0) == 0 ? 4 : 0;
    return !ContainsAnsiText(path.substr(start), "?");
}
