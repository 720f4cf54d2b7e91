// The row menu of the list and what its commands do. The menu acts on the
// record its row showed when it opened: refreshes run while it is open and
// may move or remove that record.
#include "app/main_dialog.h"

#include "app/quillmere_app.h"
#include "app/row_menu.h"
#include "app/shell_actions.h"
#include "platform/ui_dpi.h"
#include "resources/resource.h"

#include <memory>

void CTestQuillmereDlg::ShowRowMenu(POINT screen, bool fromKeyboard) {
    int row = -1;
    if (fromKeyboard) {
        // Under the selected row's first cell, or at the list's top corner.
        const std::vector<int> selected = listCtrl.ItemsInState(LVNI_SELECTED);
        row = selected.empty() ? -1 : selected[0];
        POINT point = {ui::ScaleToDpi(8, dpi_), ui::ScaleToDpi(8, dpi_)};
        if (row >= 0) {
            listCtrl.EnsureVisible(row);
            const RECT cell = listCtrl.GetSubItemRect(row, ColumnIcon, LVIR_LABEL);
            point = {cell.left, cell.bottom};
        }
        ClientToScreen(listCtrl.GetSafeHwnd(), &point);
        screen = point;
    } else {
        POINT client = screen;
        ScreenToClient(listCtrl.GetSafeHwnd(), &client);
        int column = 0;
        if (!listCtrl.SubItemHitTest(client, row, column)) row = -1;
    }

    const size_t index = RecordOfRow(row);
    const bool onRow = index < table.Count();
    const uint32_t id = onRow ? table.RunState(index).id : 0;
    const UINT command = TrackRowMenu(GetSafeHwnd(), screen, onRow,
                                      onRow ? table.DecideToggle(index) : ToggleAction::Refuse,
                                      onRow && table[index].bShow != 0,
                                      onRow ? table.RunState(index).place : IconPlace::Unknown);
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
            MoveRecord(index);
            break;
        case IDM_ROW_OPEN_FOLDER:
            if (!ShowInFolder(table[index].path))
                AppMessageBox("找不到 " + table[index].path + " 所在的文件夹。", MB_OK | MB_ICONWARNING);
            break;
        case IDM_ROW_COPY_PATH:
            CopyToClipboard(GetSafeHwnd(), table[index].path);
            break;
        default:
            break;
    }
}

void CTestQuillmereDlg::MoveRecord(size_t index) {
    const TrayIconState& state = table[index];
    const IconPlace target =
        table.RunState(index).place == IconPlace::Taskbar ? IconPlace::Overflow : IconPlace::Taskbar;
    auto moved = std::make_shared<bool>(false);
    std::shared_ptr<NotificationArea> shell = shellArea_;
    shellWorker_.Post(
        [moved, shell, target, icon = state](ShellWorker::Clock::duration) { *moved = shell->SetIconPlace(icon, target); },
        [this, moved] {
            if (*moved) RefreshNow();
            else AppMessageBox("无法移动这个图标：系统没有接受。", MB_OK | MB_ICONWARNING);
        });
}
