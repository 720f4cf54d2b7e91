// The program's own notification icon, the system menu's items (start at
// log-on, About), and the minimise and maximise rules.
#include "app/own_icon.h"

#include "app/about_dialog.h"
#include "app/main_dialog.h"
#include "app/quillmere_app.h"
#include "app/start_at_logon.h"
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

NOTIFYICONDATAA OwnIconRecord(HWND hwnd) {
    NOTIFYICONDATAA record;
    std::memset(&record, 0, sizeof record);
    record.cbSize = NotifyIconDataSize;
    record.hWnd = hwnd;
    record.uID = OwnIconId;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    return record;
}

}  // namespace

void CTestQuillmereDlg::AddAboutMenuItem() {
    HMENU menu = GetSystemMenu(GetSafeHwnd(), FALSE);
    if (!menu) return;
    char text[256] = {};
    if (LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUTBOX, text, sizeof text) <= 0 || !text[0]) return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AddStartAtLogonItem(menu);
    ShowStartAtLogonCheck(menu, theApp.Settings());
    AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, text);
}

bool AddOwnNotifyIcon(HWND window, HICON icon) {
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

void RemoveOwnNotifyIcon(HWND window) {
    NOTIFYICONDATAA record = OwnIconRecord(window);
    Shell_NotifyIconA(NIM_DELETE, &record);
}

void CTestQuillmereDlg::OnOwnIconNotify(WPARAM wParam, LPARAM lParam) {
    if (wParam != OwnIconId) return;
    if (lParam != WM_LBUTTONDBLCLK && lParam != WM_RBUTTONDOWN) return;
    BringToFront();
}

bool CTestQuillmereDlg::OnSysCommand(WPARAM nID) {
    switch (nID & 0xFFF0) {
        case IDM_ABOUTBOX: {
            CAboutDlg about(GetSafeHwnd(), table.StateFilePath());
            about.DoModal();
            return true;
        }
        case IDM_START_AT_LOGON:
            ToggleStartAtLogon(GetSystemMenu(GetSafeHwnd(), FALSE), theApp.Settings());
            return true;
        case SC_MAXIMIZE:
            // Never maximised: the window keeps the size the user gave it by
            // its border. A double-click on the caption arrives here too.
            return true;
        case SC_MINIMIZE:
            // Without the own icon nothing could bring a hidden window back:
            // it goes to the taskbar as any window does.
            if (!ownIconShown_) return false;
            // Hidden entirely, taskbar button included; the own icon brings it back.
            ShowWindow(GetSafeHwnd(), SW_HIDE);
            return true;
        default:
            return false;
    }
}
