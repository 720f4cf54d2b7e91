/*
 * Keeps one window per icon id so that a look needs few probes. A round is NewLook, Look for each
 * icon, then EndLook; look_ counts the rounds and is the only clock, so retry pauses and hidden
 * marks are measured in looks, not in time. Look tries the known window first and then the
 * candidates, and Fail sets the pause of a window that said no.
 */
#include "trayicons/shell/settings/owner_window_cache.h"

#include <algorithm>
#include <unordered_set>

void OwnerWindowCache::NewLook(uint64_t area) {
    ++look_;
    if (area == area_) return;
    area_ = area;
    for (auto& entry : entries_) {
        Lose(entry.second);
        // Refusals given by the old taskbar say nothing about the new one, so these windows are
        // due again at once.
        entry.second.tried.clear();
    }
}

// Must come after the round's looks: called straight after NewLook it would erase every entry,
// since none would carry the new number yet.
void OwnerWindowCache::EndLook() {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.lookedAt == look_ ? std::next(it) : entries_.erase(it);
}

// The hidden mark goes with the window it was made at; tried stays, so pauses run on.
void OwnerWindowCache::Lose(Entry& entry) {
    entry.window = 0;
    entry.hidden = false;
}

// A first failure at look 10 gives nextLook 11, a second at 11 gives 13, a third at 13 gives 17,
// and from the fourth on the pause stays at 8 looks.
void OwnerWindowCache::Fail(Entry& entry, uint32_t window) const {
    Tried& tried = entry.tried[window];
    ++tried.failures;
    // 1, 2, 4, ... looks, at most RetryLooksAtMost.
    const uint32_t doublings = std::min<uint32_t>(tried.failures - 1, 16);
    tried.nextLook = look_ + std::min<uint64_t>(uint64_t(1) << doublings, RetryLooksAtMost);
}

OwnerWindowCache::Found OwnerWindowCache::Look(uint64_t id, const std::function<bool(uint32_t)>& lives,
                                               const std::function<const std::vector<uint32_t>&()>& candidates,
                                               const std::function<ProbeAnswer(uint32_t)>& probe) {
    Entry& entry = entries_[id];
    entry.lookedAt = look_;
    if (entry.window != 0) {
        const uint32_t window = entry.window;
        if (!lives(window)) {
            Lose(entry);
        } else {
            const ProbeAnswer answer = probe(window);
            // Without an answer the icon is where the last look found it.
            if (answer != ProbeAnswer::Absent) return Found{true, window};
            Lose(entry);
            // This window can be among the candidates too; its new pause of at least one look
            // keeps it from being asked twice in this look.
            Fail(entry, window);
        }
    }
    const std::vector<uint32_t>& windows = candidates();
    Found found;
    for (uint32_t window : windows) {
        const auto tried = entry.tried.find(window);
        if (tried != entry.tried.end() && tried->second.nextLook > look_) continue;
        const ProbeAnswer answer = probe(window);
        if (answer == ProbeAnswer::Present) {
            entry.window = window;
            entry.tried.erase(window);
            found = Found{true, window};
            break;
        }
        if (answer == ProbeAnswer::NoAnswer) break;   // a shell that does not answer is asked no more now
        Fail(entry, window);
    }
    // Windows that are gone are never asked again.
    if (!entry.tried.empty()) {
        const std::unordered_set<uint32_t> live(windows.begin(), windows.end());
        for (auto it = entry.tried.begin(); it != entry.tried.end();)
            it = live.count(it->first) ? std::next(it) : entry.tried.erase(it);
    }
    return found;
}

uint32_t OwnerWindowCache::WindowOf(uint64_t id) const {
    const auto found = entries_.find(id);
    return found == entries_.end() ? 0 : found->second.window;
}

void OwnerWindowCache::NoteHidden(uint64_t id, bool hidden) {
    const auto found = entries_.find(id);
    if (found == entries_.end() || found->second.window == 0) return;
    found->second.hidden = hidden;
    found->second.hiddenAt = look_;
}

// A hide noted at look 20 counts through look 29 and no longer at look 30.
bool OwnerWindowCache::LikelyStillHidden(uint64_t id) const {
    const auto found = entries_.find(id);
    return found != entries_.end() && found->second.hidden && look_ - found->second.hiddenAt < HiddenMarkLooks;
}
