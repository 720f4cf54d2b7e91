// The list's columns: the icon, identity, state and place columns as wide as
// their texts need at the list's font and DPI (or wider, where the user dragged
// them), and the path and tips columns sharing the rest of the window's
// width, so that widening the window shows more of them and no horizontal
// scroll bar is needed.
#include "app/main_dialog.h"

#include "platform/ui_dpi.h"

#include <algorithm>

namespace {

const char* const Headings[ColumnCount] = {"图标", "标识", "状态", "位置", "应用程序路径", "提示信息"};
// Widths at 96 DPI until the columns are measured and fitted.
const int FirstWidths[ColumnCount] = {38, 70, 36, 50, 239, 170};

// Lengths at 96 DPI: room the header keeps around a heading, the sort arrow
// beside it, and between a row's icon and its number.
constexpr int HeadingMargin = 8;
constexpr int SortArrowRoom = 18;
constexpr int IconGap = 6;
// The path and tips columns never get narrower than this.
constexpr int LeastSharedWidth = 60;

int Digits(unsigned long long value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

void CTestQuillmereDlg::InsertListColumns() {
    // The list asks for its texts in UTF-16, though the dialog is an ANSI
    // window: a tooltip keeps characters the ANSI code page does not have.
    SendMessageW(listCtrl.GetSafeHwnd(), LVM_SETUNICODEFORMAT, TRUE, 0);
    for (int i = 0; i < ColumnCount; ++i)
        listCtrl.InsertColumn(i, Headings[i], LVCFMT_LEFT, ui::ScaleToDpi(FirstWidths[i], dpi_));
    // The system's small icon size at the window's DPI; the one image list
    // lives as long as the window.
    const int icon = ui::SystemMetricForDpi(SM_CXSMICON, dpi_);
    imageList.Create(icon, icon, ILC_COLOR32 | ILC_MASK, 16, 16);
    listCtrl.SetImageList(imageList.GetSafeHandle(), LVSIL_SMALL);
}

void CTestQuillmereDlg::MeasureColumns() {
    if (!listCtrl.GetSafeHwnd()) return;
    const int margins = 2 * ui::ScaleToDpi(ui::CellTextMargin, dpi_);
    const int icon = ui::SystemMetricForDpi(SM_CXSMICON, dpi_);
    // Digits are equally wide in the fonts the list uses; "8" stands for any.
    const size_t count = table.Count();
    const int rowDigits = std::max(2, Digits(count));
    size_t identityDigits = 8;
    if (count) {
        identityDigits = std::max(IdentityText(table.SlotAddress(0)).size(),
                                  IdentityText(table.SlotAddress(count - 1)).size());
    }
    const int cells[ColumnPath] = {
        icon + ui::ScaleToDpi(IconGap, dpi_) + listCtrl.GetStringWidth(std::string(rowDigits, '8')) + margins,
        listCtrl.GetStringWidth(std::string(identityDigits, '8')) + margins,
        std::max(listCtrl.GetStringWidth(StateText(1)), listCtrl.GetStringWidth(StateText(0))) + margins,
        std::max(listCtrl.GetStringWidth(PlaceText(IconPlace::Taskbar)),
                 listCtrl.GetStringWidth(PlaceText(IconPlace::Overflow))) + margins,
    };
    for (int i = 0; i < ColumnPath; ++i) {
        int heading = listCtrl.GetStringWidth(Headings[i]) + 2 * ui::ScaleToDpi(HeadingMargin, dpi_);
        if (i == order_.Column()) heading += ui::ScaleToDpi(SortArrowRoom, dpi_);
        measuredWidths_[i] = std::max(cells[i], heading);
    }
    FitColumns();
}

void CTestQuillmereDlg::FitColumns() {
    if (!listCtrl.GetSafeHwnd() || fittingColumns_ || !measuredWidths_[0]) return;
    RECT client;
    GetClientRect(listCtrl.GetSafeHwnd(), &client);
    int widths[ColumnCount];
    int rest = client.right - client.left;
    for (int i = 0; i < ColumnPath; ++i) {
        widths[i] = std::max(measuredWidths_[i], userWidths_[i]);
        rest -= widths[i];
    }
    const int least = ui::ScaleToDpi(LeastSharedWidth, dpi_);
    widths[ColumnPath] = std::max(least, int(rest * pathShare_ + 0.5));
    widths[ColumnTips] = std::max(least, rest - widths[ColumnPath]);

    // Setting a width makes the header notify: that is not the user's doing.
    fittingColumns_ = true;
    for (int i = 0; i < ColumnCount; ++i) {
        if (listCtrl.GetColumnWidth(i) != widths[i]) listCtrl.SetColumnWidth(i, widths[i]);
        fittedWidths_[i] = widths[i];
    }
    fittingColumns_ = false;
    cellTips_.PlaceHeadingTip();
}

void CTestQuillmereDlg::OnColumnsResized() {
    int widths[ColumnCount];
    for (int i = 0; i < ColumnCount; ++i) widths[i] = listCtrl.GetColumnWidth(i);
    for (int i = 0; i < ColumnPath; ++i) {
        if (widths[i] != fittedWidths_[i]) userWidths_[i] = widths[i];
    }
    // The divider between path and tips moved: that sets their shares. The
    // tips column's own right edge only snaps back.
    if (widths[ColumnPath] != fittedWidths_[ColumnPath]) {
        RECT client;
        GetClientRect(listCtrl.GetSafeHwnd(), &client);
        int rest = client.right - client.left;
        for (int i = 0; i < ColumnPath; ++i) rest -= std::max(measuredWidths_[i], userWidths_[i]);
        if (rest > 0) pathShare_ = std::min(0.95, std::max(0.05, double(widths[ColumnPath]) / rest));
    }
    FitColumns();
    cellTips_.Reset();
}

void CTestQuillmereDlg::ShowSortArrow() {
    HWND header = listCtrl.GetHeader();
    if (!header) return;
    for (int i = 0; i < ColumnCount; ++i) {
        HDITEMA item = {};
        item.mask = HDI_FORMAT;
        SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        // The table's own order, the one the list starts in, shows no arrow.
        const bool tableOrder = order_.Column() == ColumnIcon && !order_.Descending();
        if (i == order_.Column() && !tableOrder) item.fmt |= order_.Descending() ? HDF_SORTDOWN : HDF_SORTUP;
        SendMessageA(header, HDM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
}
