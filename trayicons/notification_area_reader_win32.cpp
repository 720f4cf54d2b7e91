// Reading the notification area: the shell's toolbar is walked from outside,
// each button and the shell's record of its icon are read out of the shell's
// memory, and one record per icon is merged into the table.
#include "trayicons/tray_icon_state.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "platform/text_services.h"
#include "trayicons/ansi_text.h"
#include "trayicons/notification_area_layout.h"
#include "trayicons/process_image_path.h"

namespace {

constexpr size_t TooltipUnits = TooltipReadBytes / sizeof(wchar_t);

HWND FindNotificationToolbar() {
    HWND window = FindWindowA("Shell_TrayWnd", nullptr);
    if (window) window = FindWindowExA(window, nullptr, "TrayNotifyWnd", nullptr);
    if (window) window = FindWindowExA(window, nullptr, "SysPager", nullptr);
    if (window) window = FindWindowExA(window, nullptr, "ToolbarWindow32", nullptr);
    return window;
}

// Copies exactly sizeof(T) bytes from the shell's memory; false unless all
// of them were read.
template <typename T>
bool ReadRemote(HANDLE process, uintptr_t address, T& value) {
    SIZE_T read = 0;
    return ReadProcessMemory(process, reinterpret_cast<const void*>(address), &value, sizeof value,
                             &read) &&
           read == sizeof value;
}

void DestroyIconHandle(uint32_t icon) { DestroyIcon(reinterpret_cast<HICON>(WidenHandle(icon))); }

// The shell's icon when this process can use it, else the small icon of the
// owner's executable, one per path for as long as a record uses it.
uint32_t ChooseIcon(uint32_t shellIcon, const std::string& ownerPath, FallbackIconCache& fallbacks) {
    ICONINFO info = {};
    if (GetIconInfo(reinterpret_cast<HICON>(WidenHandle(shellIcon)), &info)) {
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        return shellIcon;
    }
    if (uint32_t cached = fallbacks.Find(ownerPath)) return cached;
    SHFILEINFOA fileInfo = {};
    SHGetFileInfoA(ownerPath.c_str(), 0, &fileInfo, sizeof fileInfo, SHGFI_ICON | SHGFI_SMALLICON);
    const uint32_t icon = NarrowHandle(fileInfo.hIcon);
    fallbacks.SetDestroyFunction(DestroyIconHandle);
    fallbacks.Add(ownerPath, icon);
    return icon;
}

// The tooltip in the thread's ANSI code page; empty when it cannot be converted.
std::string ConvertTooltip(const wchar_t (&text)[TooltipUnits + 1]) {
    size_t length = 0;
    while (length < TooltipUnits && text[length] != 0) ++length;
    std::string converted(2 * (length + 1), '\0');
    const int written = WideCharToMultiByte(CP_THREAD_ACP, 0, text, static_cast<int>(length) + 1,
                                            &converted[0], static_cast<int>(converted.size()),
                                            nullptr, nullptr);
    if (written <= 0) return std::string();
    converted.resize(static_cast<size_t>(written) - 1);
    return converted;
}

// Reads button `index` into `scratch`; false when the button is to be left out.
bool ReadButton(HWND toolbar, HANDLE shell, void* remoteButton, int index, TrayIconState& scratch,
                FallbackIconCache& fallbacks) {
    if (!SendMessageA(toolbar, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(remoteButton))) return false;
    TBBUTTON button;
    ShellIconRecord record;
    wchar_t tooltip[TooltipUnits + 1];
    if (!ReadRemote(shell, reinterpret_cast<uintptr_t>(remoteButton), button)) return false;
    if (!ReadRemote(shell, button.dwData, record)) return false;
    SIZE_T read = 0;
    if (!ReadProcessMemory(shell, reinterpret_cast<const void*>(button.iString), tooltip,
                           TooltipReadBytes, &read) ||
        read != TooltipReadBytes)
        return false;
    tooltip[TooltipUnits] = 0;

    const uint32_t ownerWindow = static_cast<uint32_t>(record.hWnd);
    DWORD ownerId = 0;
    GetWindowThreadProcessId(reinterpret_cast<HWND>(WidenHandle(ownerWindow)), &ownerId);
    std::string ownerPath;
    switch (ReadProcessImagePath(ownerId, ownerPath)) {
    case ImagePathResult::Found: break;
    case ImagePathResult::NoPath: ownerPath = UnreadablePathText(ownerId); break;
    case ImagePathResult::CannotOpen: return false;
    }

    scratch.tips = ConvertTooltip(tooltip);
    scratch.hWnd = ownerWindow;
    scratch.hIcon = ChooseIcon(static_cast<uint32_t>(record.hIcon), ownerPath, fallbacks);
    scratch.path = ownerPath;
    scratch.uCallbackMessage = record.uCallbackMessage;
    scratch.bShow = 1;
    scratch.uID = record.uID;
    return true;
}

}  // namespace

bool TrayIconStateTable::Refresh() {
    RebuildProcessList();
    HWND toolbar = FindNotificationToolbar();
    if (!toolbar) return false;

    DWORD shellId = 0;
    GetWindowThreadProcessId(toolbar, &shellId);
    // Only what the remote buffer and the reads need.
    HANDLE shell = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, shellId);
    if (!shell) return false;
    void* remoteButton = VirtualAllocEx(shell, nullptr, sizeof(TBBUTTON), MEM_COMMIT, PAGE_READWRITE);
    if (!remoteButton) {
        CloseHandle(shell);
        return false;
    }

    const int count = static_cast<int>(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (!ReadButton(toolbar, shell, remoteButton, i, scratch, fallbackIcons)) continue;
        if (ContainsAnsiText(textsvc::LowerCaseAnsi(scratch.path), "testquillmere")) continue;
        if (!UpdateMatching(scratch)) Append(scratch);
    }

    VirtualFreeEx(shell, remoteButton, 0, MEM_RELEASE);
    CloseHandle(shell);
    RemoveStale();
    fallbackIcons.ReleaseUnused(states);
    return true;
}
