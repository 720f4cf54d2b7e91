// Memory layouts inside the process that owns the notification area: the
// toolbar button (the platform's TBBUTTON) and the shell's record of one icon,
// to which a button's dwData points. The reader reads both from the shell's
// memory; the test host lays out its own records the same way.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#include <commctrl.h>
#endif

#if defined(_WIN64)
// The 64-bit shell: pointer-sized handles, two reserved words before the icon.
struct ShellIconRecord {
    uint64_t hWnd;              // owner window
    uint32_t uID;               // owner's identifier of the icon
    uint32_t uCallbackMessage;  // owner's callback message
    uint32_t reserved[2];
    uint64_t hIcon;             // icon handle
    uint8_t unread[400];
};
static_assert(sizeof(ShellIconRecord) == 432, "64-bit shell icon record");
static_assert(offsetof(ShellIconRecord, uID) == 8, "uID at 8");
static_assert(offsetof(ShellIconRecord, uCallbackMessage) == 12, "uCallbackMessage at 12");
static_assert(offsetof(ShellIconRecord, hIcon) == 24, "hIcon at 24");
static_assert(sizeof(TBBUTTON) == 32, "64-bit toolbar button");
static_assert(offsetof(TBBUTTON, dwData) == 16, "dwData at 16");
static_assert(offsetof(TBBUTTON, iString) == 24, "iString at 24");
#else
// The 32-bit shell.
struct ShellIconRecord {
    uint32_t hWnd;              // owner window
    uint32_t uID;               // owner's identifier of the icon
    uint32_t uCallbackMessage;  // owner's callback message
    uint8_t reserved[8];
    uint32_t hIcon;             // icon handle
    uint8_t unread[400];
};
static_assert(sizeof(ShellIconRecord) == 424, "32-bit shell icon record");
static_assert(offsetof(ShellIconRecord, uID) == 4, "uID at 4");
static_assert(offsetof(ShellIconRecord, uCallbackMessage) == 8, "uCallbackMessage at 8");
static_assert(offsetof(ShellIconRecord, hIcon) == 20, "hIcon at 20");
#if defined(_WIN32)
static_assert(sizeof(TBBUTTON) == 20, "32-bit toolbar button");
static_assert(offsetof(TBBUTTON, dwData) == 12, "dwData at 12");
static_assert(offsetof(TBBUTTON, iString) == 16, "iString at 16");
#endif
#endif

// Bytes of tooltip read from a button's iString: 512 UTF-16 code units.
constexpr size_t TooltipReadBytes = 1024;
