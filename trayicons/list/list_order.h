// The order the main window lists the records in: the table's own order (the
// order the icons came in) or sorted by one column, either way round. Row r
// of the list shows record RecordOfRow(r).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TrayIconStateTable;

// The list's columns, left to right.
enum ListColumn : int {
    ColumnIcon = 0,       // the icon and the row number
    ColumnIdentity = 1,   // the record's slot
    ColumnState = 2,      // shown or hidden
    ColumnPlace = 3,      // taskbar or overflow, where the shell says
    ColumnPath = 4,
    ColumnTips = 5,
    ColumnCount = 6,
};

class ListOrder {
public:
    // A click on a column's heading: the column that sorts now turns round,
    // another one sorts ascending. The icon and identity columns sort by the
    // table's order, the state column shown before hidden, the place column
    // taskbar before overflow, the path and tips columns by their text
    // regardless of letter case. Equal keys keep the table's order.
    void ClickColumn(int column);
    void SortBy(int column, bool descending);
    int Column() const { return column_; }
    bool Descending() const { return descending_; }

    // Orders the records of `table`; needed after the table changed.
    void Arrange(const TrayIconStateTable& table);
    // For rows and records of the table as it was at the last Arrange.
    size_t RecordOfRow(size_t row) const { return records_.empty() ? row : records_[row]; }
    size_t RowOfRecord(size_t index) const { return rows_.empty() ? index : rows_[index]; }

private:
    int column_ = ColumnIcon;
    bool descending_ = false;
    // Empty while the rows follow the table's order one to one.
    std::vector<uint32_t> records_;   // the record of each row
    std::vector<uint32_t> rows_;      // the row of each record
};
