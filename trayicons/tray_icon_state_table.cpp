// Matching, appending and removing records: the table operations that need no
// platform service beyond multibyte lower-casing.
#include "trayicons/tray_icon_state.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/text_services.h"

TrayIconStateTable::TrayIconStateTable() : stateFilePath_(StateFileName) { Empty(); }

TrayIconStateTable::~TrayIconStateTable() = default;

// Binary search, so `states` must stay in ascending id order; Append and the order-keeping
// removals preserve that. An unknown id gives states.size(): with ids 1, 2, 5, a search for 3
// stops at 5, differs, and returns 3.
size_t TrayIconStateTable::IndexOfId(uint32_t id) const {
    const auto found = std::lower_bound(states.begin(), states.end(), id,
                                        [](const TrayIconState& state, uint32_t key) { return state.id < key; });
    return found != states.end() && found->id == id ? size_t(found - states.begin()) : states.size();
}

// A match keeps its id and bShow, so a hidden record stays hidden.
bool TrayIconStateTable::UpdateMatching(const TrayIconState& candidate) {
    for (TrayIconState& state : states) {
        if (state.path == candidate.path && state.hWnd == candidate.hWnd &&
            state.uID == candidate.uID && state.uCallbackMessage == candidate.uCallbackMessage) {
            state.tips = candidate.tips;
            state.wideTips = candidate.wideTips;
            state.hIcon = candidate.hIcon;
            // Counts up on every match, even when the values taken equal the old ones.
            ++state.revision;
            return true;
        }
    }
    return false;
}

size_t TrayIconStateTable::Append(const TrayIconState& state) {
    states.push_back(state);
    // Overwrites the id in the stored copy only; the caller's record keeps its own.
    states.back().id = nextId_++;
    unsavedChange_ = true;
    return states.size() - 1;
}

// `i` must be below Count(). Later records drop one index but keep their ids.
void TrayIconStateTable::Remove(size_t i) {
    states.erase(states.begin() + i);
    unsavedChange_ = true;
}

void TrayIconStateTable::Empty() {
    // Must run before the swap, which leaves nothing to test; emptying an empty table raises no
    // change.
    unsavedChange_ = unsavedChange_ || !states.empty();
    std::vector<TrayIconState>().swap(states);
}

bool TrayIconStateTable::TakeUnsavedChange() {
    const bool changed = unsavedChange_;
    unsavedChange_ = false;
    return changed;
}

// With `processPaths` empty, every shown record goes and the hidden ones stay.
void TrayIconStateTable::RemoveStale() {
    std::unordered_set<std::string> running;
    running.reserve(processPaths.size());
    for (const std::string& path : processPaths) running.insert(textsvc::LowerCaseAnsi(path));

    // Many records share a path: lower-case each path once.
    std::unordered_map<std::string, bool> runs;
    auto stale = [&](const TrayIconState& state) {
        if (state.bShow == 0) return false;   // remembered while its program is away
        // Keyed by the path as spelled, so two spellings differing in case are looked up
        // separately.
        auto known = runs.find(state.path);
        if (known == runs.end())
            known = runs.emplace(state.path, running.count(textsvc::LowerCaseAnsi(state.path)) != 0).first;
        return !known->second;
    };
    // One pass that keeps the order of the records that stay.
    const size_t before = states.size();
    states.erase(std::remove_if(states.begin(), states.end(), stale), states.end());
    if (states.size() != before) unsavedChange_ = true;
}
