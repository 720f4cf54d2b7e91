// Where top-level windows open: centred on the work area of the monitor the
// program starts on, or over the window they belong to.
#pragma once

#include <windows.h>

namespace ui {

// The work area of the monitor the program was started on: the one its
// starter named (STARTF_USEMONITOR, as the taskbar does), else the one
// nearest `window`.
RECT StartWorkArea(HWND window);
// Moves `window` to the middle of `area`, made smaller where it does not fit.
void CenterIn(HWND window, const RECT& area);
// Moves `window` to the middle of `over`, kept inside the work area of the
// monitor `over` is on.
void CenterOver(HWND window, HWND over);

}  // namespace ui
