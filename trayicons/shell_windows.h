// What the readers of the notification area and the window ask of windows:
// whether the taskbar answers, and which process, and so which executable,
// each window belongs to.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "trayicons/notification_area_snapshot.h"
#include "trayicons/running_processes.h"

// Whether the taskbar window `tray` answers within `ms`: a hung shell would
// hold every call of a look, or an icon call until it wakes and then make it
// unasked. False for no window.
bool TaskbarAnswers(uint32_t tray, unsigned ms);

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
