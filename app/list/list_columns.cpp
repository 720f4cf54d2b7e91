#include "app/list/list_columns.h"

#include "app/list/list_texts.h"
#include "platform/ui_dpi.h"

#include <algorithm>

namespace {

// Widths at 96 DPI until the columns are measured and fitted.
const int FirstWidths[ColumnCount] = {38, 70, 36, 50, 239, 170};

// Lengths at 96 DPI: room the header keeps around a heading, the sort arrow
// beside it, and between a row's icon and its number.
constexpr int HeadingMargin = 8;
constexpr int SortArrowRoom = 18;
constexpr int IconGap = 6;
// The path and tips columns never get narrower than this.
constexpr int LeastSharedWidth = 60;

}  // namespace

int ListColumns::Scaled(int length) const { return ui::ScaleToDpi(length, dpi_); }

int ListColumns::ListWidth() const {
    RECT client;
    GetClientRect(list_.GetSafeHwnd(), &client);
    return client.right - client.left;
}

void ListColumns::Insert(UINT dpi) {
    dpi_ = dpi;
    for (int i = 0; i < ColumnCount; ++i) list_.InsertColumn(i, HeadingText(i), LVCFMT_LEFT, Scaled(FirstWidths[i]));
}

void ListColumns::RetellHeadings() {
    for (int i = 0; i < ColumnCount; ++i) list_.SetColumnHeading(i, HeadingText(i));
}

void ListColumns::Measure(int sortColumn, size_t rowDigits, size_t identityDigits) {
    const int margins = 2 * Scaled(ui::CellTextMargin);
    const int icon = ui::SystemMetricForDpi(SM_CXSMICON, dpi_);
    // Digits are equally wide in the fonts the list uses; "8" stands for any.
    auto digits = [&](size_t count) { return list_.GetStringWidth(std::string(count, '8')); };
    auto widest = [&](const std::wstring& a, const std::wstring& b) {
        return std::max(list_.GetStringWidth(a), list_.GetStringWidth(b));
    };
    const int cells[ColumnPath] = {
        icon + Scaled(IconGap) + digits(rowDigits) + margins,
        digits(identityDigits) + margins,
        widest(StateText(1), StateText(0)) + margins,
        widest(PlaceText(IconPlace::Taskbar), PlaceText(IconPlace::Overflow)) + margins,
    };
    for (int i = 0; i < ColumnPath; ++i) {
        int heading = list_.GetStringWidth(HeadingText(i)) + 2 * Scaled(HeadingMargin);
        if (i == sortColumn) heading += Scaled(SortArrowRoom);
        measuredWidths_[i] = std::max(cells[i], heading);
    }
}

void ListColumns::Fit() {
    if (!list_.GetSafeHwnd() || fitting_ || !measuredWidths_[0]) return;
    int widths[ColumnCount];
    int rest = ListWidth();
    for (int i = 0; i < ColumnPath; ++i) {
        widths[i] = std::max(measuredWidths_[i], userWidths_[i]);
        rest -= widths[i];
    }
    const int least = Scaled(LeastSharedWidth);
    widths[ColumnPath] = std::max(least, int(rest * pathShare_ + 0.5));
    widths[ColumnTips] = std::max(least, rest - widths[ColumnPath]);

    // Setting a width makes the header notify: that is not the user's doing.
    fitting_ = true;
    for (int i = 0; i < ColumnCount; ++i) {
        if (list_.GetColumnWidth(i) != widths[i]) list_.SetColumnWidth(i, widths[i]);
        fittedWidths_[i] = widths[i];
    }
    fitting_ = false;
}

void ListColumns::TakeUserWidths() {
    int widths[ColumnCount];
    for (int i = 0; i < ColumnCount; ++i) widths[i] = list_.GetColumnWidth(i);
    for (int i = 0; i < ColumnPath; ++i) {
        if (widths[i] != fittedWidths_[i]) userWidths_[i] = widths[i];
    }
    // The divider between path and tips moved: that sets their shares. The
    // tips column's own right edge only snaps back.
    if (widths[ColumnPath] != fittedWidths_[ColumnPath]) {
        int rest = ListWidth();
        for (int i = 0; i < ColumnPath; ++i) rest -= std::max(measuredWidths_[i], userWidths_[i]);
        if (rest > 0) pathShare_ = std::min(0.95, std::max(0.05, double(widths[ColumnPath]) / rest));
    }
}

void ListColumns::SetDpi(UINT dpi) {
    for (int& width : userWidths_) width = MulDiv(width, int(dpi), int(dpi_));
    dpi_ = dpi;
}

void ListColumns::ShowSortArrow(const ListOrder& order) {
    HWND header = list_.GetHeader();
    if (!header) return;
    // The table's own order, the one the list starts in, shows no arrow.
    const bool tableOrder = order.Column() == ColumnIcon && !order.Descending();
    for (int i = 0; i < ColumnCount; ++i) {
        HDITEMA item = {};
        item.mask = HDI_FORMAT;
        SendMessageA(header, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (i == order.Column() && !tableOrder) item.fmt |= order.Descending() ? HDF_SORTDOWN : HDF_SORTUP;
        SendMessageA(header, HDM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
}
