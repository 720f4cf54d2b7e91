// Watching the program under test from the inside: a hook library counts the
// messages the program sends to its list view (rows inserted, deleted,
// redrawn, the image list replaced, paints), sees its refreshes, the input
// it takes and when it has handled what it was given, and can hold back the
// program's refresh timer. Made for one test at a time.
#pragma once

#include "message_watch_block.h"

#include <array>
#include <string>

namespace watch {

using Counts = std::array<LONG, CounterCount>;

class MessageWatch {
public:
    MessageWatch() = default;
    ~MessageWatch() { Stop(); }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;

    // Hooks the thread of `list` (a window of another process); counting
    // starts from zero. `timerWindow` is the window whose timer HoldTimers holds.
    bool Start(HWND list, HWND timerWindow);
    void Stop();
    Counts Read() const;
    void Reset();
    // While on, the program's WM_TIMER messages to timerWindow are dropped.
    void HoldTimers(bool on);

    // Waits until the program has handled everything posted to it before the
    // call and is back in a message loop (its own, a menu's or a box's): a
    // marker posted behind it comes out of its queue. Input, paints and timer
    // ticks come out after posted messages, so they are not waited for.
    // False on time-out.
    bool Settle(DWORD timeoutMs = 10000);
    // Waits until the program's refresh timer has ticked `count` more times
    // than at the call and the refresh of the last tick has run to its end.
    bool WaitForRefreshes(int count);
    // Waits until `count` more ticks were held back: refreshes that would
    // have run without HoldTimers.
    bool WaitForHeldTicks(int count);
    // Keys and mouse buttons let go, mouse moves and left double clicks that
    // the program's thread has taken so far.
    LONG ReleasesTaken() const;
    LONG MovesTaken() const;
    LONG DoubleClicksTaken() const;
    // Waits until the program's thread has taken `count` more releases than
    // `before` (an earlier ReleasesTaken), then settles: the keys or clicks
    // have been handled.
    bool WaitForReleasesTaken(LONG before, LONG count = 1);
    // The same for one more mouse move, or double click, than `before`. A
    // double click is waited for as it comes: a box it opens makes the
    // window under the mouse let the release go unseen.
    bool WaitForMoveTaken(LONG before);
    bool WaitForDoubleClickTaken(LONG before);
    // The texts of the watched window's system menu as of the last Settle,
    // its submenus' items too, one a line.
    std::wstring SystemMenuTexts() const;

private:
    HANDLE mapping_ = nullptr;
    Block* block_ = nullptr;
    HMODULE library_ = nullptr;
    HHOOK sentHook_ = nullptr;
    HHOOK queuedHook_ = nullptr;
    LONG markers_ = 0;   // markers posted so far
};

// "SetItemCount=2 Paint=1" for the counts that are not zero.
std::string Describe(const Counts& counts);

}  // namespace watch
