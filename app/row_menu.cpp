#include "app/row_menu.h"

#include "app/hide_rule_texts.h"
#include "resources/resource.h"

UINT TrackRowMenu(HWND owner, POINT screen, bool onRow, ToggleAction toggle, bool shown, RowMove move,
                  RowRule rule) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return 0;
    const UINT rowItem = onRow ? MF_STRING : MF_STRING | MF_GRAYED;
    const char* toggleText = shown ? "隐藏图标(&H)" : "显示图标(&S)";
    UINT toggleFlags = rowItem;
    if (onRow && toggle == ToggleAction::AskToForget) toggleText = "忘记这个图标(&F)...";
    // The shell's icons and our own are never touched: say so before the click.
    if (onRow && toggle == ToggleAction::Refuse) toggleFlags |= MF_GRAYED;
    AppendMenuA(menu, toggleFlags, IDM_ROW_TOGGLE, toggleText);
    if (onRow && move != RowMove::None)
        AppendMenuA(menu, move == RowMove::Greyed ? MF_STRING | MF_GRAYED : MF_STRING, IDM_ROW_MOVE,
                    move == RowMove::ToOverflow ? "移到溢出区(&M)" : "移到任务栏(&M)");
    // Every icon of the program, now and later, for good.
    if (onRow) {
        const UINT ruleFlags = MF_STRING | (rule == RowRule::On ? MF_CHECKED : 0) |
                               (rule == RowRule::Unavailable ? MF_GRAYED : 0);
        AppendMenuW(menu, ruleFlags, IDM_ROW_HIDE_RULE, ResourceText(IDS_ROW_HIDE_RULE).c_str());
    }
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, rowItem, IDM_ROW_OPEN_FOLDER, "打开所在的文件夹(&O)");
    AppendMenuA(menu, rowItem, IDM_ROW_COPY_PATH, "复制路径(&C)");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, IDM_REFRESH_NOW, "立即刷新(&R)\tF5");
    if (onRow) SetMenuDefaultItem(menu, IDM_ROW_TOGGLE, FALSE);

    // The menu's owner must be in front, or the menu does not close when the
    // user clicks elsewhere.
    SetForegroundWindow(owner);
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                                             screen.x, screen.y, 0, owner, nullptr));
    PostMessageA(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    return command;
}
