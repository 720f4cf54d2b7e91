// The hide rules' texts, from the string table (UTF-16), and what the line
// above the list says of the rules file.
#pragma once

#include <windows.h>

#include <string>

#include "trayicons/model/hide_rules_file.h"

// The string table's text `id` in the user's language; "" when there is none.
std::wstring ResourceText(UINT id);
// `pattern` with "%1" and "%2" replaced.
std::wstring FillIn(std::wstring pattern, const std::wstring& first, const std::wstring& second = std::wstring());
// Text of the ANSI code page, as the records keep it, widened.
std::wstring WidenAnsi(const std::string& text);

// "" when the rules file was missing or read cleanly.
std::wstring RulesLoadNotice(const HideRulesLoad& load, const std::string& path);
// "" when the write succeeded.
std::wstring RulesSaveNotice(const StateFileSave& save, const std::string& path);
