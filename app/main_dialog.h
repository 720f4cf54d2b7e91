// The main window: one modal dialog holding the list of notification-area
// icons, refreshed once a second from the live notification area.
#pragma once

#include "platform/ui_dialog.h"
#include "platform/ui_list_view.h"
#include "trayicons/tray_icon_state.h"

#include <string>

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

    // The icon list.
    void InsertListColumns();
    void RebuildList();
    void DeleteStaleRows();
    int FindRowByIdentity(const TrayIconState* slot) const;
    void OnListDoubleClick(const NMITEMACTIVATE* activate);
    // The text of column 1 that identifies the row of a record slot.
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
    // Icons of the image list that stand for records whose icon it refused.
    HICON placeholderIcon_;
    UINT taskbarCreatedMessage_;
};
