// Reading the notification area into a snapshot: the shell's toolbars are
// walked from outside, each button and the shell's record of its icon are read
// out of the shell's memory, and each owner window is looked up once a look.
#include "trayicons/system_notification_area.h"

#include <windows.h>

#include "trayicons/shell_layout_check.h"
#include "trayicons/shell_windows.h"
#include "trayicons/windows_edition.h"

namespace {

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

// What the buttons of a look were like.
struct ButtonCounts {
    size_t buttons = 0;
    size_t unreadable = 0;   // their record could not be read
    size_t ownerless = 0;    // their record names no window that exists
};

// Every button of one toolbar. Buttons whose record cannot be read, or whose
// owner window no longer exists, are left out and counted. False when the
// toolbar's process cannot be read at all.
bool ReadToolbar(ShellToolbar& reader, uint32_t toolbar, RunningProcesses& processes, WindowProcesses& windows,
                 NotificationAreaSnapshot& snapshot, ButtonCounts& counts) {
    if (!reader.Read(reinterpret_cast<HWND>(WidenHandle(toolbar)))) return false;
    for (size_t i = 0; i < reader.ButtonCount(); ++i) {
        ++counts.buttons;
        ShellIconFields record;
        if (!reader.Fields(i, record)) {
            ++counts.unreadable;
            continue;
        }
        // An icon whose owner has gone without deleting it is dead: the shell
        // drops it as soon as the mouse passes over it.
        const DWORD ownerId = windows.Of(record.hWnd);
        if (!ownerId) {
            ++counts.ownerless;
            continue;
        }

        NotificationAreaIcon icon;
        icon.path = processes.PathOf(ownerId);
        const std::wstring tooltip = reader.Tooltip(i);
        icon.tips = ConvertTooltip(tooltip);
        icon.wideTips.assign(tooltip.begin(), tooltip.end());
        icon.hWnd = record.hWnd;
        icon.uID = record.uID;
        icon.uCallbackMessage = record.uCallbackMessage;
        icon.hIcon = record.hIcon;
        snapshot.icons.push_back(std::move(icon));
        snapshot.windowOwners.emplace(record.hWnd, snapshot.icons.back().path);
    }
    return true;
}

}  // namespace

NotificationAreaSnapshot SystemNotificationArea::Read(const std::vector<uint32_t>& windows) {
    NotificationAreaSnapshot snapshot;
    snapshot.processesListed = processes_.List(snapshot.runningPaths);

    const TaskbarWindows area = FindTaskbarWindows();
    WindowProcesses windowProcesses;
    const bool toolbarFound = area.toolbar || area.overflowToolbar;
    // Without a toolbar, the shell's settings tell the icons where it keeps any.
    settingsRead_ = false;
    if (area.tray && !toolbarFound) {
        switch (settings_.Read(area.tray, processes_, snapshot)) {
            case IconSettingsReader::Result::NoKeys: break;
            case IconSettingsReader::Result::Read:
                settingsRead_ = true;
                snapshot.state = NotificationAreaState::Read;
                break;
            case IconSettingsReader::Result::NotAnswering:
                settingsRead_ = true;
                snapshot.state = NotificationAreaState::NotAnswering;
                break;
        }
    }
    if (!settingsRead_) {
        // A 32-bit build on 64-bit Windows never walks the 64-bit shell's
        // toolbar: the shell would write buttons larger than its buffers.
        static const bool toolbarReadable =
            CheckEdition(sizeof(void*), RunningUnderWow64(), true) == EditionCheck::Fits;
        ButtonCounts counts;
        bool answered = true;
        if (area.tray && toolbarFound && !toolbarReadable) {
            answered = false;
        } else if (area.tray && toolbarFound) {
            answered = ReadToolbar(toolbar_, area.toolbar, processes_, windowProcesses, snapshot, counts) &&
                       ReadToolbar(overflowToolbar_, area.overflowToolbar, processes_, windowProcesses, snapshot, counts);
            snapshot.areaIdentity = (uint64_t(area.overflowToolbar) << 32) | area.toolbar;
        }
        // A shell that cannot be opened or does not answer shows nothing of
        // its icons: none may be taken for gone.
        const bool hung = toolbar_.NotAnswering() || overflowToolbar_.NotAnswering();
        snapshot.state = answered ? AreaStateOf(area.tray != 0, toolbarFound, counts.buttons,
                                                 counts.unreadable, counts.ownerless)
                         : hung   ? NotificationAreaState::NotAnswering
                                  : NotificationAreaState::Unreadable;
    }
    for (uint32_t window : windows) {
        if (const DWORD processId = windowProcesses.Of(window))
            snapshot.windowOwners.emplace(window, processes_.PathOf(processId));
    }
    return snapshot;
}

bool SystemNotificationArea::SetIconPlace(const TrayIconState& icon, IconPlace place) {
    return settingsRead_ && settings_.SetPlace(icon, place);
}

bool SystemNotificationArea::ShellAnswers(unsigned ms) {
    return ::ShellAnswers(ms);
}
