/*
 * Finds the taskbar's windows by class name, tests whether the taskbar's thread still handles
 * messages, and maps windows to the paths of the programs that own them. Handles leave this code
 * as 32-bit numbers and are widened again before each system call.
 */
#include "trayicons/shell/common/shell_windows.h"

#include <windows.h>

#include "trayicons/model/tray_icon_state.h"

namespace {

// With a null parent FindWindowExA would search the top-level windows, so a missing link in a
// chain of calls has to end in null here.
HWND Child(HWND parent, const char* className) {
    return parent ? FindWindowExA(parent, nullptr, className, nullptr) : nullptr;
}

}  // namespace

TaskbarWindows FindTaskbarWindows() {
    const HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    TaskbarWindows area;
    area.tray = NarrowHandle(tray);
    area.toolbar = NarrowHandle(Child(Child(Child(tray, "TrayNotifyWnd"), "SysPager"), "ToolbarWindow32"));
    area.overflowToolbar = NarrowHandle(Child(FindWindowA("NotifyIconOverflowWindow", nullptr), "ToolbarWindow32"));
    return area;
}

bool TaskbarAnswers(uint32_t tray, unsigned ms) {
    // WM_NULL asks nothing of the window, so only the reply counts; `answer` is never read.
    DWORD_PTR answer = 0;
    return tray && SendMessageTimeoutW(reinterpret_cast<HWND>(WidenHandle(tray)), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms,
                                       &answer) != 0;
}

bool ShellAnswers(unsigned ms) { return TaskbarAnswers(NarrowHandle(FindWindowA("Shell_TrayWnd", nullptr)), ms); }

// A failed look-up is stored as 0 too, so a repeated window costs no second system call.
uint32_t WindowProcesses::Of(uint32_t window) {
    const auto known = ids_.find(window);
    if (known != ids_.end()) return known->second;
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(reinterpret_cast<HWND>(WidenHandle(window)), &processId)) processId = 0;
    ids_.emplace(window, uint32_t(processId));
    return processId;
}

WindowOwners WindowOwnerLookup::OwnersOf(const std::vector<uint32_t>& windows) {
    std::vector<std::string> running;
    processes_.List(running);
    WindowProcesses windowProcesses;
    WindowOwners owners;
    for (uint32_t window : windows) {
        if (const uint32_t processId = windowProcesses.Of(window)) owners.emplace(window, processes_.PathOf(processId));
    }
    return owners;
}
