// What the user's double-click and the exit question may do with a record.
#include "trayicons/model/tray_icon_state.h"

#include "platform/text_services.h"
#include "platform/ansi_text.h"
#include "trayicons/model/wide_tooltip.h"

ToggleAction TrayIconStateTable::DecideToggle(size_t index) const {
    const TrayIconState& state = states[index];
    const std::string lowered = textsvc::LowerCaseAnsi(state.path);
    // The shell's own icons and this program's are never touched.
    if (ContainsAnsiText(lowered, "explorer") || ContainsAnsiText(lowered, "testquillmere"))
        return ToggleAction::Refuse;
    // Shown by hand, the icon would be hidden again at the next look.
    if (hideRules_.Covers(state.path)) return ToggleAction::AskToRemoveRule;
    if (state.bShow != 0) return ToggleAction::Hide;
    // A hidden icon can only come back in the name of a window that exists.
    return runStates_[index].ownerAlive ? ToggleAction::Show : ToggleAction::AskToForget;
}

IconCall TrayIconStateTable::IconCallFor(size_t i, IconCall::Action action) const {
    IconCall call;
    call.action = action;
    call.icon = states[i];
    call.tooltip = WideTooltip(states[i], runStates_[i]);
    return call;
}

void TrayIconStateTable::CommitToggle(size_t index, bool accepted) {
    if (!accepted || index >= states.size()) return;
    TrayIconState& state = states[index];
    state.bShow = state.bShow == 0 ? 1 : 0;
    ++runStates_[index].revision;
    runStates_[index].changedByUser = true;
    unsavedChange_ = true;
}

const TrayIconState* TrayIconStateTable::ExitQuestionRecord() const {
    for (size_t i = 0; i < states.size(); ++i) {
        // What a rule hides is hidden for good, and asks nothing.
        if (states[i].bShow == 0 && runStates_[i].ownerAlive && !hideRules_.Covers(states[i].path))
            return &states[i];
    }
    return nullptr;
}
