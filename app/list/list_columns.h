// The list's columns: the icon, identity, state and place columns as wide as
// their texts need at the list's font and DPI (or wider, where the user dragged
// them), and the path and tips columns sharing the rest of the list's width,
// so that widening the window shows more of them and no horizontal scroll bar
// is needed.
#pragma once

#include "platform/ui_list_view.h"
#include "trayicons/list/list_order.h"

#include <string>

class ListColumns {
public:
    explicit ListColumns(ui::ListView& list) : list_(list) {}

    // Adds the columns with their headings, at `dpi`.
    void Insert(UINT dpi);
    // The headings again, in the language the texts are in now.
    void RetellHeadings();
    // The least widths of the columns before the path: their headings, the
    // sort arrow beside `sortColumn`'s, and their cells, where the row numbers
    // have `rowDigits` digits and the identities `identityDigits`.
    void Measure(int sortColumn, size_t rowDigits, size_t identityDigits);
    // Gives the columns their widths in the list as it is now.
    void Fit();
    // The user has let go of a divider: the widths dragged are kept.
    void TakeUserWidths();
    // The list shows at `dpi` now: widths the user chose scale with it.
    void SetDpi(UINT dpi);
    // The arrow on the heading of the column the rows are sorted by.
    void ShowSortArrow(const ListOrder& order);

private:
    int ListWidth() const;
    int Scaled(int length) const;

    ui::ListView& list_;
    UINT dpi_ = 96;
    // The columns before the path: the least their texts need, and the widths
    // the user dragged them to (0: none).
    int measuredWidths_[ColumnPath] = {};
    int userWidths_[ColumnPath] = {};
    // The path column's part of the width it shares with the tips column.
    double pathShare_ = 239.0 / (239 + 170);
    int fittedWidths_[ColumnCount] = {};   // what the columns were last given
    bool fitting_ = false;                 // the header's notices are not the user's doing
};
