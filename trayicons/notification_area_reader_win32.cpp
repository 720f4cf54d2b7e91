// Reading the notification area into a snapshot: the shell's toolbars are
// walked from outside, each button and the shell's record of its icon are read
// out of the shell's memory, and each owner is looked up.
#include "trayicons/notification_area.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "trayicons/notification_area_layout.h"
#include "trayicons/process_image_path.h"
#include "trayicons/shell_layout_check.h"

namespace {

constexpr size_t TooltipUnits = TooltipReadBytes / sizeof(wchar_t);

HWND Child(HWND parent, const char* className) {
    return parent ? FindWindowExA(parent, nullptr, className, nullptr) : nullptr;
}

// The toolbar of the notification area and the one of its overflow flyout,
// where Windows 7 to 10 keep most icons.
struct AreaWindows {
    HWND tray = nullptr;
    HWND toolbar = nullptr;
    HWND overflowToolbar = nullptr;
};

AreaWindows FindAreaWindows() {
    AreaWindows area;
    area.tray = FindWindowA("Shell_TrayWnd", nullptr);
    area.toolbar = Child(Child(Child(area.tray, "TrayNotifyWnd"), "SysPager"), "ToolbarWindow32");
    area.overflowToolbar = Child(FindWindowA("NotifyIconOverflowWindow", nullptr), "ToolbarWindow32");
    return area;
}

// Copies exactly sizeof(T) bytes from the shell's memory; false unless all
// of them were read.
template <typename T>
bool ReadRemote(HANDLE process, uintptr_t address, T& value) {
    SIZE_T read = 0;
    return address != 0 &&
           ReadProcessMemory(process, reinterpret_cast<const void*>(address), &value, sizeof value, &read) &&
           read == sizeof value;
}

size_t PageSize() {
    static const size_t size = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return size_t(info.dwPageSize);
    }();
    return size;
}

// A NUL-terminated UTF-16 text of at most `maxUnits` units, read page by page
// so that a text that ends just before unreadable memory is read whole.
std::wstring ReadRemoteText(HANDLE process, uintptr_t address, size_t maxUnits) {
    std::string bytes;
    const size_t wanted = maxUnits * sizeof(wchar_t);
    while (address != 0 && bytes.size() < wanted) {
        const uintptr_t at = address + bytes.size();
        const size_t chunk = std::min(wanted - bytes.size(), PageSize() - size_t(at % PageSize()));
        const size_t before = bytes.size();
        bytes.resize(before + chunk);
        SIZE_T read = 0;
        if (!ReadProcessMemory(process, reinterpret_cast<const void*>(at), &bytes[before], chunk, &read)) read = 0;
        bytes.resize(before + read);
        bool ended = false;
        for (size_t unit = before / 2 * 2; unit + 1 < bytes.size(); unit += 2) {
            if (bytes[unit] == 0 && bytes[unit + 1] == 0) {
                bytes.resize(unit);
                ended = true;
                break;
            }
        }
        if (ended || read < chunk) break;
    }
    std::wstring text(bytes.size() / 2, L'\0');
    if (!text.empty()) memcpy(&text[0], bytes.data(), text.size() * 2);
    return text;
}

// The tooltip in the thread's ANSI code page; empty when it cannot be converted.
std::string ConvertTooltip(const std::wstring& text) {
    if (text.empty()) return std::string();
    std::string converted(2 * (text.size() + 1), '\0');
    const int written = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), int(text.size()) + 1, &converted[0],
                                            int(converted.size()), nullptr, nullptr);
    if (written <= 0) return std::string();
    converted.resize(size_t(written) - 1);
    return converted;
}

// Adds the live window `window` to `owners` with its process's path.
void AddOwner(uint32_t window, ProcessPaths& paths, WindowOwners& owners) {
    if (owners.count(window)) return;
    HWND hwnd = reinterpret_cast<HWND>(WidenHandle(window));
    DWORD processId = 0;
    if (!IsWindow(hwnd) || !GetWindowThreadProcessId(hwnd, &processId)) return;
    owners.emplace(window, paths.Of(processId));
}

// Every button of one toolbar. Buttons whose record cannot be read, or whose
// owner window no longer exists, are left out; `unreadable` counts the first.
void ReadToolbar(HWND toolbar, ProcessPaths& paths, NotificationAreaSnapshot& snapshot, size_t& buttons,
                 size_t& unreadable) {
    if (!toolbar) return;
    DWORD shellId = 0;
    GetWindowThreadProcessId(toolbar, &shellId);
    // Only what the remote buffer and the reads need.
    HANDLE shell = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, shellId);
    if (!shell) return;
    void* remoteButton = VirtualAllocEx(shell, nullptr, sizeof(TBBUTTON), MEM_COMMIT, PAGE_READWRITE);
    if (!remoteButton) {
        CloseHandle(shell);
        return;
    }
    const int count = int(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        ++buttons;
        TBBUTTON button;
        ShellIconRecord record;
        if (!SendMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(remoteButton)) ||
            !ReadRemote(shell, reinterpret_cast<uintptr_t>(remoteButton), button) ||
            !ReadRemote(shell, uintptr_t(button.dwData), record)) {
            ++unreadable;
            continue;
        }
        const uint32_t owner = static_cast<uint32_t>(record.hWnd);
        HWND ownerWindow = reinterpret_cast<HWND>(WidenHandle(owner));
        DWORD ownerId = 0;
        // An icon whose owner has gone without deleting it is dead: the shell
        // drops it as soon as the mouse passes over it.
        if (!IsWindow(ownerWindow) || !GetWindowThreadProcessId(ownerWindow, &ownerId)) continue;

        NotificationAreaIcon icon;
        icon.path = paths.Of(ownerId);
        icon.tips = ConvertTooltip(ReadRemoteText(shell, uintptr_t(button.iString), TooltipUnits));
        icon.hWnd = owner;
        icon.uID = record.uID;
        icon.uCallbackMessage = record.uCallbackMessage;
        icon.hIcon = static_cast<uint32_t>(record.hIcon);
        snapshot.icons.push_back(std::move(icon));
        snapshot.windowOwners.emplace(owner, snapshot.icons.back().path);
    }
    VirtualFreeEx(shell, remoteButton, 0, MEM_RELEASE);
    CloseHandle(shell);
}

}  // namespace

NotificationAreaSnapshot NotificationArea::Read(const std::vector<uint32_t>& windows) {
    NotificationAreaSnapshot snapshot;
    ProcessPaths paths;
    snapshot.processesListed = ListRunningExecutables(paths, snapshot.runningPaths);

    const AreaWindows area = FindAreaWindows();
    size_t buttons = 0, unreadable = 0;
    const bool toolbarFound = area.toolbar || area.overflowToolbar;
    if (area.tray && toolbarFound) {
        ReadToolbar(area.toolbar, paths, snapshot, buttons, unreadable);
        ReadToolbar(area.overflowToolbar, paths, snapshot, buttons, unreadable);
        snapshot.areaIdentity = (uint64_t(NarrowHandle(area.overflowToolbar)) << 32) | NarrowHandle(area.toolbar);
    }
    snapshot.state = AreaStateOf(area.tray != nullptr, toolbarFound, buttons, unreadable);
    for (uint32_t window : windows) AddOwner(window, paths, snapshot.windowOwners);
    return snapshot;
}

WindowOwners NotificationArea::OwnersOf(const std::vector<uint32_t>& windows) {
    ProcessPaths paths;
    WindowOwners owners;
    for (uint32_t window : windows) AddOwner(window, paths, owners);
    return owners;
}
