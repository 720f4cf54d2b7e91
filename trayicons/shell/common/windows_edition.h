// What the choice of this program's edition (shell_layout_check.h) asks of
// the Windows it runs on.
#pragma once

// This is a 32-bit process on 64-bit Windows.
bool RunningUnderWow64();
// The taskbar has a notification-area toolbar (Windows 7 to 10), the one the
// toolbar reader reads; Windows 11's has none.
bool TaskbarHasToolbar();
