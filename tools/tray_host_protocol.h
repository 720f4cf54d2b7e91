// How a test or a control tool asks the notification-area host to act.
#pragma once

#include <cstdint>

// WM_COPYDATA with this dwData and a TrayHostClick as payload, sent to the
// host's "Shell_TrayWnd": the host clicks that icon, that is, it posts the
// owner window its callback message with the icon's uID as wParam and the
// mouse message as lParam. The host answers TRUE when it holds the icon.
constexpr uintptr_t TrayHostClickRequest = 0x4B434C43;  // "CLCK"

struct TrayHostClick {
    uint32_t hWnd;          // owner window, as a 32-bit value
    uint32_t uID;           // owner's identifier of the icon
    uint32_t mouseMessage;  // e.g. WM_LBUTTONDOWN (0x201)
};
