// The program's own notification icon, added and removed in the shell. The
// calls wait on the shell, so the window makes them on the shell worker.
#pragma once

#include <windows.h>

// True when the shell took the icon (or already had it).
bool AddOwnNotifyIcon(HWND window, HICON icon);
void RemoveOwnNotifyIcon(HWND window);
