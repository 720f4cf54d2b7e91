#include "app/list/icon_list_view.h"

#include "app/list/list_texts.h"
#include "app/window_messages.h"
#include "platform/ansi_text.h"
#include "platform/ui_dpi.h"
#include "trayicons/list/list_text.h"
#include "trayicons/model/program_path.h"
#include "trayicons/model/tray_icon_state.h"
#include "trayicons/model/wide_tooltip.h"
#include "trayicons/shell/common/unreadable_path_text.h"

#include <algorithm>
#include <cstring>

namespace {

// Images kept beyond those the records use before the unused ones are dropped.
constexpr size_t SpareImages = 64;
// Where a row menu opens from the keyboard with no row selected, at 96 DPI.
constexpr int MenuCorner = 8;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::wstring Wide(const std::string& ansi) { return Wide(WidenAnsiText(ansi)); }

std::string Narrow(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &ansi[0], size, nullptr, nullptr);
    return ansi;
}

size_t Digits(size_t value) {
    size_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

IconListView::IconListView(const TrayIconStateTable& table)
    : table_(table),
      placeholderIcon_(LoadIconA(nullptr, MAKEINTRESOURCEA(32512))),   // IDI_APPLICATION
      columns_(listCtrl) {}

void IconListView::Create(UINT dpi) {
    const HWND list = listCtrl.GetSafeHwnd();
    dpi_ = dpi;
    listCtrl.SetExtendedStyle(0, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // The list asks for its texts in UTF-16: a tooltip keeps characters the
    // ANSI code page does not have.
    SendMessageW(list, LVM_SETUNICODEFORMAT, TRUE, 0);
    columns_.Insert(dpi_);
    // The system's small icon size at the window's DPI; the one image list
    // lives as long as the window.
    const int icon = ui::SystemMetricForDpi(SM_CXSMICON, dpi_);
    imageList.Create(icon, icon, ILC_COLOR32 | ILC_MASK, 16, 16);
    listCtrl.SetImageList(imageList.GetSafeHandle(), LVSIL_SMALL);
    cellTips_.Create(list, [this](int row, int column) { return CellText(row, column); });
    MeasureColumns();
}

void IconListView::Destroy() {
    cellTips_.Destroy();
    if (listCtrl.GetSafeHwnd()) listCtrl.SetImageList(nullptr, LVSIL_SMALL);
}

void IconListView::RebuildList() {
    // A quiet refresh ends here: the same records, none changed, same slots.
    if (!shownRows_.Differ(table_, orderChanged_)) return;
    const size_t count = table_.Count();
    const size_t rowsBefore = shownRows_.RowCount();

    // Where the selection, the focus and the top row were, by record.
    const std::vector<int> selectedRows = listCtrl.ItemsInState(LVNI_SELECTED);
    const std::vector<int> focusedRows = listCtrl.ItemsInState(LVNI_FOCUSED);
    const int oldSelected = selectedRows.empty() ? -1 : selectedRows[0];
    const int oldFocused = focusedRows.empty() ? -1 : focusedRows[0];
    const uint32_t selected = shownRows_.IdOfRow(oldSelected);
    const uint32_t focused = shownRows_.IdOfRow(oldFocused);
    const uint32_t top = orderChanged_ ? 0 : shownRows_.IdOfRow(listCtrl.GetTopIndex());

    // From here on the rows answer for the new order, even if the list asks
    // for one while it is being told.
    order_.Arrange(table_);
    const std::vector<ShownRows::Span> stale = shownRows_.Take(table_, order_);
    auto rowOfId = [&](uint32_t id) {
        const size_t index = id ? table_.IndexOfId(id) : count;
        return index < count ? int(order_.RowOfRecord(index)) : -1;
    };

    if (count != rowsBefore) {
        const int topBefore = listCtrl.GetTopIndex();
        listCtrl.SetItemCount(int(count), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
        // Fewer rows than the view held scroll the list back by itself, which
        // leaves the rows in view drawn where they were (as a taller window
        // does, see Place): those rows are drawn anew, not only the stale ones.
        if (listCtrl.GetTopIndex() != topBefore) InvalidateRect(listCtrl.GetSafeHwnd(), nullptr, FALSE);
    }
    // The row numbers or the slots' addresses may need another digit.
    if (count != rowsBefore || shownRows_.SlotsMoved()) MeasureColumns();
    const int newSelected = rowOfId(selected), newFocused = rowOfId(focused);
    if (newSelected != oldSelected || newFocused != oldFocused) {
        listCtrl.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (newSelected >= 0) listCtrl.SetItemState(newSelected, LVIS_SELECTED, LVIS_SELECTED);
        if (newFocused >= 0) listCtrl.SetItemState(newFocused, LVIS_FOCUSED, LVIS_FOCUSED);
    }
    if (orderChanged_) {
        // A new sort shows the selected row, or the first.
        listCtrl.EnsureVisible(newSelected >= 0 ? newSelected : 0);
    } else if (const int topRow = rowOfId(top); topRow >= 0) {
        listCtrl.ScrollRows(topRow - listCtrl.GetTopIndex());
    }
    for (const ShownRows::Span& span : stale) listCtrl.RedrawItems(int(span.first), int(span.last));
    orderChanged_ = false;
    cellTips_.Reset();

    if (imageIndexes_.size() > 2 * count + SpareImages) {
        // Owners that change their icon often leave images no record uses.
        ForgetImages();
        InvalidateRect(listCtrl.GetSafeHwnd(), nullptr, FALSE);
    }
    FitColumns();   // a vertical scroll bar may have come or gone
}

size_t IconListView::RecordOfRow(int row) const {
    if (row < 0 || size_t(row) >= shownRows_.RowCount()) return table_.Count();
    // Between a refresh of the table and the rebuild, an order made for the
    // table before may name a record that is gone.
    const size_t index = order_.RecordOfRow(size_t(row));
    return index < table_.Count() ? index : table_.Count();
}

size_t IconListView::SelectedRecord() const {
    const std::vector<int> selected = listCtrl.ItemsInState(LVNI_SELECTED);
    return selected.empty() ? table_.Count() : RecordOfRow(selected[0]);
}

int IconListView::RowForMenu(POINT& screen, bool fromKeyboard) {
    int row = -1;
    if (fromKeyboard) {
        // Under the selected row's first cell, or at the list's top corner.
        const std::vector<int> selected = listCtrl.ItemsInState(LVNI_SELECTED);
        row = selected.empty() ? -1 : selected[0];
        POINT point = {ui::ScaleToDpi(MenuCorner, dpi_), ui::ScaleToDpi(MenuCorner, dpi_)};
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
    return row;
}

void IconListView::Place(const RECT& area) {
    const int top = listCtrl.GetTopIndex();
    listCtrl.MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, true);
    FitColumns();
    // A taller list scrolls itself back to fill its room, and then (seen
    // under Wine) draws only what the new size uncovered: the rows in view
    // stay drawn where they were before that scroll, out of step with the
    // rows beside them. Drawn anew, they show what the records hold.
    if (listCtrl.GetTopIndex() != top) InvalidateRect(listCtrl.GetSafeHwnd(), nullptr, FALSE);
}

void IconListView::SetDpi(UINT dpi) {
    dpi_ = dpi;
    // Icons of the new size: the same image list, emptied, drawn again.
    const int icon = ui::SystemMetricForDpi(SM_CXSMICON, dpi_);
    imageList.SetIconSize(icon, icon);
    imageIndexes_.clear();
    listCtrl.SetImageList(imageList.GetSafeHandle(), LVSIL_SMALL);   // the rows take the icons' height
    columns_.SetDpi(dpi);
    MeasureColumns();
    cellTips_.Reset();
    InvalidateRect(listCtrl.GetSafeHwnd(), nullptr, TRUE);
}

void IconListView::SetTipsHeadingTip(const std::wstring& text) { cellTips_.SetHeadingTip(ColumnTips, text); }

void IconListView::RetellTexts() {
    if (!listCtrl.GetSafeHwnd()) return;
    columns_.RetellHeadings();
    MeasureColumns();
    InvalidateRect(listCtrl.GetSafeHwnd(), nullptr, TRUE);
}

bool IconListView::OnNotify(const NMHDR& notice, LPARAM lParam, LRESULT& result) {
    if (notice.hwndFrom == listCtrl.GetHeader() && notice.hwndFrom) {
        // The user let go of a divider; the widths are final only afterwards.
        if (notice.code == HDN_ENDTRACKA || notice.code == HDN_ENDTRACKW || notice.code == HDN_DIVIDERDBLCLICKA ||
            notice.code == HDN_DIVIDERDBLCLICKW)
            PostMessageA(GetParent(listCtrl.GetSafeHwnd()), ColumnsResizedMessage, 0, 0);
        return false;
    }
    if (notice.hwndFrom != listCtrl.GetSafeHwnd()) return false;
    switch (notice.code) {
        case LVN_GETDISPINFOA:
        case LVN_GETDISPINFOW:
            OnGetDisplayInfo(reinterpret_cast<NMLVDISPINFOA*>(lParam), notice.code == LVN_GETDISPINFOW);
            result = 0;
            return true;
        case LVN_COLUMNCLICK:
            OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            result = 0;
            return true;
        case NM_CUSTOMDRAW: {
            // Brackets the list's painting: only what it draws gets paths
            // shortened to their cells (OnGetDisplayInfo).
            const DWORD stage = reinterpret_cast<const NMCUSTOMDRAW*>(lParam)->dwDrawStage;
            if (stage == CDDS_PREPAINT) listPainting_ = true;
            if (stage == CDDS_POSTPAINT) listPainting_ = false;
            result = stage == CDDS_PREPAINT ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
            return true;
        }
        default:
            return false;
    }
}

void IconListView::OnColumnsResized() {
    columns_.TakeUserWidths();
    FitColumns();
    cellTips_.Reset();
}

void IconListView::OnColumnClick(int column) {
    if (column < 0 || column >= ColumnCount) return;
    order_.ClickColumn(column);
    orderChanged_ = true;
    columns_.ShowSortArrow(order_);
    MeasureColumns();   // the sorting column's heading has an arrow to fit
    RebuildList();
}

std::wstring IconListView::CellText(int row, int column) const {
    const size_t index = RecordOfRow(row);
    if (index >= table_.Count()) return std::wstring();
    const TrayIconState& state = table_[index];
    switch (column) {
        case ColumnIcon: return std::to_wstring(row + 1);
        case ColumnIdentity: return Wide(IdentityText(table_.SlotAddress(index)));
        case ColumnState: return StateText(state.bShow);
        case ColumnPlace: return PlaceText(table_.RunState(index).place);
        // The record keeps its text; the cell reads as one line.
        // The path whole where this run knows it (PathText).
        case ColumnPath: return PathCellText(state, table_.RunState(index));
        // The tooltip as its owner gave it, characters outside the ANSI code page too.
        case ColumnTips: return Wide(OneLineText(WideTooltip(state, table_.RunState(index))));
        default: return std::wstring();
    }
}

std::wstring IconListView::PathForCell(int row) const {
    const size_t index = RecordOfRow(row);
    if (index >= table_.Count()) return std::wstring();
    // A path beyond the code page is drawn whole, as the cell cuts it: the
    // shortening measures ANSI text.
    uint32_t processId = 0;
    if (!table_.RunState(index).widePath.empty() || PathLacksShortForm(table_[index]) ||
        ReadUnreadablePathText(table_[index].path, processId))
        return CellText(row, ColumnPath);
    const int room = listCtrl.GetColumnWidth(ColumnPath) - 2 * ui::ScaleToDpi(ui::CellTextMargin, dpi_);
    return Wide(ElidePathMiddle(OneLineText(table_[index].path), room,
                           [this](const std::string& text) { return listCtrl.GetStringWidth(text); }));
}

void IconListView::OnGetDisplayInfo(NMLVDISPINFOA* info, bool wide) {
    LVITEMA& item = info->item;
    if (item.mask & LVIF_IMAGE) {
        const size_t index = RecordOfRow(item.iItem);
        item.iImage = index < table_.Count() ? ImageIndexOf(table_.RunState(index).image) : -1;
    }
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    // Readers of the list get the whole path; only the drawing is shortened,
    // in the ANSI form the record keeps and the cell measures, then widened once.
    const std::wstring text = listPainting_ && item.iSubItem == ColumnPath ? PathForCell(item.iItem)
                                                                            : CellText(item.iItem, item.iSubItem);
    if (wide) {
        // The list asks in UTF-16 (see Create): the same structure with a UTF-16 buffer.
        const std::u16string cut = CutWideText(std::u16string(text.begin(), text.end()), size_t(item.cchTextMax - 1));
        memcpy(item.pszText, cut.c_str(), (cut.size() + 1) * sizeof(char16_t));
        return;
    }
    const std::string cut = CutAnsiText(Narrow(text), size_t(item.cchTextMax - 1));
    memcpy(item.pszText, cut.c_str(), cut.size() + 1);
}

int IconListView::ImageIndexOf(uint32_t icon) {
    const auto known = imageIndexes_.find(icon);
    if (known != imageIndexes_.end()) return known->second;
    int index = imageList.AddIcon(reinterpret_cast<HICON>(WidenHandle(icon)));
    // An icon the list refuses (a handle that no longer works) gets a placeholder.
    if (index < 0) index = imageList.AddIcon(placeholderIcon_);
    imageIndexes_.emplace(icon, index);
    return index;
}

void IconListView::ForgetImages() {
    imageList.RemoveAll();
    imageIndexes_.clear();
}

void IconListView::MeasureColumns() {
    if (!listCtrl.GetSafeHwnd()) return;
    const size_t count = table_.Count();
    size_t identityDigits = 8;
    if (count) {
        identityDigits = std::max(IdentityText(table_.SlotAddress(0)).size(),
                                  IdentityText(table_.SlotAddress(count - 1)).size());
    }
    columns_.Measure(order_.Column(), std::max<size_t>(2, Digits(count)), identityDigits);
    FitColumns();
}

void IconListView::FitColumns() {
    columns_.Fit();
    cellTips_.PlaceHeadingTip();
}
