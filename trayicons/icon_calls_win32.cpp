// Hiding and showing another program's icon in its owner's name.
#include "trayicons/system_notification_area.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <iterator>

#include "trayicons/wide_tooltip.h"

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NOTIFYICONDATAW) == 956, "the record size with the balloon icon");
#endif

SystemNotificationArea::SystemNotificationArea() = default;

SystemNotificationArea::~SystemNotificationArea() = default;

bool SystemNotificationArea::MakeCall(const IconCall& call) {
    const TrayIconState& state = call.icon;
    const IconCall::Action action = call.action;
    if (settingsRead_) return settings_.SetHidden(state, action == IconCall::Hide);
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

WindowOwners SystemNotificationArea::OwnersOf(const std::vector<uint32_t>& windows) { return owners_.OwnersOf(windows); }

bool SystemNotificationArea::ChooseImages(TrayIconStateTable& table) { return images_.Choose(table); }

void SystemNotificationArea::ReleaseUnusedImages(const TrayIconStateTable& table) { images_.ReleaseUnused(table); }
