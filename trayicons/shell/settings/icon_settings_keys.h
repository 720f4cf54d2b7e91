// The shell's icon settings keys (icon_settings.h), read from the registry and
// kept from one look to the next. They are read again only when the registry
// says that something under them changed, and then only the keys written
// since; their images are made once for each distinct snapshot and kept
// while a key or a record of the table uses them (the list may draw a
// record's at any time).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trayicons/shell/settings/icon_settings.h"

// One icon the shell has shown, as its key says.
struct IconSettingsEntry {
    uint64_t id = 0;
    std::string path;        // ExecutablePath, its prefix resolved, in the ANSI code page (AnsiPathForm)
    std::string lowerPath;   // the same lower-cased: what running programs are matched by
    std::u16string widePath; // the path whole where `path` is not it; empty otherwise
    IconIdentity identity;
    std::string tips;        // InitialTooltip: the first tooltip the shell saw, in the ANSI code page
    std::u16string wideTips; // the same whole, as the registry holds it
    uint32_t image = 0;      // an icon made of IconSnapshot; 0 when there is none
    IconPlace place = IconPlace::Overflow;
};

class IconSettingsKeys {
public:
    IconSettingsKeys();
    // Destroys the icons made of the snapshots.
    ~IconSettingsKeys();
    IconSettingsKeys(const IconSettingsKeys&) = delete;
    IconSettingsKeys& operator=(const IconSettingsKeys&) = delete;

    // Brings the entries up to date; false when the shell has no such keys.
    bool Refresh();
    // The entries in display order.
    const std::vector<IconSettingsEntry>& Entries() const { return entries_; }
    // Writes the key's IsPromoted; true when the registry took it.
    bool SetPlace(uint64_t id, IconPlace place);
    // Destroys the images of snapshots that no key holds now and no record
    // of `inUse` names; their number is what is kept after.
    size_t ReleaseUnusedImages(const std::vector<uint32_t>& inUse);

private:
    struct Registry;
    std::unique_ptr<Registry> registry_;
    std::vector<IconSettingsEntry> entries_;
};
