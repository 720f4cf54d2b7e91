// A state file that another program held at start, read once it was free:
// its records join the run's as a start-up load would have given them to the
// looks, and what the user did in the meantime stays as the user left it.
#include "trayicons/model/tray_icon_state.h"

#include <algorithm>
#include <unordered_set>

namespace {

bool SameIcon(const TrayIconState& a, const TrayIconState& b) {
    return a.hWnd == b.hWnd && a.uID == b.uID && a.uCallbackMessage == b.uCallbackMessage && a.path == b.path;
}

}  // namespace

void TrayIconStateTable::MergeReadRecords(TrayIconStateTable& read, uint32_t busyId,
                                          const std::vector<TrayIconState>& forgotten) {
    const bool runHadRecords = !states.empty();
    keepBeforeSave_ = read.keepBeforeSave_;
    // The windows this run saw alive: a file's record naming one of them is
    // no record of a program that has restarted since.
    std::unordered_set<uint32_t> liveWindows;
    for (size_t i = 0; i < states.size(); ++i)
        if (runStates_[i].ownerAlive) liveWindows.insert(states[i].hWnd);
    const size_t runCount = states.size();
    std::vector<bool> matched(runCount, false);

    for (size_t f = 0; f < read.Count(); ++f) {
        const TrayIconState& saved = read.states[f];
        if (std::any_of(forgotten.begin(), forgotten.end(),
                        [&](const TrayIconState& gone) { return SameIcon(gone, saved); }))
            continue;
        size_t same = runCount;
        for (size_t i = 0; i < runCount && same == runCount; ++i)
            if (!matched[i] && SameIcon(states[i], saved)) same = i;
        // A restarted program's icon takes over its hidden record, as at a look.
        if (same == runCount && saved.bShow == 0 && liveWindows.count(saved.hWnd) == 0) {
            for (size_t i = 0; i < runCount && same == runCount; ++i) {
                if (!matched[i] && states[i].bShow != 0 && states[i].uID == saved.uID && states[i].path == saved.path &&
                    states[i].hWnd != saved.hWnd)
                    same = i;
            }
        }
        if (same == runCount) {
            Append(saved, read.runStates_[f]);
            continue;
        }
        matched[same] = true;
        TrayIconRunState& run = runStates_[same];
        if (run.changedByUser || run.id == busyId || states[same].bShow == saved.bShow) continue;
        // The next look hides its icon again, as it hides any hidden record's.
        states[same].bShow = saved.bShow;
        ++run.revision;
    }
    // Read into an empty table, the records are what the file holds; else
    // the file lacks what this run added.
    unsavedChange_ = runHadRecords;
}

void TrayIconStateTable::AddEarlierRecords(const TrayIconStateTable& earlier) {
    const size_t ownCount = states.size();
    for (size_t e = 0; e < earlier.Count(); ++e) {
        bool held = false;
        for (size_t i = 0; i < ownCount && !held; ++i) held = SameIcon(states[i], earlier.states[e]);
        if (!held) Append(earlier.states[e], earlier.runStates_[e]);
    }
}
