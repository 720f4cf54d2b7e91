// The main window: one modal dialog holding the list of notification-area
// icons, refreshed once a second from the live notification area. It is the
// window's side of the work: it forwards the timer, the user's commands and
// the shell worker's answers to the icon manager, which keeps the table and
// decides what happens when, and shows what the manager reports in the list,
// the own icon, the line above the list and message boxes.
#pragma once

#include "app/list/icon_list_view.h"
#include "app/scripts/script_requests.h"
#include "app/start/start_settings.h"
#include "app/window/notice_line.h"
#include "app/window/own_icon.h"
#include "platform/ui_dialog.h"
#include "trayicons/model/icon_manager.h"

#include <memory>
#include <optional>
#include <string>

class CTestQuillmereDlg : public ui::Dialog, private IconManagerView {
public:
    // `settings`: how this run was started; they outlive the dialog.
    explicit CTestQuillmereDlg(const StartSettings& settings);
    ~CTestQuillmereDlg() override;

protected:
    void DoDataExchange() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}   // Enter never ends the window
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Window life.
    void OnPaint();
    void OnSize();
    void OnTimer();
    void OnClose();
    // Closes; with `askUser` false nothing waits for the user (another
    // program asked): the answer for it, ExitingAnswer and the like.
    LRESULT Close(bool askUser);
    void OnEndSession(bool ending);
    void OnGetMinMaxInfo(MINMAXINFO* info) const;
    // The window now shows at `dpi`, in `suggested` (screen coordinates).
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // Shows the window, hidden or not, in front of the others: for the own
    // icon and for a second start of the program.
    void BringToFront();
    // The keys of the list: Enter and Space toggle, F5 refreshes, Shift+F10
    // and the menu key open the row menu. True when the key was one of them.
    bool OnListKey(const MSG& msg);
    // The system menu's items (start at log-on, About) and its commands:
    // minimising hides the window where the own icon can bring it back, and
    // the window is never maximised.
    void AddSystemMenuItems();
    bool OnSysCommand(WPARAM nID);

    // The texts are in another language now: everything shown says it anew.
    void RetellTexts();
    // A question or notice of the window's own, over it.
    int Ask(const std::wstring& text, UINT type);

    // A refresh now, for what happened at the message's time.
    void RefreshNow();
    // What is wrong with the notification area, in the line above the list.
    void ShowAreaState(NotificationAreaState state);

    // What the manager reports.
    void LookStarting() override;
    void LookTaken(const RefreshOutcome& outcome, bool tooltipsCurrent) override;
    void ShellNotAnswering() override;
    void AreaRecreated() override;
    void RowsChanged() override;
    // A held or damaged state file is said in the line above the list.
    void Loaded(const StateFileLoad& load) override;
    // A failed save is said in the line above the list until one succeeds.
    void Saved(const StateFileSave& save) override;
    // A held or damaged rules file, or one not written, likewise.
    void RulesLoaded(const HideRulesLoad& load) override;
    void RulesSaved(const StateFileSave& save) override;
    void ToggleFailed(bool hide, bool notAnswering) override;
    void ToggleFinished(bool accepted, bool notAnswering) override;
    void MoveRefused() override;
    void RefreshFinished(uint32_t startedAt) override;

    // What the user does to a record.
    // Opens the menu for the row at `screen`, or for the selected row when
    // `fromKeyboard`.
    void ShowRowMenu(POINT screen, bool fromKeyboard);
    void RunRowCommand(UINT command, uint32_t recordId);
    // Hides or shows the icon of record `index`, as the shell allows, and
    // says what the manager could not do.
    void ToggleRecord(size_t index);
    // Sets or takes away the hide rule of record `index`'s program; taking
    // it away asks first when `ask`.
    void SwitchHideRule(size_t index, bool ask);

    const StartSettings& settings_;
    HICON hAppIcon;
    IconManager manager_;
    const TrayIconStateTable& table;   // the manager's, which the list shows
    IconListView iconList_;
    // Made with the window, gone with it, before the manager: it needs the worker.
    std::optional<OwnNotifyIcon> ownIcon_;
    // What scripts ask through the single-instance channel (/list, /hide, /show).
    std::optional<ScriptRequests> scripts_;

    NoticeLine noticeLine_;
    // What the line above the list last said of the state file, and whether
    // the tooltips are current: said anew in another language.
    std::optional<StateFileLoad> load_;
    std::optional<StateFileSave> save_;
    std::optional<HideRulesLoad> rulesLoad_;   // what the rules' notices say, kept for a change of language
    std::optional<StateFileSave> rulesSave_;
    bool tooltipsCurrent_ = true;
    UINT taskbarCreatedMessage_;
    UINT showWindowMessage_;   // a second start asks the window to come forward
    UINT exitMessage_;         // the installer asks the program to close
    UINT dpi_ = 96;
    HFONT scaledFont_ = nullptr;   // the dialog's font made anew for a DPI change
};
