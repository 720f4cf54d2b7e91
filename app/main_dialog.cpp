#include "app/main_dialog.h"

#include "app/quillmere_app.h"
#include "resources/resource.h"

namespace {

constexpr UINT_PTR RefreshTimer = 1;
constexpr UINT RefreshPeriodMs = 1000;
constexpr int ListMargin = 10;

}  // namespace

CTestQuillmereDlg::CTestQuillmereDlg()
    : ui::Dialog(IDD_TESTQUILLMERE_DIALOG),
      hAppIcon(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      placeholderIcon_(LoadIconA(nullptr, MAKEINTRESOURCEA(32512))),   // IDI_APPLICATION
      taskbarCreatedMessage_(RegisterWindowMessageA("TaskbarCreated")) {}

CTestQuillmereDlg::~CTestQuillmereDlg() = default;

void CTestQuillmereDlg::DoDataExchange() { listCtrl.Attach(GetDlgItem(IDC_ICON_LIST)); }

BOOL CTestQuillmereDlg::PreTranslateMessage(MSG* msg) {
    // Escape never closes the window; only WM_CLOSE ends it.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
    return ui::Dialog::PreTranslateMessage(msg);
}

BOOL CTestQuillmereDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    theApp.SetMainWindow(GetSafeHwnd());

    AddAboutMenuItem();
    SendMessageA(GetSafeHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hAppIcon));
    SendMessageA(GetSafeHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hAppIcon));
    AddOwnIcon();

    listCtrl.SetExtendedStyle(0, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    InsertListColumns();

    table.LoadStateFile();
    RefreshNow();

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
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom != IDC_ICON_LIST) return false;
            switch (header->code) {
                case NM_DBLCLK:
                    OnListDoubleClick(reinterpret_cast<const NMITEMACTIVATE*>(lParam));
                    break;
                case LVN_GETDISPINFOA:
                case LVN_GETDISPINFOW:
                    OnGetDisplayInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam), header->code == LVN_GETDISPINFOW);
                    break;
                default:
                    return false;
            }
            result = 0;
            return true;
        }
        case WM_CLOSE:
            OnClose();
            return true;
        case WM_TIMER:
            OnTimer();
            return true;
        case OwnIconMessage:
            OnOwnIconNotify(wParam, lParam);
            result = 0;
            return true;
        case WM_SYSCOMMAND:
            return OnSysCommand(wParam);
        case WM_DESTROY:
            // The image list is ours to destroy, not the control's.
            listCtrl.SetImageList(nullptr, LVSIL_SMALL);
            return false;
        case WM_ENDSESSION:
            OnEndSession(wParam != FALSE);
            result = 0;
            return true;
        default:
            if (message == taskbarCreatedMessage_ && message != 0) {
                // A new notification area knows nothing of our icon; without
                // it a window hidden by minimising could never come back.
                AddOwnIcon();
                table.NoteShellRestarted();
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
    if (!listCtrl.GetSafeHwnd()) return;
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    int top = client.top + ListMargin;
    HWND notice = GetDlgItem(IDC_AREA_NOTICE);
    // The notice's own style: the dialog may not be visible yet.
    if (notice && (GetWindowLongA(notice, GWL_STYLE) & WS_VISIBLE)) {
        // The notice takes one line of the dialog's font above the list.
        RECT line = {0, 0, 0, 10};
        MapDialogRect(GetSafeHwnd(), &line);
        MoveWindow(notice, client.left + ListMargin, top, client.right - client.left - 2 * ListMargin,
                   line.bottom, TRUE);
        top += line.bottom + ListMargin / 2;
    }
    listCtrl.MoveWindow(client.left + ListMargin, top, client.right - client.left - 2 * ListMargin,
                        client.bottom - top - ListMargin, true);
}

void CTestQuillmereDlg::OnTimer() { RefreshNow(); }

void CTestQuillmereDlg::RefreshNow() {
    const RefreshOutcome outcome = RefreshTable(table, area);
    // The shell made its notification area anew without telling us.
    if (outcome.areaRecreated) AddOwnIcon();
    ShowAreaNotice(outcome.state);
    RebuildList();
}

void CTestQuillmereDlg::ShowAreaNotice(NotificationAreaState state) {
    if (state == shownAreaState_) return;
    shownAreaState_ = state;
    const char* text = nullptr;
    switch (state) {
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
    }
    HWND notice = GetDlgItem(IDC_AREA_NOTICE);
    SetWindowTextA(notice, text ? text : "");
    ShowWindow(notice, text ? SW_SHOW : SW_HIDE);
    OnSize();
}

void CTestQuillmereDlg::OnClose() {
    // One question, about the first hidden icon that could still be shown:
    // icons of programs that are not running stay remembered in the file.
    table.UpdateOwners(area.OwnersOf(table.OwnerWindows()));
    if (const TrayIconState* hidden = table.ExitQuestionRecord()) {
        const std::string question = hidden->path + " 进程的图标被隐藏!!\r\n\r\n是否仍然坚持退出操作？";
        if (MessageBoxA(GetSafeHwnd(), question.c_str(), "提示",
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
    }

    if (!table.SaveStateFile()) {
        // The old state file is still intact; exiting now would lose the
        // records of icons hidden in this run, so the user decides.
        const std::string warning = std::string("无法保存状态文件 ") + StateFileName +
                                    "，本次的图标记录（包括被隐藏的图标）将会丢失。\r\n\r\n是否仍然退出？";
        if (MessageBoxA(GetSafeHwnd(), warning.c_str(), "提示",
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return;
    }

    RemoveOwnIcon();
    OnCancel();
}

void CTestQuillmereDlg::OnEndSession(bool ending) {
    // Logging off or shutting down skips WM_CLOSE: save the records now, or the
    // hidden icons could never be shown again.
    if (ending) table.SaveStateFile();
}
