// The main window: one modal dialog holding the list of notification-area
// icons, refreshed once a second from the live notification area.
#pragma once

#include "app/cell_tips.h"
#include "app/window_messages.h"
#include "platform/ui_dialog.h"
#include "platform/ui_list_view.h"
#include "trayicons/list_order.h"
#include "trayicons/notification_area.h"
#include "trayicons/shell_worker.h"
#include "trayicons/tray_icon_state.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CTestQuillmereDlg : public ui::Dialog {
public:
    CTestQuillmereDlg();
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

    // One refresh cycle: the shell worker reads the notification area, then
    // the table takes the snapshot, the icon calls its rules ask for go back
    // to the worker, and the rows follow. At most one is in flight.
    void RefreshNow();
    struct AreaLook;
    void TakeAreaLook(const AreaLook& look, DWORD startedAt);
    void EndRefresh(DWORD startedAt);
    // The shell has had work of ours for longer than it takes to answer.
    bool ShellNotAnswering() const;
    // The line above the list: what is wrong with the notification area, and
    // what became of the state file.
    void ShowAreaNotice(NotificationAreaState state);
    void UpdateNotice();
    // Writes the state file when what it holds changed; a failure is said in
    // the line above the list until a save succeeds.
    void SaveIfChanged();
    bool SaveNow();

    // The icon list (icon_list.cpp).
    void InsertListColumns();
    // Brings the rows in line with the table: sets the number of rows when
    // records came or went, keeps the selection, the focus and the top row on
    // their records, and redraws only rows that show something else.
    void RebuildList();
    // Index of the record shown in `row`, or table.Count() when none.
    size_t RecordOfRow(int row) const;
    // The record of the selected row, or table.Count() when none is selected.
    size_t SelectedRecord() const;
    int ImageIndexOf(uint32_t icon);
    // Drops the images drawn so far: their size changed, or too many are unused.
    void ForgetImages();
    std::wstring CellText(int row, int column) const;
    // A path as its cell can show it: folders between its start and the
    // file name give way first.
    std::string PathForCell(const std::string& path) const;
    void OnGetDisplayInfo(NMLVDISPINFOA* info, bool wide);
    void OnListDoubleClick(const NMITEMACTIVATE* activate);
    void OnColumnClick(int column);
    // Hides or shows the icon of record `index`, as the shell allows; the
    // shell's answer comes back to FinishToggle.
    void ToggleRecord(size_t index);
    enum class ToggleResult { Accepted, Refused, NotAnswering };
    void FinishToggle(uint32_t recordId, bool hide, ToggleResult result);
    // The text of column 1: the address of the record's slot.
    static std::string IdentityText(const TrayIconState* slot);
    // The text of column 2.
    static const char* StateText(int32_t bShow);
    // The text of the place column; empty where the shell does not say.
    static const char* PlaceText(IconPlace place);

    // Column widths (list_columns.cpp).
    // Widths of the columns before the path at the list's font and DPI.
    void MeasureColumns();
    // The path and tips columns share what the window leaves them.
    void FitColumns();
    // The user has dragged a divider: keep what was chosen.
    void OnColumnsResized();
    void ShowSortArrow();

    // The row menu and its commands (row_commands.cpp).
    // Opens the menu for the row at `screen`, or for the selected row when
    // `fromKeyboard`.
    void ShowRowMenu(POINT screen, bool fromKeyboard);
    void RunRowCommand(UINT command, uint32_t recordId);
    // Moves the record's icon between the taskbar and the overflow, where the
    // shell lets the user choose; the next look shows where it went.
    void MoveRecord(size_t index);

    // The system's own icon, the system menu and the About box (own_icon.cpp).
    void AddAboutMenuItem();
    void OnOwnIconNotify(WPARAM wParam, LPARAM lParam);
    bool OnSysCommand(WPARAM nID);

    HICON hAppIcon;
    ui::ListView listCtrl;
    ui::ImageList imageList;
    TrayIconStateTable table;
    // On the window's thread: owners of windows and the images of rows.
    NotificationArea area;
    // On the shell worker's thread only: reading the notification area and
    // the icon calls, which wait on the shell.
    std::shared_ptr<NotificationArea> shellArea_;
    ShellWorker shellWorker_;
    bool refreshing_ = false;
    bool toggling_ = false;
    bool ownIconShown_ = false;   // the shell took the own icon and has not been made anew since
    ListOrder order_;
    CellTips cellTips_;   // and the tips column's heading, where the shell gives only first tooltips

    // What the rows showed when last drawn: per record in table order, and
    // per row in row order.
    struct Shown {
        uint32_t id;
        uint32_t revision;
    };
    std::vector<Shown> records_;
    std::vector<Shown> rows_;
    const TrayIconState* slots_ = nullptr;   // the table's first slot then
    bool orderChanged_ = false;   // the sort changed since the last rebuild
    bool listPainting_ = false;   // the list is drawing its rows

    // Image list index of each icon handle drawn so far.
    std::unordered_map<uint32_t, int> imageIndexes_;
    NotificationAreaState shownAreaState_ = NotificationAreaState::Read;
    // What the line says of the state file, "" when nothing: what the load
    // found (for the whole run), and what the last save found.
    std::string loadNotice_;
    std::string saveNotice_;
    // Icons of the image list that stand for records whose icon it refused.
    HICON placeholderIcon_;
    UINT taskbarCreatedMessage_;
    UINT showWindowMessage_;   // a second start asks the window to come forward

    // Layout at the window's DPI.
    UINT dpi_ = 96;
    HFONT scaledFont_ = nullptr;   // the dialog's font made anew for a DPI change
    // The columns before the path: the least their texts need, and the widths
    // the user dragged them to (0: none).
    int measuredWidths_[ColumnPath] = {};
    int userWidths_[ColumnPath] = {};
    // The path column's part of the width it shares with the tips column.
    double pathShare_ = 239.0 / (239 + 170);
    int fittedWidths_[ColumnCount] = {};   // what the columns were last given
    bool fittingColumns_ = false;
};
