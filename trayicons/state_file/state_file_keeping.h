// Keeping the state file that a load found before anything replaces it: an
// unreadable one is moved aside, a not clean one copied aside.
#pragma once

#include <string>

#include "platform/keep_aside.h"
#include "trayicons/model/state_file_results.h"

// Keeps the state file as `how` asks ("Quillmere.xml.unreadable-..." or
// "Quillmere.xml.repaired-..."). A file that is gone needs no keeping: an
// empty path with error 0. A folder that cannot be reached is a failure.
filesys::KeptFile KeepStateFile(const std::string& path, StateFileKeeping how);
