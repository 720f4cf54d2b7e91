#include "trayicons/model/exit_rule.h"

#include "trayicons/model/tray_icon_state.h"

ClosingQuestion HiddenIconExitQuestion(const TrayIconStateTable& table) {
    const TrayIconState* hidden = table.ExitQuestionRecord();
    if (!hidden) return ClosingQuestion();
    // One question, about the first such icon, however many there are.
    return ClosingQuestion{ClosingQuestion::Kind::HiddenIcon, hidden->path};
}

ClosingQuestion FailedSaveExitQuestion(const std::string& path) {
    return ClosingQuestion{ClosingQuestion::Kind::FailedSave, path};
}
