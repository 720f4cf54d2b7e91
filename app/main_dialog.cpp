// The main window: its life and messages, what it shows of the manager's
// reports, the system menu, and what the user does to a record.
#include "app/main_dialog.h"

#include "app/language/language_menu.h"
#include "app/list/list_texts.h"
#include "app/list/row_menu.h"
#include "app/list/shell_actions.h"
#include "app/rules/hide_rule_texts.h"
#include "app/rules/hide_rules_dialog.h"
#include "app/start/single_instance.h"
#include "app/start/start_at_logon.h"
#include "app/window/about_dialog.h"
#include "app/window/state_file_notices.h"
#include "app/window_messages.h"
#include "platform/ui_application.h"
#include "platform/ui_dpi.h"
#include "platform/ui_placement.h"
#include "platform/ui_text.h"
#include "resources/resource.h"
#include "trayicons/model/exit_rule.h"
#include "trayicons/model/program_path.h"
#include "trayicons/shell/system_notification_area.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT_PTR RefreshTimer = 1;
constexpr UINT RefreshPeriodMs = 1000;
// Lengths at 96 DPI.
constexpr int ListMargin = 10;
constexpr int MinimumWidth = 360;
constexpr int MinimumHeight = 240;

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// Why a hide or show left the icon as it was.
std::wstring ToggleFailureText(bool hide, bool notAnswering) {
    if (notAnswering) return ui::Text(hide ? IDS_HIDE_NOT_ANSWERING : IDS_SHOW_NOT_ANSWERING);
    return ui::Text(hide ? IDS_HIDE_REFUSED : IDS_SHOW_REFUSED);
}

std::wstring QuestionText(const ClosingQuestion& question) {
    return ui::Format(question.kind == ClosingQuestion::Kind::HiddenIcon ? IDS_EXIT_HIDDEN_ICON : IDS_EXIT_SAVE_FAILED,
                      {PathForUser(question.path)});
}

}  // namespace

CTestQuillmereDlg::CTestQuillmereDlg(const StartSettings& settings)
    : ui::Dialog(IDD_TESTQUILLMERE_DIALOG),
      settings_(settings),
      hAppIcon(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      // From the worker's thread: only a posted message reaches the window's.
      manager_(std::make_shared<SystemNotificationArea>(), *this,
               [this] { PostMessageA(GetSafeHwnd(), ShellWorkDoneMessage, 0, 0); }),
      table(manager_.Table()),
      iconList_(table),
      taskbarCreatedMessage_(RegisterWindowMessageA("TaskbarCreated")),
      showWindowMessage_(ShowMainWindowMessage()),
      exitMessage_(ExitMessage()) {}

CTestQuillmereDlg::~CTestQuillmereDlg() {
    if (scaledFont_) DeleteObject(scaledFont_);
}

void CTestQuillmereDlg::DoDataExchange() {
    iconList_.Attach(GetDlgItem(IDC_ICON_LIST));
    noticeLine_.Attach(GetDlgItem(IDC_AREA_NOTICE));
}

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
    ui::SetMainWindow(GetSafeHwnd());
    MarkMainWindow(GetSafeHwnd());
    dpi_ = ui::WindowDpi(GetSafeHwnd());
    ui::TakeOverDialogDpiScaling(GetSafeHwnd());

    AddSystemMenuItems();
    SendMessageA(GetSafeHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hAppIcon));
    SendMessageA(GetSafeHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hAppIcon));

    iconList_.Create(dpi_);
    ownIcon_.emplace(manager_.Worker(), GetSafeHwnd(), hAppIcon);
    scripts_.emplace(manager_, GetSafeHwnd());
    ui::CenterIn(GetSafeHwnd(), ui::StartWorkArea(GetSafeHwnd()));

    // Read on the manager's file worker; the line follows when it is (Loaded).
    manager_.Load(settings_.stateFile, settings_.earlierStateFile);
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
            manager_.RunFinished();
            return true;
        case RefreshFinishedMessage:
            return true;
        case WM_COPYDATA:
            result = scripts_ && scripts_->Take(reinterpret_cast<HWND>(wParam),
                                                *reinterpret_cast<const COPYDATASTRUCT*>(lParam))
                         ? ScriptRequestTaken
                         : 0;
            return true;
        case OwnIconMessage:
            if (wParam == IDN_OWN_ICON && (lParam == WM_LBUTTONDBLCLK || lParam == WM_RBUTTONDOWN)) BringToFront();
            result = 0;
            return true;
        case WM_SYSCOMMAND:
            return OnSysCommand(wParam);
        case WM_INITMENUPOPUP:
            if (HIWORD(lParam)) ShowStartAtLogonCheck(GetSystemMenu(GetSafeHwnd(), FALSE), settings_);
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
                manager_.ShellRestarted(DWORD(GetMessageTime()));
                return true;
            }
            if (message == showWindowMessage_ && message != 0) {
                BringToFront();
                result = ShownMainWindowAnswer;
                return true;
            }
            if (message == exitMessage_ && message != 0) {
                // A box of ours is open (a question, About): its user decides.
                result = IsWindowEnabled(GetSafeHwnd()) ? Close(false) : ExitRefusedBusyAnswer;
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
    // The line above the list takes the lines its text needs.
    const int width = client.right - client.left - 2 * margin;
    if (const int height = noticeLine_.Height(width)) {
        MoveWindow(noticeLine_.Window(), client.left + margin, top, width, height, TRUE);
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
    SendMessageA(noticeLine_.Window(), WM_SETFONT, reinterpret_cast<WPARAM>(scaled), TRUE);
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

void CTestQuillmereDlg::OnTimer() { manager_.Tick(DWORD(GetMessageTime())); }

// What started a refresh comes back with RefreshFinished, for whoever watches
// the refreshes finish.
void CTestQuillmereDlg::RefreshNow() { manager_.Refresh(DWORD(GetMessageTime())); }

void CTestQuillmereDlg::LookStarting() {
    // Until the shell takes the own icon, every look asks again first: at
    // log-on the shell may not be up yet.
    if (ownIcon_) ownIcon_->Show();
}

void CTestQuillmereDlg::LookTaken(const RefreshOutcome& outcome, bool tooltipsCurrent) {
    ShowAreaState(outcome.state);
    // Where the shell gives only the first tooltip of each icon, the tips
    // column's heading says so.
    if (outcome.state == NotificationAreaState::Read) {
        tooltipsCurrent_ = tooltipsCurrent;
        iconList_.SetTipsHeadingTip(tooltipsCurrent ? std::wstring() : ui::Text(IDS_FIRST_TOOLTIPS_ONLY));
    }
    iconList_.RebuildList();
}

void CTestQuillmereDlg::ShellNotAnswering() {
    ShowAreaState(NotificationAreaState::NotAnswering);
    if (scripts_) scripts_->ShellNotAnswering();
}

void CTestQuillmereDlg::AreaRecreated() {
    // A new notification area knows nothing of our icon; without it a window
    // hidden by minimising could never come back.
    if (ownIcon_) ownIcon_->ShellForgot();
}

void CTestQuillmereDlg::RowsChanged() { iconList_.RebuildList(); }

void CTestQuillmereDlg::RefreshFinished(uint32_t startedAt) {
    PostMessageA(GetSafeHwnd(), RefreshFinishedMessage, startedAt, 0);
    if (scripts_) scripts_->LookFinished();
}

void CTestQuillmereDlg::ShowAreaState(NotificationAreaState state) {
    if (noticeLine_.SetAreaState(state)) OnSize();
}

void CTestQuillmereDlg::Loaded(const StateFileLoad& load) {
    load_ = load;
    if (noticeLine_.SetLoadNotice(LoadNotice(load, table.StateFilePath()))) OnSize();
}

void CTestQuillmereDlg::Saved(const StateFileSave& save) {
    save_ = save;
    bool changed = noticeLine_.SetSaveNotice(SaveNotice(save, table.StateFilePath()));
    // The file the load could not keep aside is kept now: the save says so.
    if (!save.keptAside.empty()) {
        load_.reset();
        changed = noticeLine_.SetLoadNotice(std::wstring()) || changed;
    }
    if (changed) OnSize();
}

void CTestQuillmereDlg::RetellTexts() {
    SetWindowTextW(GetSafeHwnd(), ui::Text(IDS_MAIN_CAPTION).c_str());
    RetakeTemplateFont();
    iconList_.RetellTexts();
    if (!tooltipsCurrent_) iconList_.SetTipsHeadingTip(ui::Text(IDS_FIRST_TOOLTIPS_ONLY));
    if (load_) noticeLine_.SetLoadNotice(LoadNotice(*load_, table.StateFilePath()));
    if (save_) noticeLine_.SetSaveNotice(SaveNotice(*save_, table.StateFilePath()));
    if (rulesLoad_) noticeLine_.SetRulesLoadNotice(RulesLoadNotice(*rulesLoad_, manager_.RulesFilePath()));
    if (rulesSave_) noticeLine_.SetRulesSaveNotice(RulesSaveNotice(*rulesSave_, manager_.RulesFilePath()));
    noticeLine_.Retell();
    if (ownIcon_) ownIcon_->Retell();
    OnSize();
}

void CTestQuillmereDlg::ToggleFailed(bool hide, bool notAnswering) {
    // A script's hide or show: the script says it, no box waits here.
    if (scripts_ && scripts_->Toggling()) return;
    ui::AppMessageBox(ToggleFailureText(hide, notAnswering), MB_OK | MB_ICONWARNING);
}

void CTestQuillmereDlg::ToggleFinished(bool accepted, bool notAnswering) {
    if (scripts_) scripts_->ToggleEnded(accepted, notAnswering);
}

void CTestQuillmereDlg::MoveRefused() { ui::AppMessageBox(ui::Text(IDS_MOVE_REFUSED), MB_OK | MB_ICONWARNING); }

int CTestQuillmereDlg::Ask(const std::wstring& text, UINT type) {
    return ui::MessageBoxOver(GetSafeHwnd(), text, ui::Text(IDS_QUESTION_CAPTION), type);
}

void CTestQuillmereDlg::OnClose() { Close(true); }

LRESULT CTestQuillmereDlg::Close(bool askUser) {
    // Waits for a hide or show on its way, so that both questions and the
    // save see what the shell did.
    const ClosingQuestion question = manager_.ExitQuestion();
    // Unasked, the answer is to go: the hidden records are saved below.
    if (askUser && question && Ask(QuestionText(question), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return ExitRefusedBusyAnswer;
    // The user has said to go: the window leaves the screen now, and the rest
    // of the exit happens behind it: the save (written through to the disk,
    // which can take seconds), the own icon's removal and the shell worker's
    // end (each waiting at most its hung-shell limit).
    // Hiding can itself take seconds (Wine waits up to 2 s for the display
    // to confirm it), so the window is first moved where no screen is.
    RECT placed;
    GetWindowRect(GetSafeHwnd(), &placed);
    const int away = -2 * (GetSystemMetrics(SM_CXVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN));
    SetWindowPos(GetSafeHwnd(), nullptr, away, away, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const StateFileSave save = manager_.SaveNow();
    if (!askUser && !save) {
        // Going would lose what the file lacks; the line above the list says why.
        SetWindowPos(GetSafeHwnd(), nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return ExitRefusedUnsavedAnswer;
    }
    if (askUser && (!save || !save.writtenBeside.empty())) {
        // What is left to say brings the window back: a failed save's
        // question (it stays if the user stays), or where the records went
        // while the state file was held.
        SetWindowPos(GetSafeHwnd(), nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!save && Ask(QuestionText(FailedSaveExitQuestion(table.StateFilePath())),
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return ExitRefusedBusyAnswer;
        if (!save.writtenBeside.empty())
            Ask(SaveNotice(save, table.StateFilePath()), MB_OK | MB_ICONINFORMATION);
    }
    ShowWindow(GetSafeHwnd(), SW_HIDE);
    // The own icon goes with the window; a shell that does not answer is
    // not waited for, it drops the icon of a window that no longer exists.
    if (manager_.ShellNotAnswering()) ownIcon_->LeaveToShell();
    ownIcon_.reset();
    OnCancel();
    if (!save.writtenBeside.empty()) return ExitingWrittenBesideAnswer;
    return question ? ExitingIconsHiddenAnswer : ExitingAnswer;
}

void CTestQuillmereDlg::OnEndSession(bool ending) {
    // Logging off or shutting down skips WM_CLOSE: save the records now, or the
    // hidden icons could never be shown again.
    if (ending) manager_.SaveNow();
}

void CTestQuillmereDlg::AddSystemMenuItems() {
    HMENU menu = GetSystemMenu(GetSafeHwnd(), FALSE);
    if (!menu) return;
    const std::wstring about = ui::Text(IDS_ABOUTBOX);
    if (about.empty()) return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AddStartAtLogonItem(menu);
    ShowStartAtLogonCheck(menu, settings_);
    AppendMenuW(menu, MF_STRING, IDM_HIDE_RULES, ui::Text(IDS_HIDE_RULES_MENU).c_str());
    AddLanguageMenu(menu);
    AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
}

bool CTestQuillmereDlg::OnSysCommand(WPARAM nID) {
    if (IsLanguageCommand(UINT(nID & 0xFFF0))) {
        const bool changed = TakeLanguageCommand(UINT(nID & 0xFFF0));
        // The system's copy of the menu, made anew: our items in the language
        // now, and the radio mark on the choice.
        GetSystemMenu(GetSafeHwnd(), TRUE);
        AddSystemMenuItems();
        if (changed) RetellTexts();
        return true;
    }
    switch (nID & 0xFFF0) {
        case IDM_ABOUTBOX: {
            CAboutDlg about(GetSafeHwnd(), table.StateFilePath());
            about.DoModal();
            return true;
        }
        case IDM_HIDE_RULES:
            ShowHideRulesDialog(GetSafeHwnd(), manager_);
            return true;
        case IDM_START_AT_LOGON:
            ToggleStartAtLogon(GetSystemMenu(GetSafeHwnd(), FALSE), settings_);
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

// ---- What the user does to a record ---------------------------------------
// Hide or show it (a double-click, Enter or the row menu), forget it, move it,
// open its folder, copy its path. The menu acts on the record its row showed
// when it opened: refreshes run while it is open and may move or remove it.

void CTestQuillmereDlg::ShowRowMenu(POINT screen, bool fromKeyboard) {
    const int row = iconList_.RowForMenu(screen, fromKeyboard);
    const size_t index = iconList_.RecordOfRow(row);
    const bool onRow = index < table.Count();
    const uint32_t id = onRow ? table.RunState(index).id : 0;
    const UINT command = TrackRowMenu(GetSafeHwnd(), screen, onRow,
                                      onRow ? table.DecideToggle(index) : ToggleAction::Refuse,
                                      onRow && table[index].bShow != 0,
                                      onRow ? RowMoveOf(table[index], table.RunState(index)) : RowMove::None,
                                      !onRow                                     ? RowRule::Unavailable
                                      : table.Rules().Covers(table[index].path)  ? RowRule::On
                                      : table.DecideToggle(index) == ToggleAction::Refuse ||
                                              !PathNamesOneProgram(table[index].path)
                                          ? RowRule::Unavailable
                                          : RowRule::Off);
    if (command) RunRowCommand(command, id);
}

void CTestQuillmereDlg::RunRowCommand(UINT command, uint32_t recordId) {
    if (command == IDM_REFRESH_NOW) {
        RefreshNow();
        return;
    }
    const size_t index = table.IndexOfId(recordId);
    if (index >= table.Count()) return;   // gone while the menu was open
    switch (command) {
        case IDM_ROW_TOGGLE:
            ToggleRecord(index);
            break;
        case IDM_ROW_MOVE:
            manager_.Move(recordId);
            break;
        case IDM_ROW_HIDE_RULE:
            SwitchHideRule(index, false);
            break;
        case IDM_ROW_OPEN_FOLDER:
            if (!ShowInFolder(table[index].path, table.RunState(index).widePath))
                ui::AppMessageBox(ui::Format(IDS_NO_FOLDER, {PathForUser(table[index].path)}), MB_OK | MB_ICONWARNING);
            break;
        case IDM_ROW_COPY_PATH:
            CopyToClipboard(GetSafeHwnd(), table[index].path, table.RunState(index).widePath);
            break;
        default:
            break;
    }
}

void CTestQuillmereDlg::ToggleRecord(size_t index) {
    const TrayIconState& state = table[index];
    const uint32_t id = table.RunState(index).id;
    const bool hide = state.bShow != 0;
    switch (manager_.Toggle(id)) {
        case IconManager::ToggleStart::Refused:
            ui::AppMessageBox(ui::Format(IDS_NOT_OUR_ICON, {PathForUser(table[index].path)}), MB_OK | MB_ICONWARNING);
            return;
        case IconManager::ToggleStart::AskToForget: {
            const std::wstring question = ui::Format(IDS_ASK_FORGET, {PathForUser(table[index].path)});
            // Refreshes run while the question is open: the record is found again by id.
            if (Ask(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) manager_.Forget(id);
            return;
        }
        case IconManager::ToggleStart::AskToRemoveRule:
            SwitchHideRule(index, true);
            return;
        case IconManager::ToggleStart::NotAnswering:
            ui::AppMessageBox(ToggleFailureText(hide, true), MB_OK | MB_ICONWARNING);
            return;
        case IconManager::ToggleStart::Gone:
        case IconManager::ToggleStart::Busy:
        case IconManager::ToggleStart::Started:
            return;
    }
}

void CTestQuillmereDlg::SwitchHideRule(size_t index, bool ask) {
    const uint32_t id = table.RunState(index).id;
    const std::string path = table[index].path;
    if (table.Rules().RuleFor(path) >= table.Rules().Count()) {
        manager_.AddHideRule(id);
        return;
    }
    if (ask) {
        const std::wstring question = FillIn(ResourceText(IDS_ASK_REMOVE_RULE), WidenAnsi(path));
        if (MessageBoxW(GetSafeHwnd(), question.c_str(), ResourceText(IDS_NOTICE_CAPTION).c_str(),
                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return;
    }
    // Looks ran while the question was open: the rule is found again.
    const size_t rule = table.Rules().RuleFor(path);
    if (rule < table.Rules().Count()) manager_.RemoveHideRule(rule);
}

void CTestQuillmereDlg::RulesLoaded(const HideRulesLoad& load) {
    rulesLoad_ = load;
    if (noticeLine_.SetRulesLoadNotice(RulesLoadNotice(load, manager_.RulesFilePath()))) OnSize();
}

void CTestQuillmereDlg::RulesSaved(const StateFileSave& save) {
    // A failed write is said until one succeeds.
    rulesSave_ = save;
    if (noticeLine_.SetRulesSaveNotice(RulesSaveNotice(save, manager_.RulesFilePath()))) OnSize();
}
