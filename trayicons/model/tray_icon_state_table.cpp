// Appending and removing records: the table operations that need no
// platform service beyond multibyte lower-casing.
#include "trayicons/model/tray_icon_state.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <unordered_set>

#include "platform/text_services.h"

// Keeps two parallel vectors, the saved records and what this run knows of their rows, equal in
// length and order while records come and go. Ids rise along the order, which lookup by id relies
// on. Changes to the set of records raise one flag that TakeUnsavedChange reads and clears.
TrayIconStateTable::TrayIconStateTable() : stateFilePath_(StateFileName) { Empty(); }

TrayIconStateTable::~TrayIconStateTable() = default;

size_t TrayIconStateTable::IndexOfId(uint32_t id) const {
    // With ids 2, 5, 9, a search for 6 stops at 9, which differs, so the result is 3, the count.
    const auto found = std::lower_bound(runStates_.begin(), runStates_.end(), id,
                                        [](const TrayIconRunState& run, uint32_t key) { return run.id < key; });
    return found != runStates_.end() && found->id == id ? size_t(found - runStates_.begin()) : runStates_.size();
}

size_t TrayIconStateTable::Append(const TrayIconState& state, const TrayIconRunState& run) {
    states.push_back(state);
    runStates_.push_back(run);
    // Overwrites any id that came with `run`; a row copied from another table would otherwise
    // break the rising order.
    runStates_.back().id = nextId_++;
    unsavedChange_ = true;
    assert(runStates_.size() == states.size());
    return states.size() - 1;
}

void TrayIconStateTable::Remove(size_t i) {
    // A forgotten record is no longer one a rule could give back.
    if (states[i].bShow == 0) hideRules_.NoteMoved(RuleHiddenIcon{states[i].path, states[i].uID}, RuleHiddenIcon());
    states.erase(states.begin() + std::ptrdiff_t(i));
    runStates_.erase(runStates_.begin() + std::ptrdiff_t(i));
    unsavedChange_ = true;
    assert(runStates_.size() == states.size());
}

void TrayIconStateTable::Empty() {
    // Emptying an empty table, as the constructor does, is no change; one already pending stays.
    unsavedChange_ = unsavedChange_ || !states.empty();
    std::vector<TrayIconState>().swap(states);
    std::vector<TrayIconRunState>().swap(runStates_);
}

bool TrayIconStateTable::RemoveMarked(const std::vector<bool>& marked) {
    assert(marked.size() == states.size() && runStates_.size() == states.size());
    size_t kept = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        if (marked[i]) continue;
        // Avoids moving a record onto itself. With only index 1 of four marked, 2 and 3 move to 1
        // and 2, and the last slot is cut.
        if (kept != i) {
            states[kept] = std::move(states[i]);
            runStates_[kept] = std::move(runStates_[i]);
        }
        ++kept;
    }
    if (kept == states.size()) return false;
    states.erase(states.begin() + std::ptrdiff_t(kept), states.end());
    runStates_.erase(runStates_.begin() + std::ptrdiff_t(kept), runStates_.end());
    unsavedChange_ = true;
    return true;
}

void TrayIconStateTable::SetImage(size_t i, uint32_t image) {
    runStates_[i].image = image;
    // The image is not saved, so only the row's revision grows.
    ++runStates_[i].revision;
}

bool TrayIconStateTable::TakeUnsavedChange() {
    const bool changed = unsavedChange_;
    unsavedChange_ = false;
    return changed;
}
