/*
 * Shares a named memory block with a hook library that runs inside the watched program, and turns
 * what that library records there into counts and waits. Start creates and fills the block, loads
 * the library, hooks the list's thread and proves the hook works with a first marker. After that
 * the hook writes the counters while this side polls them, and most waits end in Settle so that
 * the message just seen has also been handled. Without a block, reads give zeros or empty text and
 * waits give false.
 */
#include "message_watch.h"

#include "gui_driver.h"

#include "app/window_messages.h"

namespace watch {

namespace {

// Indexed by Counter, so the order must follow that enum; a name too few still compiles and leaves
// a null pointer for Describe.
const char* const CounterNames[CounterCount] = {
    "InsertItem", "DeleteItem", "DeleteAllItems", "SetItemCount", "SetImageList",
    "RedrawItems", "SetItemState", "Paint", "EraseBackground",
};

}  // namespace

// A false return leaves what was already acquired in place; Stop releases it, from the next Start
// or the destructor.
bool MessageWatch::Start(HWND list, HWND timerWindow) {
    Stop();
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Block), BlockName);
    if (!mapping_) return false;
    block_ = static_cast<Block*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Block)));
    if (!block_) return false;
    // The name may still be mapped from an earlier watch, in which case the old block comes back
    // with its old values.
    ZeroMemory(const_cast<Block*>(block_), sizeof(Block));
    block_->list = list;
    block_->timerWindow = timerWindow;
    block_->refreshFinishedMessage = RefreshFinishedMessage;
    // The library maps the block when it loads, here and in the program.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring library(path);
    library = library.substr(0, library.find_last_of(L"\\/") + 1) + L"message_watch.dll";
    library_ = LoadLibraryW(library.c_str());
    if (!library_) return false;
    // Zero for a window that is gone; passed on as a thread id it would ask for a hook on every
    // thread of the desktop, hence the check below.
    const DWORD thread = GetWindowThreadProcessId(list, nullptr);
    auto sent = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_, "WatchSentMessage")));
    auto queued = reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library_, "WatchQueuedMessage")));
    if (!sent || !queued || !thread) return false;
    sentHook_ = SetWindowsHookExW(WH_CALLWNDPROC, sent, library_, thread);
    queuedHook_ = SetWindowsHookExW(WH_GETMESSAGE, queued, library_, thread);
    if (!sentHook_ || !queuedHook_) return false;
    // The library is loaded into the program at its next message: the first
    // marker the hook sees shows it at work there.
    if (!Settle()) return false;
    Reset();
    return true;
}

bool MessageWatch::Settle(DWORD timeoutMs) {
    if (!block_) return false;
    // Serials are not restarted by Start, so a late marker from a timed-out call cannot satisfy a
    // newer one.
    const LONG serial = ++markers_;
    if (!PostMessageW(block_->timerWindow, WM_NULL, WPARAM(serial), MarkerTag)) return false;
    return gui::WaitFor([&] { return block_->lastMarker == serial; }, timeoutMs);
}

namespace {

// A tick comes once a second; a refresh of many records under a busy Wine
// may take some seconds more.
DWORD TicksTimeout(int count) { return DWORD(count) * 5000 + 10000; }

}  // namespace

bool MessageWatch::WaitForRefreshes(int count) {
    if (!block_) return false;
    const LONG target = block_->refreshTicks + count;
    if (!gui::WaitFor([&] { return block_->refreshTicks >= target; }, TicksTimeout(count))) return false;
    // The program reads the notification area on a thread of its own: the
    // refresh is over once a look begun at this tick or later has finished.
    const LONG tick = block_->lastTickTime;
    // The difference is taken signed so that it survives the wrap of the millisecond clock: a
    // start of 16 against a tick at -16 gives 32 and passes.
    return gui::WaitFor([&] { return block_->refreshesFinished > 0 && LONG(block_->lastFinishedStart - tick) >= 0; },
                        TicksTimeout(1)) &&
           Settle();
}

bool MessageWatch::WaitForHeldTicks(int count) {
    if (!block_) return false;
    const LONG target = block_->heldTicks + count;
    return gui::WaitFor([&] { return block_->heldTicks >= target; }, TicksTimeout(count)) && Settle();
}

LONG MessageWatch::ReleasesTaken() const { return block_ ? block_->releasesTaken : 0; }

LONG MessageWatch::MovesTaken() const { return block_ ? block_->movesTaken : 0; }

LONG MessageWatch::DoubleClicksTaken() const { return block_ ? block_->doubleClicksTaken : 0; }

// The caller reads `before` ahead of sending the input, since the program may take it before this
// wait begins.
bool MessageWatch::WaitForReleasesTaken(LONG before, LONG count) {
    return block_ && gui::WaitFor([&] { return block_->releasesTaken >= before + count; }, 10000) && Settle();
}

bool MessageWatch::WaitForMoveTaken(LONG before) {
    return block_ && gui::WaitFor([&] { return block_->movesTaken > before; }, 10000) && Settle();
}

bool MessageWatch::WaitForDoubleClickTaken(LONG before) {
    return block_ && gui::WaitFor([&] { return block_->doubleClicksTaken > before; }, 10000) && Settle();
}

void MessageWatch::Stop() {
    // Cleared while the block is still mapped, as the program's copy of the library can outlive
    // the hooks.
    if (block_) block_->holdTimers = 0;
    if (sentHook_) UnhookWindowsHookEx(sentHook_);
    if (queuedHook_) UnhookWindowsHookEx(queuedHook_);
    sentHook_ = queuedHook_ = nullptr;
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
    if (block_) UnmapViewOfFile(block_);
    block_ = nullptr;
    if (mapping_) CloseHandle(mapping_);
    mapping_ = nullptr;
}

Counts MessageWatch::Read() const {
    Counts counts = {};
    if (block_) {
        for (int i = 0; i < CounterCount; ++i) counts[i] = block_->counts[i];
    }
    return counts;
}

void MessageWatch::Reset() {
    if (!block_) return;
    for (int i = 0; i < CounterCount; ++i) InterlockedExchange(&block_->counts[i], 0);
}

void MessageWatch::HoldTimers(bool on) {
    if (block_) InterlockedExchange(&block_->holdTimers, on ? 1 : 0);
}

std::string Describe(const Counts& counts) {
    std::string text;
    for (int i = 0; i < CounterCount; ++i) {
        if (counts[i] == 0) continue;
        if (!text.empty()) text += ' ';
        text += std::string(CounterNames[i]) + "=" + std::to_string(counts[i]);
    }
    return text.empty() ? "none" : text;
}

std::wstring MessageWatch::SystemMenuTexts() const {
    return block_ ? std::wstring(block_->systemMenu) : std::wstring();
}

}  // namespace watch
