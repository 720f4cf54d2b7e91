// The icons the reader takes from an owner's executable when the icon handle
// of the notification area is not usable here. One icon per executable path
// is kept while some record of the table still uses it, so that a refresh
// every second does not create a new icon each time.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

class TrayIconStateTable;

class FallbackIconCache {
public:
    // Frees an icon handle; on Windows DestroyIcon.
    using DestroyFunction = void (*)(uint32_t icon);

    explicit FallbackIconCache(DestroyFunction destroy = nullptr) : destroy_(destroy) {}
    ~FallbackIconCache();
    FallbackIconCache(const FallbackIconCache&) = delete;
    FallbackIconCache& operator=(const FallbackIconCache&) = delete;

    void SetDestroyFunction(DestroyFunction destroy) { destroy_ = destroy; }

    // The cached icon of `path`, or 0 when there is none.
    uint32_t Find(const std::string& path) const;
    // Keeps `icon` as the icon of `path` (a nonzero icon, none cached yet).
    void Add(const std::string& path, uint32_t icon);
    // Frees every cached icon that no record holds as its hIcon or image,
    // but those of the paths in `keep`.
    void ReleaseUnused(const TrayIconStateTable& table, const std::set<std::string>& keep = {});
    size_t Count() const { return icons_.size(); }

private:
    DestroyFunction destroy_;
    std::map<std::string, uint32_t> icons_;
};
