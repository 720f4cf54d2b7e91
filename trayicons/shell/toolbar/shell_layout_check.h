// Whether this build can read the shell's memory at all, and what a look at
// the notification area found: pure decisions, tested on their own.
#pragma once

#include <cstddef>

#include "trayicons/model/notification_area_snapshot.h"

// A 32-bit build reads the shell's toolbar with 32-bit layouts; on 64-bit
// Windows the shell is a 64-bit process whose buttons, records and addresses
// a 32-bit process cannot read. Where the taskbar has no toolbar, the icons
// are read from the shell's settings, which needs no memory of the shell:
// every build can do that.
enum class EditionCheck {
    Fits,              // the build can read this notification area
    NeedsWideEdition,  // a 32-bit build on 64-bit Windows with a toolbar: the 64-bit build must be used
};
EditionCheck CheckEdition(size_t pointerBytes, bool underWow64, bool taskbarHasToolbar);

// What a look found: no taskbar, a taskbar without a toolbar, or toolbars of
// which `unreadable` of `buttons` buttons could not be read and `ownerless`
// were read but name no window that exists. A toolbar whose every button
// fails to read, or names no window, is not taken for an empty one: a wrong
// record layout reads that way (so would icons of programs that have all
// ended, which the shell keeps until the mouse passes over them).
NotificationAreaState AreaStateOf(bool trayFound, bool toolbarFound, size_t buttons, size_t unreadable,
                                  size_t ownerless);
