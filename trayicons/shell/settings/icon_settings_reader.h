// The notification area where the taskbar has no toolbar (Windows 11): its
// icons cannot be read from the shell, so they are read from the shell's
// settings keys (icon_settings_keys.h), and each icon whose program runs is
// looked for among the top-level and message-only windows of that program
// with a probe (icon_request.h), asked once a look of the window it was found
// at (owner_window_cache.h). The shell tells no callback message, icon handle
// or current tooltip: icons carry 0, 0 and the first tooltip the shell saw.
// Hiding and showing set and clear the icon's hidden state in its owner's
// name, which keeps everything else of it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "trayicons/shell/settings/icon_settings_keys.h"
#include "trayicons/shell/settings/owner_window_cache.h"
#include "trayicons/shell/common/shell_icon_reader.h"

class IconSettingsReader : public ShellIconReader {
public:
    // Asked of a taskbar without a toolbar. False where the shell has no icon
    // settings: nothing to read here. A taskbar that does not answer makes the
    // look NotAnswering, with nothing asked; else the icons whose programs run
    // go into the snapshot in display order, with their owners.
    bool Read(const TaskbarWindows& area, RunningProcesses& processes, WindowProcesses& windowProcesses,
              NotificationAreaSnapshot& snapshot) override;
    // Sets or clears the icon's hidden state.
    bool MakeCall(const IconCall& call) override;
    // Writes the icon's key; true when the registry took it.
    bool SetIconPlace(const TrayIconState& icon, IconPlace place) override;
    // Destroys the snapshots' images that no key holds and no record of
    // `table` draws (the window's thread, between looks); returns how many
    // are kept.
    size_t ReleaseUnusedImages(const TrayIconStateTable& table);

private:
    // The entry of a record: the one found at its window with its uID, else
    // one of its executable with its uID; null when none.
    const IconSettingsEntry* EntryOf(const TrayIconState& icon);
    const std::string& Lower(const std::string& text);

    IconSettingsKeys keys_;
    OwnerWindowCache owners_;
    std::unordered_map<std::string, std::string> lowered_;   // paths lower-cased, kept from look to look
};
