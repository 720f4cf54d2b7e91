/*
 * Decides from plain values whether the build fits the shell and how a look at the notification
 * area went.
 */
#include "trayicons/shell_layout_check.h"

EditionCheck CheckEdition(size_t pointerBytes, bool underWow64, bool taskbarHasToolbar) {
    return pointerBytes == 4 && underWow64 && taskbarHasToolbar ? EditionCheck::NeedsWideEdition : EditionCheck::Fits;
}

NotificationAreaState AreaStateOf(bool trayFound, bool toolbarFound, size_t buttons, size_t unreadable) {
    if (!trayFound) return NotificationAreaState::NoShell;
    if (!toolbarFound) return NotificationAreaState::NoToolbar;
    // Zero buttons count as Read; 3 unreadable of 4 is still Read, 4 of 4 Unreadable.
    return buttons > 0 && unreadable == buttons ? NotificationAreaState::Unreadable : NotificationAreaState::Read;
}
