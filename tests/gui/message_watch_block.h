// The memory a GUI test shares with its hook library inside the program under
// test: which windows to watch, what to hold back, and the counts.
#pragma once

#include <windows.h>

namespace watch {

// A named mapping, one per Wine server (tests run one at a time).
constexpr const wchar_t* BlockName = L"Local\\QuillmereMessageWatch";

// Messages sent to the watched list view, counted by the hook.
enum Counter {
    InsertItem,      // LVM_INSERTITEMA / W
    DeleteItem,      // LVM_DELETEITEM
    DeleteAllItems,  // LVM_DELETEALLITEMS
    SetItemCount,    // LVM_SETITEMCOUNT
    SetImageList,    // LVM_SETIMAGELIST
    RedrawItems,     // LVM_REDRAWITEMS
    SetItemState,    // LVM_SETITEMSTATE
    Paint,           // WM_PAINT taken from the queue
    EraseBackground, // WM_ERASEBKGND
    CounterCount
};

// What the program's thread takes from its queue, counted apart from the
// list's messages: the ticks of the refresh timer, each a refresh that then
// runs (or, while held, does not), the markers a test posts to see that the
// program has handled everything before them, and the user's input:
// keys and buttons are counted as they are let go, double clicks as they
// come (what a double click opens may swallow the release).
struct Block {
    HWND list;                    // the list view whose messages are counted
    HWND timerWindow;             // WM_TIMER to this window is dropped while holdTimers
    volatile LONG holdTimers;
    volatile LONG counts[CounterCount];
    volatile LONG refreshTicks;   // WM_TIMER to timerWindow taken and let through
    volatile LONG heldTicks;      // WM_TIMER to timerWindow taken and dropped
    volatile LONG lastMarker;     // serial of the last marker taken
    volatile LONG releasesTaken;  // key and mouse button releases taken, to any window of the thread
    volatile LONG movesTaken;     // mouse moves taken, to any window of the thread
    volatile LONG doubleClicksTaken;  // left double clicks taken, to any window of the thread
    UINT refreshFinishedMessage;      // what the program posts itself when a refresh has run to its end
    volatile LONG lastTickTime;       // message time of the last WM_TIMER let through
    volatile LONG lastFinishedStart;  // wParam of the last refreshFinishedMessage: when that refresh began
    volatile LONG refreshesFinished;  // refreshFinishedMessage taken
    // The texts of timerWindow's system menu as the program holds them when
    // it takes a marker, submenus' items too, one a line: another process
    // cannot read a menu under Wine.
    wchar_t systemMenu[2048];
};

// A marker: WM_NULL posted to timerWindow with this lParam and a serial as wParam.
constexpr LPARAM MarkerTag = 0x51554D4B;

}  // namespace watch
