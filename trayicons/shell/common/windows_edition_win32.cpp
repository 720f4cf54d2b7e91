/*
 * Asks the running system itself, not its version number; a failed WOW64 query counts as no.
 */
#include "trayicons/shell/common/windows_edition.h"

#include <windows.h>

#include "trayicons/shell/common/shell_windows.h"

bool RunningUnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

bool TaskbarHasToolbar() {
    const TaskbarWindows area = FindTaskbarWindows();
    return area.tray && (area.toolbar || area.overflowToolbar);
}
