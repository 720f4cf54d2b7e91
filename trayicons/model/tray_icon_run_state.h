// What this run knows of a row beside its saved record: kept by the table
// next to each record, never saved.
#pragma once

#include <cstdint>
#include <string>

#include "trayicons/model/notification_area_snapshot.h"

struct TrayIconRunState {
    std::u16string wideTips;       // tooltip as the shell holds it (UTF-16); empty for a record
                                   // read from the state file (see WideTooltip)
    std::u16string widePath;       // the owner's path whole where the record's is not (see
                                   // NotificationAreaIcon::widePath); empty otherwise
    uint32_t image = 0;            // what the list draws, chosen by the adapter (0: not chosen yet)
    uint32_t id = 0;               // the record's identity for the list: given at append, never reused
    uint32_t revision = 0;         // grows whenever something the list shows changes
    bool ownerAlive = false;       // the owner window existed, in this executable, at the last look
    IconPlace place = IconPlace::Unknown;   // taskbar or overflow, where the shell says
    bool placeFixed = false;       // the shell gives no call to move it (NotificationAreaIcon)
    uint8_t absentLooks = 0;       // looks in a row that did not find a shown record's icon
    bool changedByUser = false;    // the user hid or showed it in this run: a file read late does not undo that
};
