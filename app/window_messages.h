// The main window's private messages, each named once.
#pragma once

#include <windows.h>

// The shell's notice for this program's own notification icon.
constexpr UINT OwnIconMessage = WM_USER + 5;
// Posted to the dialog once the user has let go of a column divider.
constexpr UINT ColumnsResizedMessage = WM_APP + 1;
// Posted by the shell worker when a job has finished: its second half is due.
constexpr UINT ShellWorkDoneMessage = WM_APP + 2;
// Posted when a refresh has run to its end, rows and icon calls included;
// wParam is the message time of what started it (a timer tick, a key, a
// command), so that a watcher can tell which refresh it was. Nothing acts on it.
constexpr UINT RefreshFinishedMessage = WM_APP + 3;
