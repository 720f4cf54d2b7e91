/*
 * Serves paths from a map whose entries carry the number of the look that last used them. Of calls
 * the reader only when the stored entry cannot be reused, then stamps it. NewLook erases entries
 * without the current number before raising it, so an entry unused for one full look is gone.
 */
#include "trayicons/shell/common/process_path_cache.h"

void ProcessPathCache::NewLook() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = it->second.look == look_ ? std::next(it) : entries_.erase(it);
    }
    ++look_;
}

const std::string& ProcessPathCache::Of(uint32_t processId, uint64_t creationTime) {
    Entry& entry = entries_[processId];
    // Look 0 means the entry was just created, since counting starts at 1. With creation time 0, a
    // path read in look 3 is reused in look 3 but read again in look 4.
    const bool known = entry.look != 0 && entry.creationTime == creationTime &&
                       (entry.look == look_ || (entry.lasting && creationTime != 0));
    if (!known) {
        entry.creationTime = creationTime;
        entry.path.clear();
        entry.whole.clear();
        switch (read_(processId, entry.path, entry.whole)) {
            case ImagePathResult::Found: entry.lasting = true; break;
            case ImagePathResult::NoPath:
                entry.path = UnreadablePathText(processId);
                entry.lasting = false;
                break;
            case ImagePathResult::CannotOpen:
                entry.path.clear();
                entry.lasting = true;
                break;
        }
    }
    entry.look = look_;
    return entry.path;
}

const std::u16string& ProcessPathCache::WholeOf(uint32_t processId) const {
    static const std::u16string none;
    const auto found = entries_.find(processId);
    return found != entries_.end() && found->second.look == look_ ? found->second.whole : none;
}
