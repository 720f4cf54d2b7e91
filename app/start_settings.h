// What this run was started with, made once before anything else: whether it
// starts without a window, and the one state file that every load and save of
// the run uses, whatever the working directory is later.
#pragma once

#include <string>

struct StartSettings {
    bool tray = false;          // /tray: no window until the own icon or a second start brings it
    std::string executable;     // this program's full path (ANSI; empty when it has no ANSI name)
    std::string stateFolder;    // absolute: /statedir's folder, else the working directory
    std::string stateFile;      // absolute: the state file in stateFolder
};

// Reads this process's command line. False, with the message for the user in
// `problem`, when a switch is unknown or a folder is missing or unusable: the
// program must then not start.
bool ReadStartSettings(StartSettings& settings, std::wstring& problem);
