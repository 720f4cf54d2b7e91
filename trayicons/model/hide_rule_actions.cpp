// Making and taking away a hide rule: what it does at once to the records.
#include "trayicons/model/tray_icon_state.h"

// Changes only the records and returns the shell calls for the caller to make. A bad index, an
// empty path or a program already covered changes nothing.
std::vector<IconCall> TrayIconStateTable::AddHideRule(size_t i) {
    std::vector<IconCall> calls;
    if (i >= states.size() || !hideRules_.Add(states[i].path)) return calls;
    const size_t rule = hideRules_.RuleFor(states[i].path);
    for (size_t r = 0; r < states.size(); ++r) {
        TrayIconState& state = states[r];
        // Records hidden already stay the user's: the rule never shows them.
        if (state.bShow == 0 || hideRules_.RuleFor(state.path) != rule) continue;
        // With no live owner there is no call to make, but the record is still marked hidden and
        // noted under the rule.
        if (runStates_[r].ownerAlive) calls.push_back(IconCallFor(r, IconCall::Hide));
        state.bShow = 0;
        ++runStates_[r].revision;
        hideRules_.NoteHidden(rule, state.path, state.uID);
        unsavedChange_ = true;
    }
    return calls;
}

std::vector<IconCall> TrayIconStateTable::RemoveHideRule(size_t r) {
    std::vector<IconCall> calls;
    if (r >= hideRules_.Count()) return calls;
    const HideRule removed = hideRules_.Remove(r);
    // Removal waits until both loops end, so that the indices shared by states, runStates_ and
    // forget stay valid.
    std::vector<bool> forget(states.size(), false);
    for (const RuleHiddenIcon& icon : removed.hid) {
        for (size_t i = 0; i < states.size(); ++i) {
            TrayIconState& state = states[i];
            if (state.bShow != 0 || state.uID != icon.uID || state.path != icon.path) continue;
            if (runStates_[i].ownerAlive) {
                state.bShow = 1;
                ++runStates_[i].revision;
                calls.push_back(IconCallFor(i, IconCall::Show));
            } else {
                // No living owner to show the icon through, so the record is dropped instead of
                // staying hidden without its rule.
                forget[i] = true;
            }
            unsavedChange_ = true;
        }
    }
    RemoveMarked(forget);
    return calls;
}
