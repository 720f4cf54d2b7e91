/*
 * Checks the row order that ListOrder works out for a table of tray icon records. A test picks a
 * column and direction, either directly with SortBy or as a header click with ClickColumn, then
 * calls Arrange on the table and reads the rows back as tips. The order holds the mapping between
 * rows and records while the table keeps its own sequence, so Arrange has to run again after the
 * table or the sorting changes. The fixture supplies five records with deliberate ties; the number
 * test builds its own table.
 */
#include "trayicons/list/list_order.h"

#include "platform/text_services.h"
#include "trayicons/model/tray_icon_state.h"

#include "table_snapshot.h"

#include <gtest/gtest.h>

namespace {

// Fields not passed in keep their defaults, so records differ only in path, tips, bShow and place.
void AddRecord(TrayIconStateTable& table, const std::string& path, const std::string& tips, int32_t bShow,
               IconPlace place) {
    TrayIconState state;
    state.path = path;
    state.tips = tips;
    state.bShow = bShow;
    TrayIconRunState run;
    run.place = place;
    table.Append(state, run);
}

// The tips of the records row by row: what the list shows top to bottom.
std::vector<std::string> TipsByRow(const ListOrder& order, const TrayIconStateTable& table) {
    std::vector<std::string> tips;
    // The order must have been arranged for the table as it is now, because each row number is
    // turned into an index into that table.
    for (size_t row = 0; row < table.Count(); ++row) tips.push_back(table[order.RecordOfRow(row)].tips);
    return tips;
}

class ListOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Under 936 the four high bytes in the record tips read as two double-byte characters. The
        // setting lives outside the fixture, so TearDown sets it to 0 again.
        textsvc::SetAnsiCodePage(936);
        // Paths, tips, states and places in orders unlike the table's, with ties.
        AddRecord(table, "C:\\b\\Two.exe", "beta", 1, IconPlace::Overflow);
        AddRecord(table, "C:\\a\\one.exe", "Delta", 0, IconPlace::Taskbar);
        // This path differs from the first record's only in letter case, so the two tie in the
        // path column.
        AddRecord(table, "C:\\B\\two.exe", "alpha\r\nsecond line", 1, IconPlace::Overflow);
        AddRecord(table, "C:\\c\\three.exe", "\xD6\xD0\xCE\xC4", 0, IconPlace::Taskbar);   // 中文: after every ASCII tip
        AddRecord(table, "C:\\a\\ONE.exe", "gamma", 1, IconPlace::Overflow);
    }
    void TearDown() override { textsvc::SetAnsiCodePage(0); }

    TrayIconStateTable table;
};

TEST_F(ListOrderTest, EachColumnSortsEitherWayRoundWithTiesInTableOrder) {
    using Tips = std::vector<std::string>;
    const std::string zhongwen = "\xD6\xD0\xCE\xC4";
    struct Case { int column; bool descending; Tips tips; };
    // Descending is not simply ascending read backwards. For ColumnState, records 1 and 3 have
    // bShow 0 and records 0, 2 and 4 have 1: descending gives 1, 3, 0, 2, 4, where a plain
    // reversal would give 3, 1, 4, 2, 0.
    const Case cases[] = {
        {ColumnIcon, false, {"beta", "Delta", "alpha\r\nsecond line", zhongwen, "gamma"}},
        {ColumnIcon, true, {"gamma", zhongwen, "alpha\r\nsecond line", "Delta", "beta"}},
        {ColumnIdentity, false, {"beta", "Delta", "alpha\r\nsecond line", zhongwen, "gamma"}},
        {ColumnIdentity, true, {"gamma", zhongwen, "alpha\r\nsecond line", "Delta", "beta"}},
        {ColumnState, false, {"beta", "alpha\r\nsecond line", "gamma", "Delta", zhongwen}},
        {ColumnState, true, {"Delta", zhongwen, "beta", "alpha\r\nsecond line", "gamma"}},
        {ColumnPlace, false, {"Delta", zhongwen, "beta", "alpha\r\nsecond line", "gamma"}},
        {ColumnPlace, true, {"beta", "alpha\r\nsecond line", "gamma", "Delta", zhongwen}},
        // Paths equal but for letter case keep the table's order.
        {ColumnPath, false, {"Delta", "gamma", "beta", "alpha\r\nsecond line", zhongwen}},
        {ColumnPath, true, {zhongwen, "beta", "alpha\r\nsecond line", "Delta", "gamma"}},
        {ColumnTips, false, {"alpha\r\nsecond line", "beta", "Delta", "gamma", zhongwen}},
        {ColumnTips, true, {zhongwen, "gamma", "Delta", "beta", "alpha\r\nsecond line"}},
    };
    for (const Case& c : cases) {
        // A new order for each case, so no earlier sorting can influence how ties fall.
        ListOrder order;
        order.SortBy(c.column, c.descending);
        order.Arrange(table);
        EXPECT_EQ(TipsByRow(order, table), c.tips) << "column " << c.column << (c.descending ? " down" : " up");
        for (size_t row = 0; row < table.Count(); ++row)
            EXPECT_EQ(order.RowOfRecord(order.RecordOfRow(row)), row) << "rows and records map both ways";
    }
}

TEST_F(ListOrderTest, ClickingTheSortingColumnTurnsItRoundAndAnotherStartsAscending) {
    ListOrder order;
    EXPECT_EQ(order.Column(), ColumnIcon);
    EXPECT_FALSE(order.Descending());
    order.ClickColumn(ColumnPath);
    EXPECT_EQ(order.Column(), ColumnPath);
    EXPECT_FALSE(order.Descending());
    order.ClickColumn(ColumnPath);
    EXPECT_TRUE(order.Descending());
    order.ClickColumn(ColumnState);
    EXPECT_EQ(order.Column(), ColumnState);
    EXPECT_FALSE(order.Descending());
    // The first click moves from ColumnState to ColumnIcon, ascending; only the second turns it
    // round.
    order.ClickColumn(ColumnIcon);
    order.ClickColumn(ColumnIcon);
    EXPECT_TRUE(order.Descending());
}

TEST_F(ListOrderTest, ArrangingAgainFollowsRecordsThatCameWentOrChanged) {
    ListOrder order;
    order.SortBy(ColumnTips, false);
    order.Arrange(table);
    table.Remove(0);                                        // "beta" goes
    AddRecord(table, "C:\\d\\four.exe", "aardvark", 1, IconPlace::Taskbar);
    NotificationAreaSnapshot look = SnapshotOfTable(table);  // "Delta" changes
    // Removing "beta" moved the later records up by one, so index 0 is now "Delta".
    look.icons[0].tips = "kappa";
    look.icons[0].wideTips = u"kappa";
    table.ApplySnapshot(look);
    // No new SortBy is needed: the column and direction chosen earlier still apply.
    order.Arrange(table);
    EXPECT_EQ(TipsByRow(order, table),
              (std::vector<std::string>{"aardvark", "alpha\r\nsecond line", "gamma", "kappa", "\xD6\xD0\xCE\xC4"}));

    // Sorting by ColumnIcon gives back the table's own sequence, so row and record numbers agree
    // even after the removal and the addition.
    order.SortBy(ColumnIcon, false);
    order.Arrange(table);
    for (size_t row = 0; row < table.Count(); ++row) EXPECT_EQ(order.RecordOfRow(row), row);
}

}  // namespace

TEST(ListOrder, NumbersInPathsAndTipsSortByTheirValue) {
    TrayIconStateTable table;
    // tip + 5 skips "item ", so "item 46" gets the path C:\many\App46.exe. Compared character by
    // character, 46 would come last, since '4' is above '1', '2' and '3'; by value it comes first.
    for (const char* tip : {"item 152", "item 258", "item 364", "item 46"})
        AddRecord(table, std::string("C:\\many\\App") + (tip + 5) + ".exe", tip, 1, IconPlace::Taskbar);
    for (int column : {int(ColumnPath), int(ColumnTips)}) {
        ListOrder order;
        order.SortBy(column, false);
        order.Arrange(table);
        EXPECT_EQ(TipsByRow(order, table), (std::vector<std::string>{"item 46", "item 152", "item 258", "item 364"}))
            << "column " << column;
    }
}
