// The state file's bytes as text of the ANSI code page: read once another
// program's hold on the file is over, and judged for whether the text is what
// the bytes meant.
#pragma once

#include <string>

#include "trayicons/model/state_file_results.h"

struct StateFileText {
    StateFileLoad::Outcome outcome = StateFileLoad::Outcome::Missing;
    // Unreadable: why. Read: what makes the text doubtful (Repaired for NUL
    // bytes dropped, ConversionLoss, EncodingDoubt), or None.
    StateFileLoad::Cause cause = StateFileLoad::Cause::None;
    std::string reason;       // the system's text for a failure
    bool holdsData = false;   // the file was not empty
    std::string text;         // Read: the file's text
};

StateFileText ReadStateFileText(const char* path, const LockedFileWait& wait);
