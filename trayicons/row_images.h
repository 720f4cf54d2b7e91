// What stands for each record's icon where this process must draw or pass
// one: the owner's icon handle while this process can use it, else the
// first icon of the owner's executable, one per path, kept while some record
// of the table still uses it (a refresh every second creates none anew).
#pragma once

#include <cstdint>
#include <string>

#include "trayicons/fallback_icon_cache.h"

class TrayIconStateTable;

class RowImages {
public:
    RowImages();

    // The icon to draw or pass for an owner's `hIcon` of the executable at `path`.
    uint32_t ImageFor(uint32_t hIcon, const std::string& path);
    // Chooses what the list draws for records that have no image yet: new
    // ones, those loaded from the state file, those whose icon changed. True
    // when it chose any.
    bool Choose(TrayIconStateTable& table);
    // Lets go of executable icons that no record uses any more.
    void ReleaseUnused(const TrayIconStateTable& table);

private:
    uint32_t ExecutableIcon(const std::string& path);

    FallbackIconCache executableIcons_;
};
