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

struct Block {
    HWND list;                    // the list view whose messages are counted
    HWND timerWindow;             // WM_TIMER to this window is dropped while holdTimers
    volatile LONG holdTimers;
    volatile LONG counts[CounterCount];
};

}  // namespace watch
