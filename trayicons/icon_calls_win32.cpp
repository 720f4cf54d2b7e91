// Hiding and showing another program's icon in its owner's name, and the
// images that stand for icons this process cannot use.
#include "trayicons/notification_area.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <iterator>
#include <map>

#include "trayicons/path_forms.h"
#include "trayicons/wide_tooltip.h"

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NOTIFYICONDATAW) == 956, "the record size with the balloon icon");
#endif

namespace {

void DestroyIconHandle(uint32_t icon) {
DestroyIcon(reinterpret_cast<HICON>(WidenHandle(icon))); }

// Whether this process can draw or pass the icon: icons of programs that have
// exited are gone, and on some systems another process's icons cannot be used.
bool IconUsable(uint32_t icon) {
    if (icon == 0) return false;
    ICONINFO info = {};
    if (!GetIconInfo(reinterpret_cast<HICON>(WidenHandle(icon)), &info)) return false;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return true;
}

}  // namespace

NotificationArea::NotificationArea() : executableIcons_(DestroyIconHandle) {}

NotificationArea::~NotificationArea() = default;

uint32_t NotificationArea::ExecutableIcon(const std::string& path) {
    if (uint32_t cached = executableIcons_.Find(path)) return cached;
    // The executable's own first icon; the shell's file-type icon only when it
    // has none (some systems give every program a generic one there).
    // A path of MAX_PATH or more is opened in its short form.
    const std::wstring file = ShortPathForm(WidePath(path));
    HICON small = nullptr;
    if (!file.empty() && ExtractIconExW(file.c_str(), 0, nullptr, &small, 1) != 1) small = nullptr;
    if (!small && !file.empty()) {
        SHFILEINFOW fileInfo = {};
        SHGetFileInfoW(file.c_str(), 0, &fileInfo, sizeof fileInfo, SHGFI_ICON | SHGFI_SMALLICON);
        small = fileInfo.hIcon;
    }
    const uint32_t icon = NarrowHandle(small);
    // For a file that is not there (yet) some systems give a handle that is
    // no icon: not kept, so that the file is looked at again next time.
    if (IconUsable(icon)) {
        executableIcons_.Add(path, icon);
        return icon;
    }
    if (small) DestroyIcon(small);
    // A shared system icon: never destroyed, never null.
    return NarrowHandle(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)));   // IDI_APPLICATION
}

uint32_t NotificationArea::ImageFor(uint32_t hIcon, const std::string& path) {
    return IconUsable(hIcon) ? hIcon : ExecutableIcon(path);
}

bool NotificationArea::SetIconVisibility(const IconCall& call) {
    const TrayIconState& state = call.icon;
    const IconCall::Action action = call.action;
    if (settingsRead_) return settings_.SetHidden(state, action == IconCall::Delete);
    // The wide call: the owner's tooltip goes back with every character it had.
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = reinterpret_cast<HWND>(WidenHandle(state.hWnd));
    data.uID = state.uID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = state.uCallbackMessage;
    // Icons come back whole: the owner's own icon while it works, else its
    // executable's.
    const uint32_t icon = action == IconCall::Add ? ImageFor(state.hIcon, state.path) : state.hIcon;
    data.hIcon = reinterpret_cast<HICON>(WidenHandle(icon));
    const std::u16string tip = CutWideText(call.tooltip, std::size(data.szTip) - 1);
    memcpy(data.szTip, tip.data(), tip.size() * sizeof(char16_t));
    data.szTip[tip.size()] = L'\0';
    return Shell_NotifyIconW(action == IconCall::Add ? NIM_ADD : NIM_DELETE, &data) != FALSE;
}

bool NotificationArea::ChooseImages(TrayIconStateTable& table) {
    // Records loaded from the state file often share a path and an old
    // handle: each pair is looked at once.
    std::map<std::pair<uint32_t, std::string>, uint32_t> chosen;
    bool any = false;
    for (size_t i = 0; i < table.Count(); ++i) {
        if (table.RunState(i).image != 0) continue;
        const TrayIconState& state = table[i];
        auto found = chosen.find({state.hIcon, state.path});
        if (found == chosen.end())
            found = chosen.emplace(std::make_pair(state.hIcon, state.path), ImageFor(state.hIcon, state.path)).first;
        table.SetImage(i, found->second);
        any = true;
    }
    return any;
}

void NotificationArea::ReleaseUnusedImages(const TrayIconStateTable& table) {
    executableIcons_.ReleaseUnused(table);
}

RefreshOutcome RefreshTable(TrayIconStateTable& table, NotificationArea& area) {
    RefreshOutcome outcome = table.ApplySnapshot(area.Read(table.OwnerWindows()));
    for (const IconCall& call : outcome.calls) area.SetIconVisibility(call);
    // Images change only with the records; a quiet refresh looks at none.
    if (area.ChooseImages(table) || outcome.rowsChanged) {
        outcome.rowsChanged = true;
        area.ReleaseUnusedImages(table);
    }
    return outcome;
}
