// What this run was started with, made once before anything else: whether it
// starts without a window, and the one state file that every load and save of
// the run uses, whatever the working directory is later.
#pragma once

#include "startup/command_line.h"

#include <string>

struct StartSettings {
    bool tray = false;          // /tray: no window until the own icon or a second start brings it
    std::string executable;     // this program's full path (ANSI; empty when it has no ANSI name)
    std::string stateFolder;    // absolute: /statedir's folder, else an installed copy's per-user
                                // folder (app/start/installed_copy.h), else the working directory
    std::string stateFile;      // absolute: the state file in stateFolder
    // An installed copy's state folder is per user; a state file in the
    // working directory, left by a copy run from there, is merged into it
    // once. Absolute; empty when there is none to look for.
    std::string earlierStateFile;
    bool folderGiven = false;   // /statedir was given
    ScriptCommand command = ScriptCommand::None;   // /list, /hide, /show, /?: asked instead of a window
    std::string program;        // /hide, /show: the program as given (UTF-8)
};

// Reads this process's command line. False, with the message for the user in
// `problem`, when a switch is unknown or a folder is missing or unusable: the
// program must then not start.
bool ReadStartSettings(StartSettings& settings, std::wstring& problem);
