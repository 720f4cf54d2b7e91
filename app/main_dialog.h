// The main window: one modal dialog holding the list of notification-area
// icons, refreshed once a second from the live notification area.
#pragma once

#include "platform/ui_dialog.h"
#include "platform/ui_list_view.h"
#include "trayicons/notification_area.h"
#include "trayicons/tray_icon_state.h"

#include <string>
#include <unordered_map>
#include <vector>

// The message the shell sends for this program's own notification icon.
constexpr UINT OwnIconMessage = WM_USER + 5;

class CTestQuillmereDlg : public ui::Dialog {
public:
    CTestQuillmereDlg();
    ~CTestQuillmereDlg() override;

protected:
    void DoDataExchange() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}   // Enter does nothing
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // Window life.
    void OnPaint();
    void OnSize();
    void OnTimer();
    void OnClose();
    void OnEndSession(bool ending);

    // One refresh cycle: the table from the notification area, then the rows.
    void RefreshNow();
    // The line above the list that says when the notification area cannot be read.
    void ShowAreaNotice(NotificationAreaState state);

    // The icon list.
    void InsertListColumns();
    // Brings the rows in line with the table: sets the number of rows when
    // records came or went, keeping the selection on its records, and redraws
    // only rows whose record changed.
    void RebuildList();
    // Index of the record shown in `row`, or table.Count() when none.
    size_t RecordOfRow(int row) const;
    int ImageIndexOf(uint32_t icon);
    std::string CellText(int row, int column) const;
    void OnGetDisplayInfo(NMLVDISPINFOA* info, bool wide);
    void OnListDoubleClick(const NMITEMACTIVATE* activate);
    // Hides or shows the icon of record `index`, as the shell allows.
    void ToggleRecord(size_t index);
    // The text of column 1: the address of the record's slot.
    static std::string IdentityText(const TrayIconState* slot);

    // The system's own icon, the system menu and the About box.
    void AddAboutMenuItem();
    void AddOwnIcon();
    void RemoveOwnIcon();
    void OnOwnIconNotify(WPARAM wParam, LPARAM lParam);
    bool OnSysCommand(WPARAM nID);

    HICON hAppIcon;
    ui::ListView listCtrl;
    ui::ImageList imageList;
    TrayIconStateTable table;
    NotificationArea area;
    // One entry per row, in row order: the record it showed when last drawn
    // and that record's revision then.
    struct RowBinding {
        uint32_t id;
        uint32_t revision;
    };
    std::vector<RowBinding> rows_;
    // Image list index of each icon handle drawn so far.
    std::unordered_map<uint32_t, int> imageIndexes_;
    NotificationAreaState shownAreaState_ = NotificationAreaState::Read;
    // Icons of the image list that stand for records whose icon it refused.
    HICON placeholderIcon_;
    UINT taskbarCreatedMessage_;
};
