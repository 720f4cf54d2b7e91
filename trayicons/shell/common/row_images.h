// What stands for each record's icon where this process must draw or pass
// one: the owner's icon handle while this process can use it, else the
// first icon of the owner's executable, one per path, kept while some record
// of the table still uses it (a refresh every second creates none anew).
// One set serves the rows (the window's thread) and the icons shown in
// owners' names (the shell worker's thread): it may be asked from both.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "trayicons/shell/common/fallback_icon_cache.h"

class TrayIconStateTable;

class RowImages {
public:
    RowImages();

    // The icon to pass for an owner's `hIcon` of the executable at `path`
    // when its icon is shown in its name (the shell worker's thread). An
    // executable's icon handed out so outlives the next ReleaseUnused: the
    // call that uses it has ended before the one after.
    uint32_t ImageFor(uint32_t hIcon, const std::string& path);
    // Chooses what the list draws for records that have no image yet: new
    // ones, those loaded from the state file, those whose icon changed. True
    // when it chose any.
    bool Choose(TrayIconStateTable& table);
    // Lets go of executable icons that no record uses any more.
    void ReleaseUnused(const TrayIconStateTable& table);

private:
    uint32_t ExecutableIcon(const std::string& path);
    uint32_t ChooseFor(uint32_t hIcon, const std::string& path);

    std::mutex mutex_;   // guards executableIcons_
    FallbackIconCache executableIcons_;
    std::set<std::string> lent_;   // paths whose icon ImageFor handed out since the last ReleaseUnused
};
