/*
 * Chooses the menu's move item; an unknown or fixed place gives None even for a hidden icon.
 */
#include "trayicons/list/row_move.h"

RowMove RowMoveOf(const TrayIconState& state, const TrayIconRunState& run) {
    if (run.place == IconPlace::Unknown || run.placeFixed) return RowMove::None;
    if (state.bShow == 0) return RowMove::Greyed;
    return run.place == IconPlace::Taskbar ? RowMove::ToOverflow : RowMove::ToTaskbar;
}
