#include "trayicons/shell/toolbar/toolbar_icon_reader.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <iterator>

#include "trayicons/shell/toolbar/shell_layout_check.h"
#include "trayicons/model/wide_tooltip.h"
#include "trayicons/shell/common/windows_edition.h"

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NOTIFYICONDATAW) == 956, "the record size with the balloon icon");
#endif

namespace {

// The tooltip in the ANSI code page, the one the state file declares (never
// the thread's, which may differ); empty when it cannot be converted.
std::string ConvertTooltip(const std::wstring& text) {
    if (text.empty()) return std::string();
    std::string converted(2 * (text.size() + 1), '\0');
    const int written = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()) + 1, &converted[0],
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

// Every button of one toolbar, each at `place`. Buttons whose record cannot
// be read, or whose owner window no longer exists, are left out and counted.
// False when the toolbar's process cannot be read at all.
bool ReadToolbar(ShellToolbar& reader, uint32_t toolbar, IconPlace place, RunningProcesses& processes,
                 WindowProcesses& windows, NotificationAreaSnapshot& snapshot, ButtonCounts& counts) {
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
        icon.widePath = processes.WholePathOf(ownerId);
        const std::wstring tooltip = reader.Tooltip(i);
        icon.tips = ConvertTooltip(tooltip);
        icon.wideTips.assign(tooltip.begin(), tooltip.end());
        icon.hWnd = record.hWnd;
        icon.uID = record.uID;
        icon.uCallbackMessage = record.uCallbackMessage;
        icon.hIcon = record.hIcon;
        // The toolbar says where the icon is; only the user moves it, by
        // dragging it in the shell, which no call of ours can do.
        icon.place = place;
        icon.placeFixed = true;
        snapshot.icons.push_back(std::move(icon));
        snapshot.windowOwners.emplace(record.hWnd, snapshot.icons.back().path);
    }
    return true;
}

}  // namespace

bool ToolbarIconReader::Read(const TaskbarWindows& area, RunningProcesses& processes,
                             WindowProcesses& windowProcesses, NotificationAreaSnapshot& snapshot) {
    // A 32-bit build on 64-bit Windows never walks the 64-bit shell's
    // toolbar: the shell would write buttons larger than its buffers.
    static const bool toolbarReadable = CheckEdition(sizeof(void*), RunningUnderWow64(), true) == EditionCheck::Fits;
    const bool toolbarFound = area.toolbar || area.overflowToolbar;
    ButtonCounts counts;
    bool answered = true;
    if (area.tray && toolbarFound && !toolbarReadable) {
        answered = false;
    } else if (area.tray && toolbarFound) {
        answered = ReadToolbar(toolbar_, area.toolbar, IconPlace::Taskbar, processes, windowProcesses, snapshot,
                               counts) &&
                   ReadToolbar(overflowToolbar_, area.overflowToolbar, IconPlace::Overflow, processes,
                               windowProcesses, snapshot, counts);
        snapshot.areaIdentity = (uint64_t(area.overflowToolbar) << 32) | area.toolbar;
    }
    // A shell that cannot be opened or does not answer shows nothing of its
    // icons: none may be taken for gone.
    const bool hung = toolbar_.NotAnswering() || overflowToolbar_.NotAnswering();
    snapshot.state = answered ? AreaStateOf(area.tray != 0, toolbarFound, counts.buttons, counts.unreadable,
                                             counts.ownerless)
                     : hung   ? NotificationAreaState::NotAnswering
                              : NotificationAreaState::Unreadable;
    return true;
}

bool ToolbarIconReader::MakeCall(const IconCall& call) {
    const TrayIconState& state = call.icon;
    const IconCall::Action action = call.action;
    // The wide call: the owner's tooltip goes back with every character it had.
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = reinterpret_cast<HWND>(WidenHandle(state.hWnd));
    data.uID = state.uID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = state.uCallbackMessage;
    // Icons come back whole: the owner's own icon while it works, else its
    // executable's.
    const uint32_t icon = action == IconCall::Show ? images_.ImageFor(state.hIcon, state.path) : state.hIcon;
    data.hIcon = reinterpret_cast<HICON>(WidenHandle(icon));
    const std::u16string tip = CutWideText(call.tooltip, std::size(data.szTip) - 1);
    memcpy(data.szTip, tip.data(), tip.size() * sizeof(char16_t));
    data.szTip[tip.size()] = L'\0';
    return Shell_NotifyIconW(action == IconCall::Show ? NIM_ADD : NIM_DELETE, &data) != FALSE;
}

bool ToolbarIconReader::SetIconPlace(const TrayIconState&, IconPlace) { return false; }
