// The records a text of the state file holds.
#pragma once

#include <string>

#include "trayicons/model/tray_icon_state.h"

// Appends the records of "TrayIconStates" in `text` (the ANSI code page) to
// `table`, in file order. A text that holds data but no such element makes
// `load` unreadable (NoRecordList); one whose markup had to be repaired gives
// cause Repaired unless `load` has a cause already.
void ReadRecordList(const std::string& text, bool holdsData, StateFileLoad& load, TrayIconStateTable& table);
