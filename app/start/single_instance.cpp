#include "app/start/single_instance.h"

namespace {

// Per session: each user's desktop has its own notification area.
const char* const MutexName = "Local\\TestQuillmere.SingleInstance";
const char* const MainWindowProperty = "TestQuillmere.MainWindow";
// The running copy may still be starting, with a large state file to read.
constexpr DWORD WindowWaitMs = 15000;
constexpr UINT AnswerWaitMs = 5000;

BOOL CALLBACK FindMarked(HWND hwnd, LPARAM found) {
    if (!GetPropA(hwnd, MainWindowProperty)) return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

}  // namespace

SingleInstance::SingleInstance()
    : mutex_(CreateMutexA(nullptr, FALSE, MutexName)), first_(GetLastError() != ERROR_ALREADY_EXISTS) {
    // Without a mutex at all there is nothing to share; run alone.
    if (!mutex_) first_ = true;
}

SingleInstance::~SingleInstance() {
    if (mutex_) CloseHandle(mutex_);
}

bool SingleInstance::BringRunningCopyForward() const {
    const UINT message = ShowMainWindowMessage();
    const DWORD start = GetTickCount();
    for (;;) {
        HWND window = nullptr;
        EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&window));
        if (window) {
            // This copy was just started by the user, so it may pass the right
            // to take the foreground on.
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            AllowSetForegroundWindow(pid);
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutA(window, message, 0, 0, SMTO_ABORTIFHUNG, AnswerWaitMs, &answer) &&
                answer == DWORD_PTR(ShownMainWindowAnswer))
                return true;
        }
        if (GetTickCount() - start > WindowWaitMs) return false;
        Sleep(100);
    }
}

void MarkMainWindow(HWND hwnd) { SetPropA(hwnd, MainWindowProperty, reinterpret_cast<HANDLE>(1)); }

void UnmarkMainWindow(HWND hwnd) { RemovePropA(hwnd, MainWindowProperty); }

HWND FindMainWindow() {
    HWND window = nullptr;
    EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&window));
    return window;
}

bool RunningCopyClaimsSession() {
    // Opened, never created: asking must not claim the session.
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, MutexName);
    if (mutex) CloseHandle(mutex);
    return mutex != nullptr;
}

UINT ShowMainWindowMessage() { return RegisterWindowMessageA("TestQuillmere.ShowMainWindow"); }

UINT ExitMessage() { return RegisterWindowMessageA("TestQuillmere.Exit"); }
