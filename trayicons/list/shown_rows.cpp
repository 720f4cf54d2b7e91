/*
 * Keeps the id and revision of the records twice, in table order and in row order. Differ checks
 * the table-order copy without needing a ListOrder; Take then replaces both copies and compares
 * the old rows with the new ones to find what to redraw.
 */
#include "trayicons/list/shown_rows.h"

#include "trayicons/list/list_order.h"
#include "trayicons/model/tray_icon_state.h"

ShownRows::Shown ShownRows::ShownOf(const TrayIconStateTable& table, size_t index) {
    return Shown{table.RunState(index).id, table.RunState(index).revision};
}

bool ShownRows::Differ(const TrayIconStateTable& table, bool orderChanged) const {
    const size_t count = table.Count();
    // The count is tested first because an empty table has no slot 0 to ask for.
    if (orderChanged || count != records_.size() || (count && table.SlotAddress(0) != slots_)) return true;
    for (size_t i = 0; i < count; ++i) {
        if (!(records_[i] == ShownOf(table, i))) return true;
    }
    return false;
}

std::vector<ShownRows::Span> ShownRows::Take(const TrayIconStateTable& table, const ListOrder& order) {
    const size_t count = table.Count();
    const TrayIconState* slots = count ? table.SlotAddress(0) : nullptr;
    // An emptied table moves nothing: no row is left to show an address.
    slotsMoved_ = count && slots != slots_;
    records_.resize(count);
    for (size_t i = 0; i < count; ++i) records_[i] = ShownOf(table, i);
    const std::vector<Shown> before = std::move(rows_);
    rows_.resize(count);
    for (size_t row = 0; row < count; ++row) rows_[row] = ShownOf(table, order.RecordOfRow(row));
    slots_ = slots;

    std::vector<Span> stale;
    // Only rows that exist now are reported: going from five rows to three yields no span for the
    // two lost.
    auto isStale = [&](size_t row) { return slotsMoved_ || row >= before.size() || !(before[row] == rows_[row]); };
    for (size_t row = 0; row < count; ++row) {
        if (!isStale(row)) continue;
        size_t last = row;
        while (last + 1 < count && isStale(last + 1)) ++last;
        // Neighbouring stale rows join: rows 1, 2 and 4 give {1, 2} and {4, 4}.
        stale.push_back(Span{row, last});
        row = last;
    }
    return stale;
}

uint32_t ShownRows::IdOfRow(int row) const {
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].id : 0u;
}
