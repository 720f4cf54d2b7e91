/*
 * Two decisions made from the arguments alone, with no state kept between calls.
 */
#include "trayicons/shell/toolbar/shell_layout_check.h"

EditionCheck CheckEdition(size_t pointerBytes, bool underWow64, bool taskbarHasToolbar) {
    return pointerBytes == 4 && underWow64 && taskbarHasToolbar ? EditionCheck::NeedsWideEdition : EditionCheck::Fits;
}

NotificationAreaState AreaStateOf(bool trayFound, bool toolbarFound, size_t buttons, size_t unreadable,
                                  size_t ownerless) {
    if (!trayFound) return NotificationAreaState::NoShell;
    if (!toolbarFound) return NotificationAreaState::NoToolbar;
    // One good button is enough for Read. With 5 buttons, 2 unreadable and 3 ownerless, none is
    // left, and any ownerless one makes it NoLiveOwners.
    if (buttons == 0 || unreadable + ownerless < buttons) return NotificationAreaState::Read;
    return ownerless == 0 ? NotificationAreaState::Unreadable : NotificationAreaState::NoLiveOwners;
}
