// Watching the program under test from the inside: a hook library counts the
// messages the program sends to its list view (rows inserted, deleted,
// redrawn, the image list replaced, paints) and can hold back the program's
// refresh timer. Made for one test at a time.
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

private:
    HANDLE mapping_ = nullptr;
    Block* block_ = nullptr;
    HMODULE library_ = nullptr;
    HHOOK sentHook_ = nullptr;
    HHOOK queuedHook_ = nullptr;
};

// "SetItemCount=2 Paint=1" for the counts that are not zero.
std::string Describe(const Counts& counts);

}  // namespace watch
