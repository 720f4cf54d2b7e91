#include "app/main_dialog.h"

#include "app/about_dialog.h"
#include "app/quillmere_app.h"
#include "app/state_file_notices.h"
#include "app/single_instance.h"
#include "app/start_at_logon.h"
#include "app/window_messages.h"
#include "platform/ui_dpi.h"
#include "platform/ui_placement.h"
#include "resources/resource.h"
#include "trayicons/exit_rule.h"

#include <algorithm>

namespace {

constexpr UINT_PTR RefreshTimer = 1;
constexpr UINT RefreshPeriodMs = 1000;
// Work the shell has had for this long without answering means it is hung
// (or very busy): the line above the list says so, and hide and show wait.
constexpr auto NotAnsweringAfter = std::chrono::milliseconds(2500);
// Lengths at 96 DPI.
constexpr int ListMargin = 10;
constexpr int MinimumWidth = 360;
constexpr int MinimumHeight = 240;

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// The most lines the notice above the list takes; a longer text is cut.
constexpr int NoticeMostLines = 3;

// Height of the text of `control` in its font, wrapped to `width`: whole
// lines, at least one, at most NoticeMostLines.
int WrappedTextHeight(HWND control, int width) {
    char text[1024] = {};
    GetWindowTextA(control, text, sizeof text);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    RECT room = {0, 0, width, 0};
    DrawTextA(dc, text, -1, &room, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    const int line = metrics.tmHeight + metrics.tmExternalLeading;
    const int lines = line > 0 ? (room.bottom - room.top + line - 1) / line : 1;
    return line * std::max(1, std::min(lines, NoticeMostLines));
}

}  // namespace

CTestQuillmereDlg::CTestQuillmereDlg()
    : ui::Dialog(IDD_TESTQUILLMERE_DIALOG),
      hAppIcon(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      iconList_(table),
      shellArea_(std::make_shared<NotificationArea>()),
      // From the worker's thread: only a posted message reaches the window's.
      shellWorker_([this] { PostMessageA(GetSafeHwnd(), ShellWorkDoneMessage, 0, 0); }),
      taskbarCreatedMessage_(RegisterWindowMessageA("TaskbarCreated")),
      showWindowMessage_(ShowMainWindowMessage()) {}

CTestQuillmereDlg::~CTestQuillmereDlg() {
    if (scaledFont_) DeleteObject(scaledFont_);
}

void CTestQuillmereDlg::DoDataExchange() { iconList_.Attach(GetDlgItem(IDC_ICON_LIST)); }

BOOL CTestQuillmereDlg::PreTranslateMessage(MSG* msg) {
    // Escape never closes the window; only WM_CLOSE ends it.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
    if (OnListKey(*msg)) return TRUE;
    return ui::Dialog::PreTranslateMessage(msg);
}

bool CTestQuillmereDlg::OnListKey(const MSG& msg) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (!down && !up) return false;
    if (msg.hwnd != GetSafeHwnd() && !IsChild(GetSafeHwnd(), msg.hwnd)) return false;
    const WPARAM key = msg.wParam;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = (HIWORD(msg.lParam) & KF_ALTDOWN) != 0;
    if (key == VK_F5 && !alt) {
        if (down) RefreshNow();
        return true;
    }
    if (msg.hwnd != iconList_.Window()) return false;
    if ((key == VK_RETURN || key == VK_SPACE) && !alt) {
        // As a double-click on the selected row; the dialog never sees the key.
        if (msg.message == WM_KEYDOWN) {
            const size_t index = iconList_.SelectedRecord();
            if (index < table.Count()) ToggleRecord(index);
        }
        return true;
    }
    if (key == VK_APPS || (key == VK_F10 && shift)) {
        // Both halves of the key: the system would make a second menu of the other.
        if (down) ShowRowMenu(POINT{}, true);
        return true;
    }
    return false;
}

BOOL CTestQuillmereDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    theApp.SetMainWindow(GetSafeHwnd());
    MarkMainWindow(GetSafeHwnd());
    dpi_ = ui::WindowDpi(GetSafeHwnd());
    ui::TakeOverDialogDpiScaling(GetSafeHwnd());

    AddSystemMenuItems();
    SendMessageA(GetSafeHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hAppIcon));
    SendMessageA(GetSafeHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hAppIcon));

    iconList_.Create(dpi_);
    ownIcon_.emplace(shellWorker_, GetSafeHwnd(), hAppIcon);
    ui::CenterIn(GetSafeHwnd(), ui::StartWorkArea(GetSafeHwnd()));

    table.SetStateFilePath(theApp.Settings().stateFile);
    loadNotice_ = LoadNotice(table.LoadStateFile(), table.StateFilePath());
    if (!loadNotice_.empty()) UpdateNotice();
    // The first refresh also adds the own icon; the rows follow when the
    // shell has answered.
    RefreshNow();
    iconList_.RebuildList();
    OnSize();

    SetTimer(GetSafeHwnd(), RefreshTimer, RefreshPeriodMs, nullptr);
    return TRUE;
}

bool CTestQuillmereDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_PAINT:
            if (!IsIconic(GetSafeHwnd())) return false;
            OnPaint();
            return true;
        case WM_QUERYDRAGICON:
            result = reinterpret_cast<LRESULT>(hAppIcon);
            return true;
        case WM_SIZE:
            OnSize();
            return true;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return true;
        case WM_DPICHANGED:
            OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return true;
        case WM_NOTIFY: {
            const NMHDR& notice = *reinterpret_cast<const NMHDR*>(lParam);
            if (notice.hwndFrom == iconList_.Window() && notice.code == NM_DBLCLK) {
                const size_t index = iconList_.RecordOfRow(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
                if (index < table.Count()) ToggleRecord(index);
                result = 0;
                return true;
            }
            return iconList_.OnNotify(notice, lParam, result);
        }
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) != iconList_.Window()) return false;
            // -1: from the keyboard, for the selected row.
            ShowRowMenu(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}, lParam == -1);
            return true;
        case ColumnsResizedMessage:
            iconList_.OnColumnsResized();
            return true;
        case WM_CLOSE:
            OnClose();
            return true;
        case WM_TIMER:
            OnTimer();
            return true;
        case ShellWorkDoneMessage:
            shellWorker_.RunFinished();
            return true;
        case RefreshFinishedMessage:
            return true;
        case OwnIconMessage:
            if (wParam == IDN_OWN_ICON && (lParam == WM_LBUTTONDBLCLK || lParam == WM_RBUTTONDOWN)) BringToFront();
            result = 0;
            return true;
        case WM_SYSCOMMAND:
            return OnSysCommand(wParam);
        case WM_INITMENUPOPUP:
            if (HIWORD(lParam)) ShowStartAtLogonCheck(GetSystemMenu(GetSafeHwnd(), FALSE), theApp.Settings());
            return false;
        case WM_DESTROY:
            UnmarkMainWindow(GetSafeHwnd());
            iconList_.Destroy();
            return false;
        case WM_ENDSESSION:
            OnEndSession(wParam != FALSE);
            result = 0;
            return true;
        default:
            if (message == taskbarCreatedMessage_ && message != 0) {
                // A new notification area knows nothing of our icon; without
                // it a window hidden by minimising could never come back.
                if (ownIcon_) ownIcon_->ShellForgot();
                table.NoteShellRestarted();
                RefreshNow();
                return true;
            }
            if (message == showWindowMessage_ && message != 0) {
                BringToFront();
                result = ShownMainWindowAnswer;
                return true;
            }
            return false;
    }
}

void CTestQuillmereDlg::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(GetSafeHwnd(), &paint);
    SendMessageA(GetSafeHwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    DrawIcon(dc, (w - cx + 1) / 2, (h - cy + 1) / 2, hAppIcon);
    EndPaint(GetSafeHwnd(), &paint);
}

void CTestQuillmereDlg::OnSize() {
    // Before the list is bound it keeps its place from the dialog template.
    if (!iconList_.Window()) return;
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    const int margin = ui::ScaleToDpi(ListMargin, dpi_);
    int top = client.top + margin;
    HWND notice = GetDlgItem(IDC_AREA_NOTICE);
    // The notice's own style: the dialog may not be visible yet.
    if (notice && (GetWindowLongA(notice, GWL_STYLE) & WS_VISIBLE)) {
        // The notice takes the lines its text needs above the list.
        const int width = client.right - client.left - 2 * margin;
        const int height = WrappedTextHeight(notice, width);
        MoveWindow(notice, client.left + margin, top, width, height, TRUE);
        top += height + margin / 2;
    }
    iconList_.Place(RECT{client.left + margin, top, client.right - margin, client.bottom - margin});
}

void CTestQuillmereDlg::OnGetMinMaxInfo(MINMAXINFO* info) const {
    // Room for the fixed columns and a few rows; smaller shows nothing useful.
    info->ptMinTrackSize.x = ui::ScaleToDpi(MinimumWidth, dpi_);
    info->ptMinTrackSize.y = ui::ScaleToDpi(MinimumHeight, dpi_);
}

void CTestQuillmereDlg::OnDpiChanged(UINT dpi, const RECT& suggested) {
    if (dpi == 0 || dpi == dpi_) return;
    const UINT before = dpi_;
    dpi_ = dpi;
    // The dialog's font at the new DPI, for the list and the notice.
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(iconList_.Window(), WM_GETFONT, 0, 0)), sizeof font, &font);
    font.lfHeight = MulDiv(font.lfHeight, int(dpi), int(before));
    HFONT scaled = CreateFontIndirectA(&font);
    SendMessageA(iconList_.Window(), WM_SETFONT, reinterpret_cast<WPARAM>(scaled), TRUE);
    SendMessageA(GetDlgItem(IDC_AREA_NOTICE), WM_SETFONT, reinterpret_cast<WPARAM>(scaled), TRUE);
    if (scaledFont_) DeleteObject(scaledFont_);
    scaledFont_ = scaled;

    iconList_.SetDpi(dpi);
    SetWindowPos(GetSafeHwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    OnSize();
}

void CTestQuillmereDlg::BringToFront() {
    HWND hwnd = GetSafeHwnd();
    ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A question box open over the window is what must come forward.
    SetForegroundWindow(GetLastActivePopup(hwnd));
}

void CTestQuillmereDlg::OnTimer() {
    if (ShellNotAnswering()) ShowAreaNotice(NotificationAreaState::NotAnswering);
    RefreshNow();
}

void CTestQuillmereDlg::RefreshNow() {
    if (refreshing_) return;   // the look in flight will show the same
    refreshing_ = true;
    // What started it, for whoever watches the refreshes finish.
    const DWORD startedAt = DWORD(GetMessageTime());
    // Until the shell takes the own icon, every look asks again first: at
    // log-on the shell may not be up yet.
    if (ownIcon_) ownIcon_->Show();
    auto snapshot = std::make_shared<NotificationAreaSnapshot>();
    std::shared_ptr<NotificationArea> shell = shellArea_;
    shellWorker_.Post(
        [snapshot, shell, windows = table.OwnerWindows()](ShellWorker::Clock::duration) {
            *snapshot = shell->Read(windows);
        },
        [this, snapshot, startedAt] { TakeAreaLook(*snapshot, startedAt); });
}

void CTestQuillmereDlg::TakeAreaLook(const NotificationAreaSnapshot& snapshot, DWORD startedAt) {
    RefreshOutcome outcome = table.ApplySnapshot(snapshot);
    // The shell made its notification area anew without telling us.
    if (outcome.areaRecreated && ownIcon_) ownIcon_->ShellForgot();
    if (windowArea_.ChooseImages(table) || outcome.rowsChanged) {
        outcome.rowsChanged = true;
        windowArea_.ReleaseUnusedImages(table);
    }
    ShowAreaNotice(outcome.state);
    // Where the shell gives only the first tooltip of each icon, the tips
    // column's heading says so.
    if (outcome.state == NotificationAreaState::Read)
        iconList_.SetTipsHeadingTip(snapshot.tooltipsCurrent
                                        ? std::string()
                                        : "这个系统只提供每个图标最初的提示信息，不是当前的提示信息。");
    iconList_.RebuildList();
    SaveIfChanged();
    if (outcome.calls.empty()) {
        EndRefresh(startedAt);
        return;
    }
    std::shared_ptr<NotificationArea> shell = shellArea_;
    shellWorker_.Post(
        [shell, calls = std::move(outcome.calls)](ShellWorker::Clock::duration) {
            for (const IconCall& call : calls) shell->SetIconVisibility(call);
        },
        [this, startedAt] { EndRefresh(startedAt); });
}

void CTestQuillmereDlg::EndRefresh(DWORD startedAt) {
    refreshing_ = false;
    PostMessageA(GetSafeHwnd(), RefreshFinishedMessage, startedAt, 0);
}

bool CTestQuillmereDlg::ShellNotAnswering() const {
    return shownAreaState_ == NotificationAreaState::NotAnswering || shellWorker_.Busy() >= NotAnsweringAfter;
}

void CTestQuillmereDlg::ShowAreaNotice(NotificationAreaState state) {
    if (state == shownAreaState_) return;
    shownAreaState_ = state;
    UpdateNotice();
}

void CTestQuillmereDlg::UpdateNotice() {
    std::string text;
    switch (shownAreaState_) {
        case NotificationAreaState::Read: break;
        case NotificationAreaState::NoShell:
            text = "找不到任务栏，列表暂时没有更新。";
            break;
        case NotificationAreaState::NoToolbar:
            text = "这个系统的任务栏没有通知区域工具栏（例如 Windows 11），无法列出其他程序的图标。";
            break;
        case NotificationAreaState::Unreadable:
            text = "无法读取通知区域：其中的图标一个也读不出来。";
            break;
        case NotificationAreaState::NoLiveOwners:
            text = "无法读取通知区域：其中的图标读不出所属的程序，或者都属于已经结束的程序。";
            break;
        case NotificationAreaState::NotAnswering:
            text = "通知区域没有响应，列表暂时没有更新。";
            break;
    }
    for (const std::string* part : {&loadNotice_, &saveNotice_}) {
        if (!part->empty()) text += (text.empty() ? "" : "  ") + *part;
    }
    HWND notice = GetDlgItem(IDC_AREA_NOTICE);
    SetWindowTextA(notice, text.c_str());
    ShowWindow(notice, text.empty() ? SW_HIDE : SW_SHOW);
    OnSize();
}

void CTestQuillmereDlg::SaveIfChanged() {
    if (table.TakeUnsavedChange()) SaveNow();
}

bool CTestQuillmereDlg::SaveNow() {
    const StateFileSave save = table.SaveStateFile();
    // A failed save is said until one succeeds; it is tried again at the
    // next change and at exit.
    const std::string notice = SaveNotice(save, table.StateFilePath());
    // The file the load could not keep aside is kept now: the save says so.
    const bool keptNow = !save.keptAside.empty() && !loadNotice_.empty();
    if (keptNow) loadNotice_.clear();
    if (notice != saveNotice_ || keptNow) {
        saveNotice_ = notice;
        UpdateNotice();
    }
    return save.written;
}

void CTestQuillmereDlg::OnClose() {
    // Fresh owners: only a hidden icon that could still be shown is asked about.
    table.UpdateOwners(windowArea_.OwnersOf(table.OwnerWindows()));
    const std::string question = HiddenIconExitQuestion(table);
    if (!question.empty() && MessageBoxA(GetSafeHwnd(), question.c_str(), "提示",
                                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (!SaveNow() && MessageBoxA(GetSafeHwnd(), FailedSaveExitQuestion(table.StateFilePath()).c_str(), "提示",
                                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;

    // The own icon goes with the window; a shell that does not answer is
    // not waited for, it drops the icon of a window that no longer exists.
    if (ShellNotAnswering()) ownIcon_->LeaveToShell();
    ownIcon_.reset();
    OnCancel();
}

void CTestQuillmereDlg::OnEndSession(bool ending) {
    // Logging off or shutting down skips WM_CLOSE: save the records now, or the
    // hidden icons could never be shown again.
    if (ending) SaveNow();
}

void CTestQuillmereDlg::AddSystemMenuItems() {
    HMENU menu = GetSystemMenu(GetSafeHwnd(), FALSE);
    if (!menu) return;
    char text[256] = {};
    if (LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUTBOX, text, sizeof text) <= 0 || !text[0]) return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AddStartAtLogonItem(menu);
    ShowStartAtLogonCheck(menu, theApp.Settings());
    AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, text);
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
            if (!ownIcon_ || !ownIcon_->Shown()) return false;
            // Hidden entirely, taskbar button included; the own icon brings it back.
            ShowWindow(GetSafeHwnd(), SW_HIDE);
            return true;
        default:
            return false;
    }
}
