#include "app/window/own_icon.h"

#include "app/window_messages.h"
#include "platform/ui_text.h"
#include "resources/resource.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr UINT OwnIconId = IDN_OWN_ICON;
// The Unicode record, so that the tooltip reads whole in any language.
constexpr DWORD NotifyIconDataSize = sizeof(NOTIFYICONDATAW);
// How long closing waits for the shell to take the icon away.
constexpr auto RemovalWait = std::chrono::milliseconds(1000);

NOTIFYICONDATAW OwnIconRecord(HWND hwnd) {
    NOTIFYICONDATAW record;
    std::memset(&record, 0, sizeof record);
    record.cbSize = NotifyIconDataSize;
    record.hWnd = hwnd;
    record.uID = OwnIconId;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    return record;
}

void SetTip(NOTIFYICONDATAW& record, const std::wstring& tip) {
    const size_t length = std::min(tip.size(), sizeof record.szTip / sizeof(wchar_t) - 1);
    std::memcpy(record.szTip, tip.c_str(), length * sizeof(wchar_t));
    record.szTip[length] = L'\0';
}

// True when the shell took the icon (or already had it).
bool AddInShell(HWND window, HICON icon, const std::wstring& tip) {
    NOTIFYICONDATAW record = OwnIconRecord(window);
    record.uCallbackMessage = OwnIconMessage;
    record.hIcon = icon;
    SetTip(record, tip);
    if (Shell_NotifyIconW(NIM_ADD, &record)) return true;
    // A shell that kept the icon from before refuses to add it twice.
    return Shell_NotifyIconW(NIM_MODIFY, &record) != FALSE;
}

}  // namespace

OwnNotifyIcon::OwnNotifyIcon(BackgroundWorker& worker, HWND window, HICON icon)
    : worker_(worker), window_(window), icon_(icon) {}

OwnNotifyIcon::~OwnNotifyIcon() {
    if (leftToShell_ || (!state_->shown && !state_->asking)) return;
    worker_.Post(
        [window = window_](BackgroundWorker::Clock::duration) {
            NOTIFYICONDATAW record = OwnIconRecord(window);
            Shell_NotifyIconW(NIM_DELETE, &record);
        },
        [] {});
    worker_.WaitUntilWorkDone(RemovalWait);
}

void OwnNotifyIcon::Show() {
    if (state_->shown || state_->asking) return;
    state_->asking = true;
    auto taken = std::make_shared<bool>(false);
    worker_.Post([taken, window = window_, icon = icon_, tip = ui::Text(IDS_OWN_ICON_TIP)](BackgroundWorker::Clock::duration) {
                     *taken = AddInShell(window, icon, tip);
                 },
                 [taken, weak = std::weak_ptr<State>(state_), generation = state_->shellGeneration] {
                     const std::shared_ptr<State> state = weak.lock();
                     if (!state) return;
                     state->asking = false;
                     // Taken by a notification area that has since been made anew: ask again.
                     state->shown = *taken && generation == state->shellGeneration;
                 });
}

void OwnNotifyIcon::Retell() {
    // The worker runs its jobs in order: this one after an add on its way.
    if (!state_->shown && !state_->asking) return;
    worker_.Post(
        [window = window_, tip = ui::Text(IDS_OWN_ICON_TIP)](BackgroundWorker::Clock::duration) {
            NOTIFYICONDATAW record = OwnIconRecord(window);
            record.uFlags = NIF_TIP;
            SetTip(record, tip);
            Shell_NotifyIconW(NIM_MODIFY, &record);
        },
        [] {});
}

void OwnNotifyIcon::ShellForgot() {
    state_->shown = false;
    ++state_->shellGeneration;
}
