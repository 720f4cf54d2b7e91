// What one look at the notification area saw, as plain values: the adapter
// fills it from the shell, the table's rules read it. Nothing here knows the
// platform, so every rule can be tested with made-up snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Where the shell shows an icon.
enum class IconPlace : uint8_t {
    Unknown,    // not seen in this run (a record from the state file)
    Taskbar,
    Overflow,   // in the menu of icons the taskbar does not show
};

// One icon of the notification area (main toolbar or overflow area).
struct NotificationAreaIcon {
    std::string path;              // owner's executable; empty when the owner could not be opened
    // The path whole (UTF-16) where `path` is not the path itself: its short
    // form, or, where there is none, the ANSI form with "?" for what the code
    // page cannot hold. Empty otherwise.
    std::u16string widePath;
    std::string tips;              // tooltip, in the ANSI code page
    std::u16string wideTips;       // tooltip as the shell holds it (UTF-16)
    uint32_t hWnd = 0;             // owner window
    uint32_t uID = 0;              // owner's identifier of the icon
    uint32_t uCallbackMessage = 0;
    uint32_t hIcon = 0;            // the icon handle, as the shell holds it
    // An image the reader made of the icon where the shell's handle is not
    // known (0: none; the owner's executable then stands in).
    uint32_t image = 0;
    IconPlace place = IconPlace::Unknown;
    // The shell gives no call to move the icon (the toolbar shells: the user
    // drags it there).
    bool placeFixed = false;
    // A guess, not something the shell reports: a hide of ours was accepted
    // within the last few looks and the icon has stayed at its window, so the
    // shell most likely still keeps it hidden (only a shell that keeps hidden
    // icons; it tells no one whether an icon is hidden).
    bool likelyStillHidden = false;
};

enum class NotificationAreaState {
    Read,         // the toolbars were found and read
    NoShell,      // no "Shell_TrayWnd": the shell is not running (or restarting)
    NoToolbar,    // a taskbar without a notification-area toolbar (Windows 11)
    Unreadable,   // toolbar buttons exist, but not one of them could be read
    NoLiveOwners, // buttons were read, but none names a window that exists
    NotAnswering, // the shell did not answer in time: it is busy or hung
};

// Live windows that were asked about, each with the path of its process's
// executable (the placeholder text when that cannot be read). A window that
// is not in the map does not exist.
using WindowOwners = std::unordered_map<uint32_t, std::string>;

struct NotificationAreaSnapshot {
    NotificationAreaState state = NotificationAreaState::NoShell;
    // The toolbar windows the icons came from. A different value means the
    // shell made its notification area anew.
    uint64_t areaIdentity = 0;
    std::vector<NotificationAreaIcon> icons;   // main toolbar first, then the overflow area
    std::vector<std::string> runningPaths;     // one per running process
    bool processesListed = true;               // false: the process list could not be read
    WindowOwners windowOwners;                 // the icons' owners and every record's hWnd
    // Whether the icons carry their callback messages and icon handles. A
    // shell that does not tell them gives 0 for both, and an icon added back
    // without them would not answer its owner.
    bool callbacksKnown = true;
    // Whether the tooltips are the current ones, or the first each icon had.
    bool tooltipsCurrent = true;
};
