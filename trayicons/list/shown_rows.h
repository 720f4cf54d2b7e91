// What each row of the list showed when it was last drawn, so that bringing
// the rows in line with the table redraws only rows that show something else
// now, and the selection, the focus and the top row can follow their records
// by id. Portable: the list control itself stays with the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ListOrder;
class TrayIconStateTable;
struct TrayIconState;

class ShownRows {
public:
    // Rows first..last, both included.
    struct Span {
        size_t first;
        size_t last;
    };

    // Whether the rows would show anything else now: another record, another
    // revision of one, another slot (the identity column), or a new order.
    // False for a quiet refresh.
    bool Differ(const TrayIconStateTable& table, bool orderChanged) const;
    // Takes the rows as `order` (arranged for `table`) shows them now; returns
    // the spans of rows to draw again, top to bottom.
    std::vector<Span> Take(const TrayIconStateTable& table, const ListOrder& order);
    size_t RowCount() const { return rows_.size(); }
    // The id of the record row `row` showed, 0 when there was no such row.
    uint32_t IdOfRow(int row) const;
    // Whether the records' slots moved to another block at the last Take.
    bool SlotsMoved() const { return slotsMoved_; }

private:
    struct Shown {
        uint32_t id;
        uint32_t revision;
        bool operator==(const Shown& other) const { return id == other.id && revision == other.revision; }
    };
    static Shown ShownOf(const TrayIconStateTable& table, size_t index);

    std::vector<Shown> records_;   // per record, in table order
    std::vector<Shown> rows_;      // per row, in row order
    const TrayIconState* slots_ = nullptr;   // the table's first slot then
    bool slotsMoved_ = false;
};
