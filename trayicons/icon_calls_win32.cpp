// Hiding and showing another program's icon in its owner's name.
#include "trayicons/notification_area.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <iterator>

#include "trayicons/wide_tooltip.h"

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NOTIFYICONDATAW) == 956, "the record size with the balloon icon");
#endif

NotificationArea::NotificationArea() = default;

NotificationArea::~NotificationArea() = default;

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
    const uint32_t icon = action == IconCall::Add ? images_.ImageFor(state.hIcon, state.path) : state.hIcon;
    data.hIcon = reinterpret_cast<HICON>(WidenHandle(icon));
    const std::u16string tip = CutWideText(call.tooltip, std::size(data.szTip) - 1);
    memcpy(data.szTip, tip.data(), tip.size() * sizeof(char16_t));
    data.szTip[tip.size()] = L'\0';
    return Shell_NotifyIconW(action == IconCall::Add ? NIM_ADD : NIM_DELETE, &data) != FALSE;
}

RefreshOutcome RefreshTable(TrayIconStateTable& table, NotificationArea& area, RowImages& images) {
    RefreshOutcome outcome = table.ApplySnapshot(area.Read(table.OwnerWindows()));
    for (const IconCall& call : outcome.calls) area.SetIconVisibility(call);
    // Images change only with the records; a quiet refresh looks at none.
    if (images.Choose(table) || outcome.rowsChanged) {
        outcome.rowsChanged = true;
        images.ReleaseUnused(table);
    }
    return outcome;
}
