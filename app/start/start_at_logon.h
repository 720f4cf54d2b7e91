// The system menu's "Start when I sign in to Windows" item: checked while the per-user Run key
// holds a value that starts this executable. Choosing it writes this run's
// start there (its /statedir, so that a start at log-on uses the same state
// file), or removes the value. The mark is read from the key each time the
// menu opens, so it keeps the truth whatever wrote the key.
#pragma once

#include "app/start/start_settings.h"

#include <windows.h>

void AddStartAtLogonItem(HMENU systemMenu);
void ShowStartAtLogonCheck(HMENU systemMenu, const StartSettings& settings);
// Registers or unregisters; a failure is said in a message box owned by the
// main window.
void ToggleStartAtLogon(HMENU systemMenu, const StartSettings& settings);
