/*
 * Answers DPI questions through user32 calls that older systems lack. Each public function looks
 * its call up once, keeps the pointer in a static and copes when it is null. WindowDpi and
 * SystemMetricForDpi then work from the one system DPI, while TakeOverDialogDpiScaling does
 * nothing.
 */
#include "platform/ui_dpi.h"

namespace ui {

namespace {

// The per-monitor calls exist from Windows 10 on: looked up, not linked.
template <typename Function>
Function UserFunction(const char* name) {
    static HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    // Never 0, which matters because SystemMetricForDpi divides by it.
    return dpi > 0 ? UINT(dpi) : DefaultDpi;
}

}  // namespace

UINT WindowDpi(HWND hwnd) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = UserFunction<GetDpiForWindowFunction>("GetDpiForWindow");
    // A null window, or a 0 from the call, leads to the system DPI below.
    const UINT dpi = getDpiForWindow && hwnd ? getDpiForWindow(hwnd) : 0;
    return dpi ? dpi : SystemDpi();
}

// Without the call the metric is scaled by ratio: 16 pixels on a 96 DPI system, asked for at 144,
// give 24.
int SystemMetricForDpi(int index, UINT dpi) {
    using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
    static const auto forDpi = UserFunction<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    if (forDpi) return forDpi(index, dpi);
    // One DPI for the whole system: its metrics are at that DPI.
    return MulDiv(GetSystemMetrics(index), int(dpi), int(SystemDpi()));
}

void TakeOverDialogDpiScaling(HWND dialog) {
    using SetDialogDpiChangeBehaviorFunction = BOOL(WINAPI*)(HWND, int, int);
    static const auto setBehavior = UserFunction<SetDialogDpiChangeBehaviorFunction>("SetDialogDpiChangeBehavior");
    constexpr int DisableAll = 1;   // DDC_DISABLE_ALL
    if (setBehavior) setBehavior(dialog, DisableAll, DisableAll);
}

}  // namespace ui
