// Dots per inch of a window and lengths scaled to them. The program declares
// per-monitor DPI awareness; on systems older than that (Windows 7 and 8) the
// calls fall back to the system's one DPI.
#pragma once

#include <windows.h>

namespace ui {

constexpr UINT DefaultDpi = 96;

// The DPI the window is drawn at.
UINT WindowDpi(HWND hwnd);
// A length in pixels at 96 DPI, at `dpi`.
inline int ScaleToDpi(int length, UINT dpi) { return MulDiv(length, int(dpi), int(DefaultDpi)); }
// A system metric (SM_CXSMICON, ...) at `dpi`.
int SystemMetricForDpi(int index, UINT dpi);
// Leaves a dialog's scaling on a DPI change to the dialog itself: the system
// would resize its controls by its own rules and replace their fonts.
void TakeOverDialogDpiScaling(HWND dialog);

}  // namespace ui
