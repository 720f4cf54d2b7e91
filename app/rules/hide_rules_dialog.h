// The dialog of the hide rules, from the system menu: each rule's program,
// whether it runs now and how many icons it keeps hidden; a rule removed
// there gives back what it hid.
#pragma once

#include <windows.h>

#include "trayicons/model/icon_manager.h"

// Runs the dialog over `owner` until the user closes it. The manager's looks
// go on meanwhile.
void ShowHideRulesDialog(HWND owner, IconManager& manager);
