// What a refresh does with a snapshot of the notification area. The promises
// behind every rule: an icon the user hid stays hidden, and each record tells
// the truth about its icon.
#include "trayicons/model/tray_icon_state.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/text_services.h"
#include "platform/ansi_text.h"
#include "trayicons/model/program_path.h"

namespace {

// Refreshes owners get after a shell restart to add their icons back before
// the manager adds back the ones they did not.
constexpr int RestartGraceRefreshes = 2;
// Looks in a row that must miss a shown icon before its record goes: a shell
// that empties its toolbar just before it restarts must not cost the records.
constexpr uint8_t GhostLooks = 2;

// The key the shell knows an icon by, with the callback message that the
// record must also match.
uint64_t ShellKey(uint32_t hWnd, uint32_t uID) { return (uint64_t(hWnd) << 32) | uID; }

bool IsOwnIcon(const std::string& lowerPath) { return ContainsAnsiText(lowerPath, "testquillmere"); }

// Lower-cases each distinct path once; many records share one.
class LowerPaths {
public:
    const std::string& Of(const std::string& path) {
        auto found = cache_.find(path);
        if (found == cache_.end()) found = cache_.emplace(path, textsvc::LowerCaseAnsi(path)).first;
        return found->second;
    }

private:
    std::unordered_map<std::string, std::string> cache_;
};

// What a hidden record's restarted program is known by: its path, lower-cased;
// for one with a lost character the path whole (a NUL first, so that it is
// never an ANSI path); empty when that is not known.
std::string ProgramKey(const std::string& path, const std::u16string& widePath, LowerPaths& lower) {
    if (PathNamesOneProgram(path)) return lower.Of(path);
    if (widePath.empty()) return std::string();
    std::string key(1, '\0');
    for (char16_t unit : widePath) {
        key.push_back(char(unit & 0xFF));
        key.push_back(char(unit >> 8));
    }
    return key;
}

// The owner window lives, and belongs to the record's executable: a window
// handle of a program that has exited can be given to another window.
bool OwnerLives(const TrayIconState& state, const WindowOwners& owners, LowerPaths& lower) {
    const auto owner = owners.find(state.hWnd);
    return owner != owners.end() && lower.Of(owner->second) == lower.Of(state.path);
}

// The record takes what the icon shows now; true when its row must change.
// A new icon handle needs a new image, which the adapter chooses, unless the
// reader made one.
bool TakeIcon(TrayIconState& state, TrayIconRunState& run, const NotificationAreaIcon& icon) {
    // Characters outside the ANSI code page change the wide form alone.
    const bool changed = state.tips != icon.tips || run.wideTips != icon.wideTips || state.hIcon != icon.hIcon ||
                         run.place != icon.place || (icon.image != 0 && run.image != icon.image) ||
                         run.widePath != icon.widePath;
    if (changed) ++run.revision;
    if (state.hIcon != icon.hIcon) run.image = 0;
    if (icon.image != 0) run.image = icon.image;
    state.tips = icon.tips;
    run.wideTips = icon.wideTips;
    run.widePath = icon.widePath;
    state.hIcon = icon.hIcon;
    run.place = icon.place;
    run.placeFixed = icon.placeFixed;
    return changed;
}

}  // namespace

void TrayIconStateTable::NoteShellRestarted() {
    restartRefreshesLeft_ = RestartGraceRefreshes;
    knownArea_ = 0;   // the next area seen is the new one, not another restart
}

void TrayIconStateTable::UpdateOwners(const WindowOwners& owners) {
    LowerPaths lower;
    for (size_t i = 0; i < states.size(); ++i) runStates_[i].ownerAlive = OwnerLives(states[i], owners, lower);
}

void TrayIconStateTable::UpdateOwnersOf(const std::vector<uint32_t>& asked, const WindowOwners& owners) {
    LowerPaths lower;
    const std::unordered_set<uint32_t> windows(asked.begin(), asked.end());
    for (size_t i = 0; i < states.size(); ++i) {
        if (windows.count(states[i].hWnd)) runStates_[i].ownerAlive = OwnerLives(states[i], owners, lower);
    }
}

std::vector<uint32_t> TrayIconStateTable::OwnerWindows() const {
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> windows;
    for (const TrayIconState& state : states) {
        if (seen.insert(state.hWnd).second) windows.push_back(state.hWnd);
    }
    return windows;
}

RefreshOutcome TrayIconStateTable::ApplySnapshot(const NotificationAreaSnapshot& snapshot) {
    RefreshOutcome outcome;
    outcome.state = snapshot.state;
    // Without a readable notification area nothing can be known about the
    // icons: every record stays as it is.
    // Without the process list no program can be taken for gone.
    if (snapshot.processesListed) SetRunningPaths(snapshot.runningPaths);
    if (snapshot.state != NotificationAreaState::Read) {
        UpdateOwners(snapshot.windowOwners);
        return outcome;
    }

    if (knownArea_ != 0 && snapshot.areaIdentity != knownArea_) {
        NoteShellRestarted();
        outcome.areaRecreated = true;
    }
    knownArea_ = snapshot.areaIdentity;

    LowerPaths lower;
    for (size_t i = 0; i < states.size(); ++i)
        runStates_[i].ownerAlive = OwnerLives(states[i], snapshot.windowOwners, lower);

    // The icons by the shell's key; an icon matches at most one record.
    const std::vector<NotificationAreaIcon>& icons = snapshot.icons;
    std::unordered_multimap<uint64_t, size_t> iconsByKey;
    std::vector<bool> iconTaken(icons.size(), false);
    for (size_t j = 0; j < icons.size(); ++j) {
        if (!icons[j].path.empty() && IsOwnIcon(lower.Of(icons[j].path))) {
            iconTaken[j] = true;   // this program's own icon is never listed
            continue;
        }
        iconsByKey.emplace(ShellKey(icons[j].hWnd, icons[j].uID), j);
    }

    // 1. Icons that are records already. An icon whose owner could not be
    // opened has no path: it still shows that its record's icon is there.
    std::vector<bool> present(states.size(), false);
    for (size_t i = 0; i < states.size(); ++i) {
        TrayIconState& state = states[i];
        auto range = iconsByKey.equal_range(ShellKey(state.hWnd, state.uID));
        for (auto it = range.first; it != range.second; ++it) {
            const NotificationAreaIcon& icon = icons[it->second];
            if (iconTaken[it->second] || icon.uCallbackMessage != state.uCallbackMessage) continue;
            if (!icon.path.empty() && icon.path != state.path) continue;
            // Two programs whose paths the code page cannot hold may read
            // alike: where both are known whole, they must agree.
            if (!runStates_[i].widePath.empty() && !icon.widePath.empty() && runStates_[i].widePath != icon.widePath)
                continue;
            iconTaken[it->second] = true;
            present[i] = true;
            if (!icon.path.empty() && TakeIcon(state, runStates_[i], icon)) outcome.rowsChanged = true;
            // Hidden stays hidden: an owner that added its icon again loses it
            // again. A shell that keeps hidden icons still holds it: only one it
            // shows is hidden again.
            if (state.bShow == 0 && !icon.likelyStillHidden) outcome.calls.push_back(IconCallFor(i, IconCall::Hide));
            // A rule hides every icon of its program as soon as it is seen.
            const size_t rule = hideRules_.RuleFor(state.path);
            if (state.bShow != 0 && rule < hideRules_.Count()) {
                state.bShow = 0;
                ++runStates_[i].revision;
                hideRules_.NoteHidden(rule, state.path, state.uID);
                outcome.calls.push_back(IconCallFor(i, IconCall::Hide));
                outcome.rowsChanged = true;
                unsavedChange_ = true;
            }
            break;
        }
    }

    // 2. New icons. One of a restarted program takes over the hidden record
    // its earlier window left; any other becomes a new shown record. A path
    // with a lost character ("?") names no one program: such a record is
    // taken over only by its path known whole, never through the "?".
    std::unordered_multimap<std::string, size_t> orphansByPath;   // hidden records whose owner is gone
    bool orphansIndexed = false;
    for (size_t j = 0; j < icons.size(); ++j) {
        const NotificationAreaIcon& icon = icons[j];
        if (iconTaken[j] || icon.path.empty()) continue;
        if (!orphansIndexed) {
            for (size_t i = 0; i < states.size(); ++i) {
                if (states[i].bShow != 0 || runStates_[i].ownerAlive || present[i]) continue;
                std::string key = ProgramKey(states[i].path, runStates_[i].widePath, lower);
                if (!key.empty()) orphansByPath.emplace(std::move(key), i);
            }
            orphansIndexed = true;
        }
        size_t heir = states.size();
        const std::string key = ProgramKey(icon.path, icon.widePath, lower);
        auto range = key.empty() ? std::make_pair(orphansByPath.end(), orphansByPath.end())
                                 : orphansByPath.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            if (states[it->second].uID == icon.uID && !present[it->second]) {
                heir = it->second;
                orphansByPath.erase(it);
                break;
            }
        }
        // A program a rule covers may pick a new uID at each start, or move
        // into a new version's folder: its icon takes over a record the rule
        // hid whose owner is gone, so that the records do not pile up.
        const size_t rule = hideRules_.RuleFor(icon.path);
        if (heir == states.size() && rule < hideRules_.Count()) {
            for (size_t i = 0; i < states.size() && heir == states.size(); ++i) {
                if (states[i].bShow == 0 && !runStates_[i].ownerAlive && !present[i] &&
                    hideRules_.RuleFor(states[i].path) == rule && hideRules_.Hid(states[i].path, states[i].uID))
                    heir = i;
            }
            if (heir < states.size()) {
                hideRules_.NoteMoved(RuleHiddenIcon{states[heir].path, states[heir].uID},
                                     RuleHiddenIcon{icon.path, icon.uID});
                states[heir].path = icon.path;
                states[heir].uID = icon.uID;
                for (auto it = orphansByPath.begin(); it != orphansByPath.end(); ++it) {
                    if (it->second != heir) continue;
                    orphansByPath.erase(it);
                    break;
                }
            }
        }
        if (heir < states.size()) {
            TrayIconState& state = states[heir];
            TrayIconRunState& run = runStates_[heir];
            state.hWnd = icon.hWnd;
            state.uCallbackMessage = icon.uCallbackMessage;
            TakeIcon(state, run, icon);
            ++run.revision;
            run.ownerAlive = true;
            present[heir] = true;
            if (!icon.likelyStillHidden) outcome.calls.push_back(IconCallFor(heir, IconCall::Hide));
            outcome.rowsChanged = true;
            unsavedChange_ = true;   // the record now names the new window
            continue;
        }
        scratch = TrayIconState();
        scratch.path = icon.path;
        scratch.tips = icon.tips;
        scratch.bShow = rule < hideRules_.Count() ? 0 : 1;
        scratch.hWnd = icon.hWnd;
        scratch.hIcon = icon.hIcon;
        scratch.uID = icon.uID;
        scratch.uCallbackMessage = icon.uCallbackMessage;
        TrayIconRunState run;
        run.wideTips = icon.wideTips;
        run.widePath = icon.widePath;
        run.image = icon.image;
        run.place = icon.place;
        run.placeFixed = icon.placeFixed;
        run.ownerAlive = true;
        const size_t added = Append(scratch, run);
        present.push_back(true);
        if (scratch.bShow == 0) {
            hideRules_.NoteHidden(rule, scratch.path, scratch.uID);
            if (!icon.likelyStillHidden) outcome.calls.push_back(IconCallFor(added, IconCall::Hide));
        }
        outcome.rowsChanged = true;
    }

    // 3. After a shell restart owners get a little time to add their icons
    // back; then the manager adds back, in their name, those they did not,
    // where it knows their callback messages (without one an icon added back
    // would not answer its owner).
    bool inGrace = false;
    if (restartRefreshesLeft_ > 0) {
        inGrace = --restartRefreshesLeft_ > 0;
        if (!inGrace && snapshot.callbacksKnown) {
            for (size_t i = 0; i < states.size(); ++i) {
                if (states[i].bShow != 0 && !present[i] && runStates_[i].ownerAlive) {
                    outcome.calls.push_back(IconCallFor(i, IconCall::Show));
                    present[i] = true;   // kept until the next look shows whether it came back
                }
            }
        }
    }

    // 4. Shown records whose icon is gone (at two looks in a row), or whose
    // program no longer runs, are removed; hidden records are remembered
    // while their program is away.
    std::unordered_set<std::string> running;
    running.reserve(processPaths.size());
    for (const std::string& path : processPaths) running.insert(lower.Of(path));
    std::vector<bool> gone(states.size(), false);
    for (size_t i = 0; i < states.size(); ++i) {
        const TrayIconState& state = states[i];
        TrayIconRunState& run = runStates_[i];
        if (present[i] || inGrace) run.absentLooks = 0;
        else if (!run.ownerAlive) run.absentLooks = GhostLooks;   // its icon cannot come back
        else if (run.absentLooks < GhostLooks) ++run.absentLooks;
        const bool runs = !snapshot.processesListed || running.count(lower.Of(state.path)) != 0;
        gone[i] = state.bShow != 0 && (run.absentLooks >= GhostLooks || !runs);
    }
    if (RemoveMarked(gone)) outcome.rowsChanged = true;
    return outcome;
}
