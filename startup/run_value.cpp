#include "startup/run_value.h"

#include "platform/text_services.h"
#include "startup/command_line.h"
#include "startup/program_name.h"

std::string FormatRunValue(const std::string& executable, const std::string& stateFolder) {
    return "\"" + executable + "\" " + TraySwitch + " " + StateDirSwitch + " \"" + stateFolder + "\"";
}

bool RunValueStartsExecutable(const std::string& value, const std::string& executable) {
    // The same reading of the program's name as the started program makes of
    // its own command line, so a checked mark never starts a program that
    // refuses its arguments.
    return FindProgramName(value, executable, [](const std::string& a, const std::string& b) {
               // Lower-casing keeps each character's length.
               return textsvc::LowerCaseAnsi(a) == textsvc::LowerCaseAnsi(b);
           }).namesExecutable;
}
