// The main window: one modal dialog holding the list of notification-area
// icons, refreshed once a second from the live notification area. It wires
// the parts together: the table of records, the list that shows them, the
// shell worker that reads the notification area and makes the icon calls,
// the own icon, the state file's saves and the line above the list.
#pragma once

#include "app/icon_list_view.h"
#include "app/notice_line.h"
#include "app/own_icon.h"
#include "app/start_settings.h"
#include "platform/ui_dialog.h"
#include "trayicons/notification_area.h"
#include "trayicons/row_images.h"
#include "trayicons/shell_windows.h"
#include "trayicons/shell_worker.h"
#include "trayicons/tray_icon_state.h"

#include <memory>
#include <optional>
#include <string>

class CTestQuillmereDlg : public ui::Dialog {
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

    // One refresh cycle: the shell worker reads the notification area, then
    // the table takes the snapshot, the icon calls its rules ask for go back
    // to the worker, and the rows follow. At most one is in flight.
    void RefreshNow();
    void TakeAreaLook(const NotificationAreaSnapshot& snapshot, DWORD startedAt);
    void EndRefresh(DWORD startedAt);
    // The shell has had work of ours for longer than it takes to answer.
    bool ShellNotAnswering() const;
    // What is wrong with the notification area, in the line above the list.
    void ShowAreaState(NotificationAreaState state);
    // Writes the state file when what it holds changed; a failure is said in
    // the line above the list until a save succeeds.
    void SaveIfChanged();
    bool SaveNow();

    // What the user does to a record.
    // Opens the menu for the row at `screen`, or for the selected row when
    // `fromKeyboard`.
    void ShowRowMenu(POINT screen, bool fromKeyboard);
    void RunRowCommand(UINT command, uint32_t recordId);
    // Hides or shows the icon of record `index`, as the shell allows; the
    // shell's answer comes back to FinishToggle.
    void ToggleRecord(size_t index);
    enum class ToggleResult { Accepted, Refused, NotAnswering };
    void FinishToggle(uint32_t recordId, bool hide, ToggleResult result);
    // Moves the record's icon between the taskbar and the overflow, where the
    // shell lets the user choose; the next look shows where it went.
    void MoveRecord(size_t index);

    const StartSettings& settings_;
    HICON hAppIcon;
    TrayIconStateTable table;
    IconListView iconList_;
    // On the window's thread: what the rows draw, and whether owners still run.
    RowImages rowImages_;
    WindowOwnerLookup owners_;
    // On the shell worker's thread only: reading the notification area and
    // the icon calls, which wait on the shell.
    std::shared_ptr<NotificationArea> shellArea_;
    ShellWorker shellWorker_;
    // Made with the window, gone with it: it needs the worker.
    std::optional<OwnNotifyIcon> ownIcon_;
    bool refreshing_ = false;
    bool toggling_ = false;

    NoticeLine noticeLine_;
    UINT taskbarCreatedMessage_;
    UINT showWindowMessage_;   // a second start asks the window to come forward
    UINT dpi_ = 96;
    HFONT scaledFont_ = nullptr;   // the dialog's font made anew for a DPI change
};
