#include "app/own_icon.h"

#include "app/window_messages.h"
#include "resources/resource.h"

#include <shellapi.h>

#include <cstring>

namespace {

constexpr UINT OwnIconId = IDN_OWN_ICON;
// The record that includes the balloon icon: 508 bytes on 32-bit Windows.
constexpr DWORD NotifyIconDataSize = sizeof(NOTIFYICONDATAA);
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(NOTIFYICONDATAA) == 508, "the 32-bit notification icon record");
#endif
// How long closing waits for the shell to take the icon away.
constexpr auto RemovalWait = std::chrono::milliseconds(1000);

NOTIFYICONDATAA OwnIconRecord(HWND hwnd) {
    NOTIFYICONDATAA record;
    std::memset(&record, 0, sizeof record);
    record.cbSize = NotifyIconDataSize;
    record.hWnd = hwnd;
    record.uID = OwnIconId;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    return record;
}

// True when the shell took the icon (or already had it).
bool AddInShell(HWND window, HICON icon) {
    NOTIFYICONDATAA record = OwnIconRecord(window);
    record.uCallbackMessage = OwnIconMessage;
    record.hIcon = icon;
    const char tip[] = "托盘图标管理器";
    static_assert(sizeof tip <= sizeof record.szTip, "the tooltip fits the record");
    std::memcpy(record.szTip, tip, sizeof tip);
    if (Shell_NotifyIconA(NIM_ADD, &record)) return true;
    // A shell that kept the icon from before refuses to add it twice.
    return Shell_NotifyIconA(NIM_MODIFY, &record) != FALSE;
}

}  // namespace

OwnNotifyIcon::OwnNotifyIcon(BackgroundWorker& worker, HWND window, HICON icon)
    : worker_(worker), window_(window), icon_(icon) {}

OwnNotifyIcon::~OwnNotifyIcon() {
    if (leftToShell_ || (!state_->shown && !state_->asking)) return;
    worker_.Post(
        [window = window_](BackgroundWorker::Clock::duration) {
            NOTIFYICONDATAA record = OwnIconRecord(window);
            Shell_NotifyIconA(NIM_DELETE, &record);
        },
        [] {});
    worker_.WaitUntilWorkDone(RemovalWait);
}

void OwnNotifyIcon::Show() {
    if (state_->shown || state_->asking) return;
    state_->asking = true;
    auto taken = std::make_shared<bool>(false);
    worker_.Post([taken, window = window_, icon = icon_](BackgroundWorker::Clock::duration) {
                     *taken = AddInShell(window, icon);
                 },
                 [taken, weak = std::weak_ptr<State>(state_), generation = state_->shellGeneration] {
                     const std::shared_ptr<State> state = weak.lock();
                     if (!state) return;
                     state->asking = false;
                     // Taken by a notification area that has since been made anew: ask again.
                     state->shown = *taken && generation == state->shellGeneration;
                 });
}

void OwnNotifyIcon::ShellForgot() {
    state_->shown = false;
    ++state_->shellGeneration;
}
