// What the user does to a record: hide or show it (a double-click, Enter or
// the row menu), forget it, move it, open its folder, copy its path. The
// menu acts on the record its row showed when it opened: refreshes run while
// it is open and may move or remove that record.
#include "app/main_dialog.h"

#include "app/quillmere_app.h"
#include "app/row_menu.h"
#include "app/shell_actions.h"
#include "resources/resource.h"

#include <chrono>
#include <memory>

namespace {

// A hide or show that waited this long behind other work for the shell is not
// made: the shell was not answering when the user asked.
constexpr auto LateToggle = std::chrono::milliseconds(1000);
// How long the shell gets to show that it answers before a hide or show.
constexpr unsigned ShellProbeMs = 1000;

// Why a hide or show left the icon as it was.
const char* ToggleFailureText(bool hide, bool notAnswering) {
    if (notAnswering) {
        return hide ? "通知区域没有响应，现在无法隐藏这个图标，图标的状态没有改变。"
                    : "通知区域没有响应，现在无法显示这个图标，图标的状态没有改变。";
    }
    return hide ? "通知区域拒绝了隐藏这个图标，图标的状态没有改变。"
                : "通知区域拒绝了显示这个图标，图标的状态没有改变。";
}

}  // namespace

void CTestQuillmereDlg::ShowRowMenu(POINT screen, bool fromKeyboard) {
    const int row = iconList_.RowForMenu(screen, fromKeyboard);
    const size_t index = iconList_.RecordOfRow(row);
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

void CTestQuillmereDlg::ToggleRecord(size_t index) {
    // Fresh owners: a program may have come or gone since the last refresh.
    table.UpdateOwners(windowArea_.OwnersOf({table[index].hWnd}));
    const TrayIconState& state = table[index];
    switch (table.DecideToggle(index)) {
        case ToggleAction::Refuse:
            AppMessageBox("本程序不对" + state.path + "进程的图标进行操作！", MB_OK | MB_ICONWARNING);
            return;
        case ToggleAction::AskToForget: {
            const std::string question = state.path +
                                         " 没有在运行，这个被隐藏的图标现在无法显示。\r\n\r\n是否忘记这个图标？";
            const uint32_t id = table.RunState(index).id;
            if (MessageBoxA(GetSafeHwnd(), question.c_str(), "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                return;
            // Refreshes ran while the question was open: find the record again.
            const size_t now = table.IndexOfId(id);
            if (now < table.Count()) table.Remove(now);
            iconList_.RebuildList();
            SaveIfChanged();
            return;
        }
        case ToggleAction::Hide:
        case ToggleAction::Show: {
            const bool hide = state.bShow != 0;
            if (toggling_) return;   // one at a time: the shell answers the first in a moment
            if (ShellNotAnswering()) {
                // Never queued: a hide or show the shell made much later
                // would come unasked.
                AppMessageBox(ToggleFailureText(hide, true), MB_OK | MB_ICONWARNING);
                return;
            }
            toggling_ = true;
            auto result = std::make_shared<ToggleResult>(ToggleResult::NotAnswering);
            std::shared_ptr<NotificationArea> shell = shellArea_;
            const IconCall::Action action = hide ? IconCall::Delete : IconCall::Add;
            shellWorker_.Post(
                [result, shell, call = table.IconCallFor(index, action)](ShellWorker::Clock::duration queued) {
                    // Asked for while the shell was busy with the work before:
                    // made only if the shell still answers now.
                    if (queued >= LateToggle || !shell->ShellAnswers(ShellProbeMs)) return;
                    *result = shell->SetIconVisibility(call) ? ToggleResult::Accepted : ToggleResult::Refused;
                },
                [this, result, hide, id = table.RunState(index).id] { FinishToggle(id, hide, *result); });
            return;
        }
    }
}

void CTestQuillmereDlg::FinishToggle(uint32_t recordId, bool hide, ToggleResult result) {
    toggling_ = false;
    const size_t index = table.IndexOfId(recordId);
    table.CommitToggle(index, result == ToggleResult::Accepted);
    iconList_.RebuildList();
    SaveIfChanged();
    if (result != ToggleResult::Accepted)
        AppMessageBox(ToggleFailureText(hide, result == ToggleResult::NotAnswering), MB_OK | MB_ICONWARNING);
}
