// What closing the main window asks before it ends, in the order it asks:
// first about an icon still hidden, then, when the save at exit failed,
// whether to leave anyway. The rule is here; the window says it in the
// chosen language.
#pragma once

#include <string>

class TrayIconStateTable;

struct ClosingQuestion {
    enum class Kind {
        None,         // nothing to ask
        HiddenIcon,   // an icon of `path`'s program is hidden and could still be shown
        FailedSave,   // the state file at `path` could not be written
    };
    Kind kind = Kind::None;
    std::string path;
    explicit operator bool() const { return kind != Kind::None; }
};

// The question about the first hidden icon that could still be shown (its
// owner window lives); none when there is no such icon: icons of programs
// that are not running stay remembered in the file, and there is nothing to
// show them by.
ClosingQuestion HiddenIconExitQuestion(const TrayIconStateTable& table);

// The question when the state file at `path` could not be written at exit:
// the next start reads the file as last saved, so icons shown since are
// hidden again and icons hidden since are forgotten.
ClosingQuestion FailedSaveExitQuestion(const std::string& path);
