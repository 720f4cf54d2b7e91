// The menu of a list row: hide or show its icon (the double-click's action,
// so it is the default item), move it to the taskbar or the overflow (where
// the shell lets the user choose), open the owner's folder, copy the path,
// and refresh now. Without a row only refreshing is offered.
#pragma once

#include "trayicons/list/row_move.h"
#include "trayicons/model/tray_icon_state.h"

#include <windows.h>

// Shows the menu at `screen` (TPM_* alignment from there) and returns the
// chosen command (IDM_ROW_*, IDM_REFRESH_NOW), or 0. `onRow`: the menu is
// for a row whose record is shown (bShow), whose toggle would be `toggle` and
// whose move item is `move`.
// `rule`: whether the row's program has a hide rule, which the menu's
// check item sets and takes away.
enum class RowRule { Unavailable, Off, On };
UINT TrackRowMenu(HWND owner, POINT screen, bool onRow, ToggleAction toggle, bool shown, RowMove move,
                  RowRule rule = RowRule::Unavailable);
