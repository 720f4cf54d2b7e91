// What closing the main window asks before it ends, in the order it asks:
// first about an icon still hidden, then, when the save at exit failed,
// whether to leave anyway. The window shows the texts; the rule is here.
#pragma once

#include <string>

class TrayIconStateTable;

// The question about the first hidden icon that could still be shown (its
// owner window lives); "" when there is none: icons of programs that are not
// running stay remembered in the file, and there is nothing to show them by.
std::string HiddenIconExitQuestion(const TrayIconStateTable& table);

// The question when the state file at `path` could not be written at exit:
// the next start reads the file as last saved, so icons shown since are
// hidden again and icons hidden since are forgotten.
std::string FailedSaveExitQuestion(const std::string& path);
