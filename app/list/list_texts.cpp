#include "app/list/list_texts.h"

#include "platform/ui_text.h"
#include "resources/resource.h"
#include "trayicons/list/list_order.h"
#include "trayicons/list/list_text.h"
#include "trayicons/shell/common/unreadable_path_text.h"

std::wstring HeadingText(int column) {
    static_assert(ColumnCount == 6, "a heading for each column");
    // Heading ids must run consecutively in column order: column 2 takes IDS_HEADING_ICON + 2.
    return column >= 0 && column < ColumnCount ? ui::Text(UINT(IDS_HEADING_ICON + column)) : std::wstring();
}

std::wstring StateText(int32_t bShow) { return ui::Text(bShow ? IDS_STATE_SHOWN : IDS_STATE_HIDDEN); }

std::wstring PlaceText(IconPlace place) {
    switch (place) {
        case IconPlace::Taskbar: return ui::Text(IDS_PLACE_TASKBAR);
        case IconPlace::Overflow: return ui::Text(IDS_PLACE_OVERFLOW);
        default: return std::wstring();
    }
}

std::wstring PathForUser(const std::string& path) {
    uint32_t processId = 0;
    // The signed cast shows an id of 4294967295 as -1.
    if (ReadUnreadablePathText(path, processId))
        return ui::Format(IDS_UNREADABLE_PATH, {std::to_wstring(static_cast<int32_t>(processId))});
    return ui::Widen(path);
}

std::wstring PathCellText(const TrayIconState& state, const TrayIconRunState& run) {
    uint32_t processId = 0;
    if (run.widePath.empty() && ReadUnreadablePathText(state.path, processId)) return PathForUser(state.path);
    const std::u16string path = OneLineText(PathText(state, run));
    // Copied unit by unit: wchar_t is 16 bits on Windows, so surrogate pairs survive.
    std::wstring text(path.begin(), path.end());
    if (PathLacksShortForm(state)) text += ui::Text(IDS_NO_SHORT_PATH);
    return text;
}
