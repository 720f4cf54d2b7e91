/*
 * Centres windows in screen coordinates. The public functions supply a target rectangle and a work
 * area, Centred works out the new rectangle without touching a window, and MoveTo applies it. A
 * size changes only where the window is larger than the work area.
 */
#include "platform/ui_placement.h"

namespace ui {

namespace {

RECT WorkAreaOf(HMONITOR monitor) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (monitor && GetMonitorInfoA(monitor, &info)) return info.rcWork;
    // With no monitor to ask, the primary monitor's work area serves instead.
    RECT area = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// `rect` of the same size placed with its middle at the middle of `target`,
// then moved (and, when larger, made smaller) to lie inside `area`.
RECT Centred(RECT rect, const RECT& target, const RECT& area) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Shrinking comes first, so that the four limits below can all hold at once.
    width = width < area.right - area.left ? width : area.right - area.left;
    height = height < area.bottom - area.top ? height : area.bottom - area.top;
    int x = target.left + (target.right - target.left - width) / 2;
    int y = target.top + (target.bottom - target.top - height) / 2;
    // A window 600 wide over a target from 1700 to 2100 gets x = 1700 + (400 - 600) / 2 = 1600;
    // with the area ending at 1920 it moves back to 1320.
    if (x + width > area.right) x = area.right - width;
    if (y + height > area.bottom) y = area.bottom - height;
    if (x < area.left) x = area.left;
    if (y < area.top) y = area.top;
    return {x, y, x + width, y + height};
}

void MoveTo(HWND window, const RECT& rect) {
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

RECT StartWorkArea(HWND window) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    constexpr DWORD UseMonitor = 0x400;   // STARTF_USEMONITOR: hStdOutput names the monitor
    // With STARTF_USESTDHANDLES the same field holds an output handle, so it must not be read as a
    // monitor.
    if ((startup.dwFlags & UseMonitor) && !(startup.dwFlags & STARTF_USESTDHANDLES)) {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        if (GetMonitorInfoA(reinterpret_cast<HMONITOR>(startup.hStdOutput), &info)) return info.rcWork;
    }
    return WorkAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

void CenterIn(HWND window, const RECT& area) {
    RECT rect;
    GetWindowRect(window, &rect);
    MoveTo(window, Centred(rect, area, area));
}

void CenterOver(HWND window, HWND over) {
    RECT rect, target;
    GetWindowRect(window, &rect);
    GetWindowRect(over, &target);
    MoveTo(window, Centred(rect, target, WorkAreaOf(MonitorFromWindow(over, MONITOR_DEFAULTTONEAREST))));
}

}  // namespace ui
