// Lifetime of the icons taken from owners' executables.
#include "trayicons/shell/common/fallback_icon_cache.h"

#include <unordered_set>

#include "trayicons/model/tray_icon_state.h"

FallbackIconCache::~FallbackIconCache() {
    // Without a destroy function the handles are just forgotten.
    if (destroy_) {
        for (const auto& entry : icons_) destroy_(entry.second);
    }
}

uint32_t FallbackIconCache::Find(const std::string& path) const {
    auto found = icons_.find(path);
    return found == icons_.end() ? 0 : found->second;
}

void FallbackIconCache::Add(const std::string& path, uint32_t icon) {
    // Zero is never stored, because Find returns 0 to mean that nothing is cached.
    if (icon != 0) icons_.emplace(path, icon);
}

void FallbackIconCache::ReleaseUnused(const TrayIconStateTable& table, const std::set<std::string>& keep) {
    if (icons_.empty()) return;
    // Handles in use are gathered once, so each cached icon needs a set lookup and not a walk of
    // the table.
    std::unordered_set<uint32_t> inUse;
    for (size_t i = 0; i < table.Count(); ++i) {
        inUse.insert(table[i].hIcon);
        inUse.insert(table.RunState(i).image);
    }
    for (auto it = icons_.begin(); it != icons_.end();) {
        // Either reason is enough: a handle some record holds, or a path the caller asked to keep.
        if (inUse.count(it->second) || keep.count(it->first)) {
            ++it;
            continue;
        }
        if (destroy_) destroy_(it->second);
        it = icons_.erase(it);
    }
}
