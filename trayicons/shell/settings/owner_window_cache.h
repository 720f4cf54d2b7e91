// Where the settings reader found each icon, from one look to the next. That
// shell cannot be asked which window owns an icon, only whether a given window
// does (a probe: one call into the shell), so the window an icon was found at
// is kept, and later looks ask only that window while it lives and answers.
// Windows asked in vain are asked again after a pause that doubles each time,
// up to RetryLooksAtMost looks: an icon added a moment after its window was
// made is found soon, and a key for an icon that a running program no longer
// shows costs little. Portable: the reader hands in the windows and the probe.
//
// It also keeps what the reader knows of hiding: that shell keeps a hidden
// icon, so only a hide of ours tells that it is hidden. The mark lasts while
// the icon stays at its window in the same notification area, and at most
// HiddenMarkLooks looks: an owner that took its icon out and added it again
// between two looks is then hidden again all the same.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "trayicons/shell/settings/icon_request.h"

class OwnerWindowCache {
public:
    static constexpr uint64_t RetryLooksAtMost = 8;
    static constexpr uint64_t HiddenMarkLooks = 10;

    // Starts a look at the notification area of `area` (its taskbar window):
    // a new area holds none of the icons found in another one.
    void NewLook(uint64_t area);
    // Forgets the icons not looked for since NewLook: their keys went, or
    // their program no longer runs.
    void EndLook();

    struct Found {
        bool present = false;
        uint32_t window = 0;
    };
    // Looks for icon `id`: asks its window while that window `lives` (still
    // exists in the icon's executable); else, or when the window says no,
    // asks the `candidates` (the live windows of the icon's executable, asked
    // for only then) that are due. A probe without an answer leaves what the
    // last look knew.
    Found Look(uint64_t id, const std::function<bool(uint32_t window)>& lives,
               const std::function<const std::vector<uint32_t>&()>& candidates,
               const std::function<ProbeAnswer(uint32_t window)>& probe);

    // The window icon `id` was last found at; 0 when none.
    uint32_t WindowOf(uint64_t id) const;
    // A hide (or show) of icon `id` that the shell accepted.
    void NoteHidden(uint64_t id, bool hidden);
    // A hide of icon `id` was accepted less than HiddenMarkLooks looks ago and
    // the icon has stayed at its window: a guess that the shell still keeps
    // it hidden, since it does not say.
    bool LikelyStillHidden(uint64_t id) const;

private:
    struct Tried {
        uint32_t failures = 0;
        uint64_t nextLook = 0;   // asked again from this look on
    };
    struct Entry {
        uint32_t window = 0;
        bool hidden = false;
        uint64_t hiddenAt = 0;
        uint64_t lookedAt = 0;
        std::unordered_map<uint32_t, Tried> tried;   // windows asked in vain
    };
    static void Lose(Entry& entry);
    void Fail(Entry& entry, uint32_t window) const;

    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t area_ = 0;
    uint64_t look_ = 0;
};
