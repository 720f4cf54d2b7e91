// What the readers of the notification area and the window ask of windows:
// where the taskbar's notification area is, whether the taskbar answers, and
// which process, and so which executable, each window belongs to.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "trayicons/model/notification_area_snapshot.h"
#include "trayicons/shell/common/running_processes.h"

// The taskbar's windows that hold the notification area, as found now; 0 for
// each that does not exist.
struct TaskbarWindows {
    uint32_t tray = 0;              // "Shell_TrayWnd"; none while the shell is not running
    uint32_t toolbar = 0;           // the notification area's toolbar (Windows 7 to 10)
    uint32_t overflowToolbar = 0;   // the overflow flyout's, where those keep most icons
};
TaskbarWindows FindTaskbarWindows();

// Whether the taskbar window `tray` answers within `ms`: a hung shell would
// hold every call of a look, or an icon call until it wakes and then make it
// unasked. False for no window.
bool TaskbarAnswers(uint32_t tray, unsigned ms);
// Whether the taskbar, found now, answers within `ms`; false when there is none.
bool ShellAnswers(unsigned ms);

// The process of each window asked about in one look, each asked for once.
class WindowProcesses {
public:
    // The id of the window's process; 0 when the window does not exist.
    uint32_t Of(uint32_t window);

private:
    std::unordered_map<uint32_t, uint32_t> ids_;
};

// The owners of live windows between looks: whether a hidden icon's program
// still runs, asked when the user acts on it or closes the window.
class WindowOwnerLookup {
public:
    // The owners of the live windows among `windows`, from a fresh process
    // list, so that no process id stands for a process gone since.
    WindowOwners OwnersOf(const std::vector<uint32_t>& windows);

private:
    RunningProcesses processes_;
};
