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

#include "trayicons/icon_settings_keys.h"
#include "trayicons/owner_window_cache.h"
#include "trayicons/running_processes.h"
#include "trayicons/tray_icon_state.h"

class IconSettingsReader {
public:
    enum class Result {
        NoKeys,         // the shell has no icon settings: nothing to read here
        Read,
        NotAnswering,   // the taskbar did not answer: nothing was asked
    };
    // One look at the notification area of taskbar `tray`: the icons whose
    // programs run (in `processes`, listed for this look), in display order,
    // with their owners, go into `snapshot`.
    Result Read(uint32_t tray, RunningProcesses& processes, NotificationAreaSnapshot& snapshot);
    // Hides or shows the record's icon; true when the shell accepted.
    bool SetHidden(const TrayIconState& icon, bool hidden);
    // Moves the record's icon to the taskbar or the overflow by writing its
    // key; true when the registry took it.
    bool SetPlace(const TrayIconState& icon, IconPlace place);

private:
    // The entry of a record: the one found at its window with its uID, else
    // one of its executable with its uID; null when none.
    const IconSettingsEntry* EntryOf(const TrayIconState& icon);
    const std::string& Lower(const std::string& text);

    IconSettingsKeys keys_;
    OwnerWindowCache owners_;
    std::unordered_map<std::string, std::string> lowered_;   // paths lower-cased, kept from look to look
};
