// What the line above the list says about the state file at `path`: a file
// kept aside at start, one another program holds, a save that failed or that
// went beside a held file. In the chosen language.
#pragma once

#include <string>

#include "trayicons/model/state_file_results.h"

// "" when the load needs no word: the file was missing or read cleanly.
std::wstring LoadNotice(const StateFileLoad& load, const std::string& path);
// "" when the save wrote the file and kept nothing aside.
std::wstring SaveNotice(const StateFileSave& save, const std::string& path);
