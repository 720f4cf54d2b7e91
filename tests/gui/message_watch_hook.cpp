// A hook library a GUI test loads into the program under test: it counts the
// messages the program sends to its list view and what its thread takes from
// its queue, and can hold back the program's timer so that only the user's
// own commands refresh the window.
// It talks to the test through the shared block of message_watch_block.h.
#include "message_watch_block.h"

#include <commctrl.h>

namespace {

HANDLE mapping = nullptr;
watch::Block* block = nullptr;

void Count(watch::Counter counter) { InterlockedIncrement(&block->counts[counter]); }

// Appends the items' texts of `menu` and its submenus to `at`, one a line.
void AppendMenuTexts(HMENU menu, wchar_t*& at, const wchar_t* end) {
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION);
        for (const wchar_t* c = text; *c && at + 1 < end; ++c) *at++ = *c;
        if (at + 1 < end) *at++ = L'\n';
        if (HMENU submenu = GetSubMenu(menu, i)) AppendMenuTexts(submenu, at, end);
    }
    *at = L'\0';
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK WatchSentMessage(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && block) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent->hwnd == block->list) {
            switch (sent->message) {
                case LVM_INSERTITEMA: case LVM_INSERTITEMW: Count(watch::InsertItem); break;
                case LVM_DELETEITEM: Count(watch::DeleteItem); break;
                case LVM_DELETEALLITEMS: Count(watch::DeleteAllItems); break;
                case LVM_SETITEMCOUNT: Count(watch::SetItemCount); break;
                case LVM_SETIMAGELIST: Count(watch::SetImageList); break;
                case LVM_REDRAWITEMS: Count(watch::RedrawItems); break;
                case LVM_SETITEMSTATE: Count(watch::SetItemState); break;
                case WM_ERASEBKGND: Count(watch::EraseBackground); break;
                default: break;
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK WatchQueuedMessage(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE && block) {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        if (msg->hwnd == block->list && msg->message == WM_PAINT) Count(watch::Paint);
        if (msg->hwnd == block->timerWindow && msg->message == WM_TIMER) {
            if (block->holdTimers) {
                InterlockedIncrement(&block->heldTicks);
                msg->message = WM_NULL;   // the program sees nothing
            } else {
                // The time first: a reader that sees the count sees this tick's time or a later one.
                InterlockedExchange(&block->lastTickTime, LONG(msg->time));
                InterlockedIncrement(&block->refreshTicks);
            }
        }
        if (msg->hwnd == block->timerWindow && block->refreshFinishedMessage != 0 &&
            msg->message == block->refreshFinishedMessage) {
            InterlockedExchange(&block->lastFinishedStart, LONG(msg->wParam));
            InterlockedIncrement(&block->refreshesFinished);
        }
        if (msg->hwnd == block->timerWindow && msg->message == WM_NULL && msg->lParam == watch::MarkerTag) {
            wchar_t* at = block->systemMenu;
            AppendMenuTexts(GetSystemMenu(block->timerWindow, FALSE), at, at + sizeof block->systemMenu / sizeof(wchar_t));
            InterlockedExchange(&block->lastMarker, LONG(msg->wParam));
        }
        switch (msg->message) {
            case WM_KEYUP: case WM_SYSKEYUP: case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
                InterlockedIncrement(&block->releasesTaken);
                break;
            case WM_MOUSEMOVE: InterlockedIncrement(&block->movesTaken); break;
            case WM_LBUTTONDBLCLK: InterlockedIncrement(&block->doubleClicksTaken); break;
            default: break;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, watch::BlockName);
        if (mapping) block = static_cast<watch::Block*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    } else if (reason == DLL_PROCESS_DETACH) {
        if (block) UnmapViewOfFile(block);
        if (mapping) CloseHandle(mapping);
    }
    return TRUE;
}
