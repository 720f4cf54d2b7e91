// Hiding and showing another program's icon in its owner's name.
#include "trayicons/tray_icon_state.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "trayicons/ansi_text.h"

#if defined(_WIN32) && !defined(_WIN64)
// The shell reads cbSize to tell which layout of the record it was handed, so the size must not
// drift.
static_assert(sizeof(NOTIFYICONDATAA) == 508, "the record size with the balloon icon");
#endif

// Gives the shell the owner's window and uID, the pair it knows an icon by.
bool TrayIconStateTable::SetIconVisibility(size_t index, uint32_t message) {
    if (index >= states.size()) return false;
    const TrayIconState& state = states[index];
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof data;
    data.hWnd = reinterpret_cast<HWND>(WidenHandle(state.hWnd));
    data.uID = state.uID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = state.uCallbackMessage;
    data.hIcon = reinterpret_cast<HICON>(WidenHandle(state.hIcon));
    // The limit leaves one byte of szTip for the terminator set below.
    const std::string tip = CutAnsiText(state.tips, sizeof data.szTip - 1);
    memcpy(data.szTip, tip.data(), tip.size());
    data.szTip[tip.size()] = '\0';
    return Shell_NotifyIconA(message, &data) != FALSE;
}
