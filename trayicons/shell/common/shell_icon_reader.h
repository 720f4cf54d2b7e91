// One kind of shell's notification area: how a look reads its icons, and
// which of the shell's calls hide, show and place an icon there. The toolbar
// shells (toolbar_icon_reader.h) and the settings shell
// (icon_settings_reader.h) each have one; the notification area
// (system_notification_area.h) chooses one per look and sends the calls that
// follow that look to it. On the shell worker's thread only.
#pragma once

#include "trayicons/model/notification_area_snapshot.h"
#include "trayicons/shell/common/running_processes.h"
#include "trayicons/shell/common/shell_windows.h"
#include "trayicons/model/tray_icon_state.h"

class ShellIconReader {
public:
    virtual ~ShellIconReader() = default;

    // One look at the notification area of the taskbar windows `area`: the
    // icons, the snapshot's state and areaIdentity, and the icons' owners go
    // into `snapshot`, whose running paths `processes` has just listed;
    // `windowProcesses` answers each window's process once a look. False, with
    // nothing put in, where the shell keeps no icons this reader can read.
    virtual bool Read(const TaskbarWindows& area, RunningProcesses& processes, WindowProcesses& windowProcesses,
                      NotificationAreaSnapshot& snapshot) = 0;
    // Hides or shows the call's icon in its owner's name, with this shell's
    // call for it; true when the shell accepted.
    virtual bool MakeCall(const IconCall& call) = 0;
    // Moves the icon to the taskbar or the overflow; true when the shell took
    // it. False where the shell does not let the user choose.
    virtual bool SetIconPlace(const TrayIconState& icon, IconPlace place) = 0;
};
