// The hide rules' own file beside the state file ("QuillmereRules.xml"): each
// rule with its program's path and the records it hid, so that what a rule
// hid is known after a restart. Read through the XML engine as the state file
// is; written whole, then put in the old one's place. The model declares
// it; the code lives with the state file's, in trayicons/state_file/.
#pragma once

#include <string>
#include <vector>

#include "trayicons/model/hide_rules.h"
#include "trayicons/model/state_file_results.h"

extern const char* const HideRulesFileName;

// The rules file in the folder of the state file at `stateFilePath`.
std::string HideRulesPathBeside(const std::string& stateFilePath);

struct HideRulesLoad {
    // Missing, Read, Unreadable (kept aside: no rule of it hides anything),
    // or Held (read again later, never written over); cause, keptAside and
    // reason as a state file's load gives them.
    StateFileLoad result;
    std::vector<HideRule> rules;
    // An unreadable file that could not be kept aside: nothing may replace it.
    bool mustNotWrite = false;
};

// Reads the rules file, waiting for another program's hold as `wait` says.
// A file that is damaged in any way (cut short, bad markup, doubtful
// encoding, no "HideRules") gives no rule at all and is moved aside.
HideRulesLoad LoadHideRulesFile(const std::string& path, const LockedFileWait& wait);

// The file's text (UTF-8) for `rules`, byte for byte.
std::string FormatHideRulesFile(const std::vector<HideRule>& rules);

// Writes `text` in the place of the file at `path` once it is completely written.
StateFileSave WriteHideRulesFile(const std::string& path, const std::string& text);
