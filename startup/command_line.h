// The program's command line: the switches it takes and what they hold.
// Portable: the text is UTF-8 or the ANSI code page, and only ASCII spaces,
// tabs and quotes split it, bytes that neither encoding uses inside a
// character of more than one byte.
//
//   /tray                 start without a window, with the own icon only
//   /statedir "<folder>"  keep the state file in <folder> instead of the
//                         working directory
//   /list                 print the running copy's rows
//   /hide <program>       hide every listed icon of <program> (a full path or
//   /show <program>       a file name), or show them again
//   /?                    print the switches
//
// A command (/list, /hide, /show, /?) is one request to the running copy, or
// help: it takes /statedir (for a copy it has to start) but no /tray and no
// second command.
//
// Switch names are matched without regard to letter case. A quote starts or
// ends a quoted stretch and is dropped; backslashes are kept as they are (a
// Windows path holds no quote, so `"C:\"` is the folder C:\).
#pragma once

#include <string>

// What a script asks instead of starting the window.
enum class ScriptCommand { None, List, Hide, Show, Help };

struct StartOptions {
    bool tray = false;
    std::string stateFolder;   // as given; empty: the working directory
    ScriptCommand command = ScriptCommand::None;
    std::string program;       // /hide and /show: the program as given
};

enum class CommandLineProblem {
    None,
    UnknownSwitch,    // a word that is no switch of ours: `culprit`
    MissingFolder,    // `/statedir` with no folder after it (end, "", or a switch)
    RepeatedFolder,   // `/statedir` given twice: which folder was meant?
    MissingProgram,   // `/hide` or `/show` with no program after it
    CommandConflict,  // a command beside /tray or another command: `culprit` is the later one
};

struct ParsedCommandLine {
    CommandLineProblem problem = CommandLineProblem::None;
    std::string culprit;   // the word the problem is about, as written
    StartOptions options;  // meaningful only without a problem
};

// Reads the switches after the program's name, which ends where the system
// ends it for `executable` (startup/program_name.h: an unquoted path with
// spaces that names this executable is one name). Both are UTF-8 or both
// ANSI; letter case is folded for ASCII letters only, which neither encoding
// uses inside a character of more than one byte. A repeated `/tray` is
// harmless and taken; a repeated `/statedir` is a problem.
ParsedCommandLine ParseCommandLine(const std::string& commandLine, const std::string& executable);

constexpr const char* TraySwitch = "/tray";
constexpr const char* StateDirSwitch = "/statedir";
constexpr const char* ListSwitch = "/list";
constexpr const char* HideSwitch = "/hide";
constexpr const char* ShowSwitch = "/show";
constexpr const char* HelpSwitch = "/?";
