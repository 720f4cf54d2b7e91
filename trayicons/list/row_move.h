// Whether a row's menu offers to move its icon between the taskbar and the
// overflow, and where to.
#pragma once

#include "trayicons/model/tray_icon_run_state.h"
#include "trayicons/model/tray_icon_state.h"

enum class RowMove {
    None,        // no item: the place is unknown, or the shell gives no way to choose
    Greyed,      // an item that cannot be chosen: a hidden icon has no place to move
    ToTaskbar,
    ToOverflow,
};

RowMove RowMoveOf(const TrayIconState& state, const TrayIconRunState& run);
