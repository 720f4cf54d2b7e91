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

// WM_COPYDATA with this dwData and a uint32_t as payload (1 on, 0 off): while
// on, the host answers FALSE to every add, modify and delete. Answer: TRUE.
constexpr uintptr_t TrayHostSetRefuseRequest = 0x55464552;  // "REFU"

// WM_COPYDATA with this dwData and no payload: the host restarts as the shell
// does after a crash. It drops every icon, makes its windows anew and then
// broadcasts the registered message "TaskbarCreated". It answers TRUE once
// the new windows exist.
constexpr uintptr_t TrayHostRestartRequest = 0x52545352;  // "RSTR"

// WM_COPYDATA with this dwData and a uint32_t as payload (milliseconds): the
// host answers TRUE at once, then stops answering anything for that long, as
// a hung shell does: its windows take no message, its icons no call.
constexpr uintptr_t TrayHostFreezeRequest = 0x5A455246;  // "FREZ"
