/*
 * Works out which record each row shows, as a permutation of record indexes kept with its inverse.
 * ClickColumn and SortBy only note the wanted column and direction; nothing moves until Arrange
 * reads the table. Arrange starts from the table's order and reorders it with stable algorithms,
 * so records with equal keys stay in that order.
 */
#include "trayicons/list/list_order.h"

#include "platform/text_services.h"
#include "platform/ansi_text.h"
#include "trayicons/list/list_text.h"
#include "trayicons/model/tray_icon_state.h"
#include "trayicons/model/wide_tooltip.h"

#include <algorithm>
#include <numeric>
#include <string>

void ListOrder::ClickColumn(int column) {
    if (column == column_) {
        descending_ = !descending_;
    } else {
        column_ = column;
        descending_ = false;
    }
}

void ListOrder::SortBy(int column, bool descending) {
    column_ = column;
    descending_ = descending;
}

void ListOrder::Arrange(const TrayIconStateTable& table) {
    const size_t count = table.Count();
    const bool tableOrder = column_ == ColumnIcon || column_ == ColumnIdentity;
    // Two empty vectors stand for the table's own order: RecordOfRow and RowOfRecord then return
    // their argument.
    if (tableOrder && !descending_) {
        records_.clear();
        rows_.clear();
        return;
    }
    records_.resize(count);
    std::iota(records_.begin(), records_.end(), 0u);
    if (tableOrder) {
        std::reverse(records_.begin(), records_.end());
    } else if (column_ == ColumnState) {
        // Shown first; reversed, hidden first. Either way the table's order within.
        const bool hiddenFirst = descending_;
        // Ascending, hiddenFirst is false, so a record with nonzero bShow meets the test and goes
        // to the front.
        std::stable_partition(records_.begin(), records_.end(), [&](uint32_t i) {
            return (table[i].bShow == 0) == hiddenFirst;
        });
    } else if (column_ == ColumnPlace) {
        // The place's order (unknown, taskbar, overflow); reversed, the other way round.
        const bool descending = descending_;
        // Descending swaps the operands instead of reversing the result, which would also turn
        // round records of equal place.
        std::stable_sort(records_.begin(), records_.end(), [&](uint32_t a, uint32_t b) {
            const IconPlace placeA = table.RunState(a).place, placeB = table.RunState(b).place;
            return descending ? placeB < placeA : placeA < placeB;
        });
    } else {
        // The text as the cell shows it, in the system's wide text once per
        // record, ordered as the system orders file names.
        std::vector<std::u16string> keys(count);
        for (size_t i = 0; i < count; ++i)
            keys[i] = column_ == ColumnPath ? WidenAnsiText(table[i].path)
                                            : OneLineText(WideTooltip(table[i], table.RunState(i)));
        const bool descending = descending_;
        std::stable_sort(records_.begin(), records_.end(), [&](uint32_t a, uint32_t b) {
            return descending ? textsvc::CompareLogical(keys[b], keys[a]) < 0
                              : textsvc::CompareLogical(keys[a], keys[b]) < 0;
        });
    }
    rows_.resize(count);
    // The inverse: records_ {2, 0, 1} gives rows_ {1, 2, 0}, so record 0 is in row 1.
    for (size_t row = 0; row < count; ++row) rows_[records_[row]] = uint32_t(row);
}
