// What both readers of the notification area ask of windows during one look:
// whether the taskbar answers, and which process each window belongs to.
#pragma once

#include <cstdint>
#include <unordered_map>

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
