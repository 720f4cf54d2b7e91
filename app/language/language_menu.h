// The system menu's "Language / 语言" submenu: the system's choice, then each
// language the program has texts in, by its own name; the one in force is
// radio-checked.
#pragma once

#include <windows.h>

void AddLanguageMenu(HMENU systemMenu);
// Runs a command of the submenu: keeps the choice and makes it the texts'
// language. True when the language the texts are in changed.
bool TakeLanguageCommand(UINT command);
// True when `command` is one of the submenu's.
bool IsLanguageCommand(UINT command);
