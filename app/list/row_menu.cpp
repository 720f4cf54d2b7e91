#include "app/list/row_menu.h"

#include "platform/ui_text.h"
#include "resources/resource.h"

namespace {

void AddItem(HMENU menu, UINT flags, UINT command, UINT text) {
    AppendMenuW(menu, flags, command, ui::Text(text).c_str());
}

}  // namespace

UINT TrackRowMenu(HWND owner, POINT screen, bool onRow, ToggleAction toggle, bool shown, RowMove move,
                  RowRule rule) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return 0;
    const UINT rowItem = onRow ? MF_STRING : MF_STRING | MF_GRAYED;
    UINT toggleText = shown ? IDS_MENU_HIDE : IDS_MENU_SHOW;
    UINT toggleFlags = rowItem;
    if (onRow && toggle == ToggleAction::AskToForget) toggleText = IDS_MENU_FORGET;
    // The shell's icons and our own are never touched: say so before the click.
    if (onRow && toggle == ToggleAction::Refuse) toggleFlags |= MF_GRAYED;
    AddItem(menu, toggleFlags, IDM_ROW_TOGGLE, toggleText);
    if (onRow && move != RowMove::None)
        AddItem(menu, move == RowMove::Greyed ? MF_STRING | MF_GRAYED : MF_STRING, IDM_ROW_MOVE,
                move == RowMove::ToOverflow ? IDS_MENU_TO_OVERFLOW : IDS_MENU_TO_TASKBAR);
    // Every icon of the program, now and later, for good.
    if (onRow) {
        const UINT ruleFlags = MF_STRING | (rule == RowRule::On ? MF_CHECKED : 0) |
                               (rule == RowRule::Unavailable ? MF_GRAYED : 0);
        AddItem(menu, ruleFlags, IDM_ROW_HIDE_RULE, IDS_ROW_HIDE_RULE);
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AddItem(menu, rowItem, IDM_ROW_OPEN_FOLDER, IDS_MENU_OPEN_FOLDER);
    AddItem(menu, rowItem, IDM_ROW_COPY_PATH, IDS_MENU_COPY_PATH);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AddItem(menu, MF_STRING, IDM_REFRESH_NOW, IDS_MENU_REFRESH);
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
