// This program's value in the per-user Run key, whose values the system
// starts when the user logs on. Only this user's key: no administrator
// rights, no other user affected.
#pragma once

#include <string>

// Under HKEY_CURRENT_USER.
constexpr const char* RunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The text of the value named RunValueName; false when there is none or it
// holds no text.
bool ReadRunValue(std::string& text);
// Writes the value as text; 0 when done, else the system's error number.
unsigned WriteRunValue(const std::string& text);
// Removes the value; 0 when it is gone (or was never there), else the
// system's error number.
unsigned DeleteRunValue();
