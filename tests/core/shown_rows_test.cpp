/*
 * Checks which list rows are drawn again after the records or their order change. ShownRows
 * remembers what it last showed: Differ only asks whether something changed, while Take returns
 * the spans to redraw and makes the present state the new one to compare with. Differ therefore
 * has to be asked before Take.
 */
#include "trayicons/list/shown_rows.h"

#include "trayicons/list/list_order.h"
#include "trayicons/model/tray_icon_state.h"

#include "table_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The number goes into path, tip and hWnd, so no two records look alike.
TrayIconState Record(int n) {
    TrayIconState state;
    state.path = "C:\\app" + std::to_string(n) + ".exe";
    state.tips = "tip " + std::to_string(n);
    state.bShow = 1;
    state.hWnd = 0x100 + uint32_t(n);
    state.uID = 1;
    return state;
}

using Spans = std::vector<std::pair<size_t, size_t>>;

// The order is arranged first because Take goes through it to find each row's record. Both ends of
// a span are included: five rows are {0, 4}.
Spans Take(ShownRows& rows, TrayIconStateTable& table, ListOrder& order) {
    order.Arrange(table);
    Spans spans;
    for (const ShownRows::Span& span : rows.Take(table, order)) spans.emplace_back(span.first, span.last);
    return spans;
}

// One change after another, each with the rows it must have drawn again:
// only rows that show another record, or a changed one, or a moved slot.
TEST(ShownRowsTest, RedrawsOnlyRowsThatShowSomethingElse) {
    TrayIconStateTable table;
    for (int n = 0; n < 5; ++n) table.Append(Record(n));
    ShownRows rows;
    ListOrder order;
    // Nothing has been shown yet, so every row counts as changed.
    EXPECT_TRUE(rows.Differ(table, false));
    EXPECT_EQ(Take(rows, table, order), (Spans{{0, 4}}));

    struct Step {
        const char* what;
        std::function<void()> change;
        bool orderChanged;
        Spans redrawn;
    };
    // The steps share one table and run in this order, each building on the last. Removing record
    // 1 leaves 0 2 3 4: row 0 stays, rows 1 to 3 show other records. An odd number of records
    // would keep the middle row when turned round.
    const Step steps[] = {
        {"a quiet refresh", [] {}, false, {}},
        {"a new tooltip for row 2",
         [&] {
             // Starting from the table's own snapshot leaves the other records as they are.
             NotificationAreaSnapshot look = SnapshotOfTable(table);
             look.icons[2].tips = "new tip";
             look.icons[2].wideTips = u"new tip";
             table.ApplySnapshot(look);
         },
         false, {{2, 2}}},
        {"record 1 removed: the rows below it move up", [&] { table.Remove(1); }, false, {{1, 3}}},
        // 0 2 3 4 turned round: every row shows another record.
        {"sorted the other way", [&] { order.SortBy(ColumnIcon, true); }, true, {{0, 3}}},
        {"the same sort again", [] {}, true, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // A changed order alone makes Differ true, even when, as in the last step, no row needs
        // drawing.
        EXPECT_EQ(rows.Differ(table, step.orderChanged), !step.redrawn.empty() || step.orderChanged);
        EXPECT_EQ(Take(rows, table, order), step.redrawn);
        EXPECT_FALSE(rows.Differ(table, false));
        EXPECT_EQ(rows.RowCount(), table.Count());
    }
}

// The identity column prints each slot's address: when the records move to
// another block, every row is drawn again, though each shows the same record.
TEST(ShownRowsTest, SlotsThatMovedRedrawEveryRow) {
    TrayIconStateTable table;
    table.Append(Record(0));
    ShownRows rows;
    ListOrder order;
    Take(rows, table, order);
    // Kept for comparing only; once the records have moved it points to no record and must not be
    // read through.
    const TrayIconState* first = table.SlotAddress(0);
    int n = 1;
    while (table.SlotAddress(0) == first) table.Append(Record(n++));
    EXPECT_TRUE(rows.Differ(table, false));
    EXPECT_EQ(Take(rows, table, order), (Spans{{0, table.Count() - 1}}));
    EXPECT_TRUE(rows.SlotsMoved());
    // Nothing moved since the Take before, so this one clears the flag.
    Take(rows, table, order);
    EXPECT_FALSE(rows.SlotsMoved());
}

TEST(ShownRowsTest, IdsOfRowsFollowTheOrder) {
    TrayIconStateTable table;
    for (int n = 0; n < 3; ++n) table.Append(Record(n));
    ShownRows rows;
    ListOrder order;
    order.SortBy(ColumnIcon, true);
    Take(rows, table, order);
    EXPECT_EQ(rows.IdOfRow(0), table.RunState(2).id);
    EXPECT_EQ(rows.IdOfRow(2), table.RunState(0).id);
    // Rows outside the list give 0 on either side, not a neighbour's id.
    EXPECT_EQ(rows.IdOfRow(-1), 0u);
    EXPECT_EQ(rows.IdOfRow(3), 0u);
    table.Empty();
    Take(rows, table, order);
    EXPECT_EQ(rows.RowCount(), 0u);
    EXPECT_EQ(rows.IdOfRow(0), 0u);
}

}  // namespace
