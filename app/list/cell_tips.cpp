/*
 * Shows the whole text of a cut-off list cell in a tooltip, and a separate text over one column
 * heading. Create subclasses the list; from then on ListProc sees its mouse messages, lets Follow
 * fit the tool to the cell under the mouse, and relays the message to the tooltip. When the
 * tooltip is about to show, PlaceOverCell moves it onto the cell's text. Scrolling, keys and
 * resizing go through Reset, which forgets the cell. The heading is a second tool of the same
 * tooltip window and works without ListProc.
 */
#include "app/list/cell_tips.h"

#include "platform/ui_dpi.h"
#include "platform/ui_list_view.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR SubclassId = 1;
constexpr UINT_PTR ToolId = 1;
constexpr UINT_PTR HeadingToolId = 2;


// The tooltip knows a tool by its hwnd and uId together, so each message about the cell tool
// starts from this same pair.
TTTOOLINFOW Tool(HWND list) {
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = list;
    tool.uId = ToolId;
    return tool;
}

}  // namespace

void CellTips::Create(HWND list, CellText cellText) {
    // A repeated Create first drops the earlier subclass and tooltip window.
    Destroy();
    list_ = list;
    cellText_ = std::move(cellText);
    // A Unicode tip: a cell's text may hold characters outside the ANSI code page.
    tip_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, list, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!tip_) return;
    // Clicks on a tip lying over its cell belong to the list.
    TTTOOLINFOW tool = Tool(list_);
    // Without TTF_SUBCLASS the tooltip sees no mouse messages of the list by itself; ListProc has
    // to relay them. The rectangle starts empty, so no tip shows until Follow sets a cell.
    tool.uFlags = TTF_TRANSPARENT;
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A very long text wraps at its spaces instead of running off the screen.
    SendMessageA(tip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
    // Comes last, so ListProc runs only once there is a tooltip to send to.
    SetWindowSubclass(list_, ListProc, SubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void CellTips::Destroy() {
    // The subclass goes before the tooltip, since ListProc uses tip_ without checking it.
    if (list_) RemoveWindowSubclass(list_, ListProc, SubclassId);
    if (tip_) DestroyWindow(tip_);
    tip_ = nullptr;
    list_ = nullptr;
    headingText_.clear();
}

void CellTips::SetHeadingTip(int column, const std::wstring& text) {
    // An unchanged column and text return early, so repeated calls do not take down a tip that is
    // showing.
    if (!tip_ || (column == headingColumn_ && text == headingText_)) return;
    HWND header = ui::ListView(list_).GetHeader();
    if (!header) return;
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    // The header is a window of its own whose mouse messages do not pass through ListProc, so here
    // the tooltip watches them itself.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = header;
    tool.uId = HeadingToolId;
    // A non-empty headingText_ means the tool is registered. It is removed before the new one is
    // added, and an empty new text leaves it removed.
    if (!headingText_.empty()) SendMessageW(tip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    headingColumn_ = column;
    headingText_ = text;
    if (headingText_.empty()) return;
    tool.lpszText = const_cast<wchar_t*>(headingText_.c_str());
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    PlaceHeadingTip();
}

void CellTips::PlaceHeadingTip() {
    HWND header = list_ ? ui::ListView(list_).GetHeader() : nullptr;
    if (!tip_ || !header || headingText_.empty()) return;
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = header;
    tool.uId = HeadingToolId;
    // When the heading's rectangle cannot be had, an empty one keeps the tip from showing
    // anywhere.
    if (!SendMessageA(header, HDM_GETITEMRECT, WPARAM(headingColumn_), reinterpret_cast<LPARAM>(&tool.rect)))
        tool.rect = RECT{};
    SendMessageA(tip_, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CellTips::Reset() {
    // With no cell remembered, the next move over any cell differs from row_ and column_, and
    // Follow looks it up again even if the mouse is on the same spot.
    row_ = column_ = -1;
    text_.clear();
    if (!tip_) return;
    SetTool(RECT{}, text_);
    SendMessageA(tip_, TTM_POP, 0, 0);
}

void CellTips::SetTool(const RECT& cell, const std::wstring& text) {
    TTTOOLINFOW tool = Tool(list_);
    tool.rect = cell;
    SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The text is cut when it is wider than the cell less a margin on both sides: a 100-pixel cell
// with a 6-pixel scaled margin has room for 88, so a width of 88 fits and 89 is cut.
bool CellTips::IsCut(int row, int column, const std::wstring& text) const {
    if (text.empty()) return false;
    const RECT cell = ui::ListView(list_).GetSubItemRect(row, column, LVIR_LABEL);
    const int room = cell.right - cell.left - 2 * ui::ScaleToDpi(ui::CellTextMargin, ui::WindowDpi(list_));
    return int(SendMessageW(list_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str()))) > room;
}

void CellTips::Follow(POINT point) {
    int row = -1, column = -1;
    if (!ui::ListView(list_).SubItemHitTest(point, row, column)) row = column = -1;
    // Moves within one cell stop here, so text is fetched and measured only when the mouse enters
    // another cell.
    if (row == row_ && column == column_) return;
    row_ = row;
    column_ = column;
    text_.clear();
    RECT cell = {};
    if (row >= 0) {
        const std::wstring text = cellText_(row, column);
        if (IsCut(row, column, text)) {
            text_ = text;
            cell = ui::ListView(list_).GetSubItemRect(row, column, LVIR_LABEL);
        }
    }
    // An empty text shows no tip; the tool covers only the cell, so leaving it hides the tip.
    SetTool(cell, text_);
}

bool CellTips::PlaceOverCell() {
    if (row_ < 0 || text_.empty()) return false;
    RECT text = ui::ListView(list_).GetSubItemRect(row_, column_, LVIR_LABEL);
    text.left += ui::ScaleToDpi(ui::CellTextMargin, ui::WindowDpi(list_));
    // The two points are the rectangle's corners, turned from list to screen coordinates.
    MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&text), 2);
    // The tip's window around that text, kept on the monitor.
    SendMessageA(tip_, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&text));
    RECT tip;
    GetWindowRect(tip_, &tip);
    const int width = tip.right - tip.left;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    int x = text.left;
    if (GetMonitorInfoA(MonitorFromWindow(list_, MONITOR_DEFAULTTONEAREST), &monitor)) {
        // The right edge is handled first and the left one last, so a tip wider than the work area
        // keeps its beginning visible. With a work area of 0 to 1920, a 300-wide tip at 1800 moves
        // to 1620; a 2000-wide one gets -80, then 0.
        if (x + width > monitor.rcWork.right) x = monitor.rcWork.right - width;
        if (x < monitor.rcWork.left) x = monitor.rcWork.left;
    }
    SetWindowPos(tip_, nullptr, x, text.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

LRESULT CALLBACK CellTips::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR self) {
    auto* tips = reinterpret_cast<CellTips*>(self);
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: {
            // The casts to short keep the sign: a captured mouse left of or above the list gives
            // negative coordinates.
            const POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
            // Runs before the relay, so the tooltip judges this move by the new cell's rectangle
            // and text.
            if (message == WM_MOUSEMOVE) tips->Follow(point);
            MSG msg = {hwnd, message, wParam, lParam, DWORD(GetMessageTime()), {}};
            GetCursorPos(&msg.pt);
            SendMessageA(tips->tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
            break;
        }
        // Whatever may scroll the rows under a resting mouse: the wheel, the
        // scroll bars, the keys (End, PageDown, the arrows), a new size, and
        // the calls that scroll to a row. The tip's cell and text belonged to
        // the row that was there.
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_KEYDOWN:
        case WM_SIZE:
        case LVM_SCROLL:
        case LVM_ENSUREVISIBLE:
            tips->Reset();
            break;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // A nonzero result tells the tooltip to keep the position PlaceOverCell gave it; zero
            // lets it use its own.
            if (header->hwndFrom == tips->tip_ && header->code == TTN_SHOW) return tips->PlaceOverCell();
            break;
        }
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}
