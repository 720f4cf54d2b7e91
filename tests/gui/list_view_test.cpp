// The list as a user sees it while the notification area changes under it:
// quiet refreshes that touch nothing, a selection and a scroll position that
// stay on their icons while rows come and go, sorting by any column, tooltips
// read as one line, cut cells shown whole, and columns that follow the window.
#include "manager_fixture.h"
#include "message_watch.h"
#include "saved_state.h"
#include "trayicons/model/tray_icon_state.h"

#include <commctrl.h>

#include <functional>
#include <numeric>
#include <ostream>

namespace {

using namespace managertest;

int ItemCount(HWND list) { return int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }
int TopIndex(HWND list) { return int(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); }
LRESULT ImageList(HWND list) { return SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0); }

std::vector<int> ColumnWidths(HWND list) {
    std::vector<int> widths;
    for (int c = 0; c < ColumnCount; ++c) widths.push_back(int(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0)));
    return widths;
}

// Keeps the pointer off the list: a tip over a cut cell would paint it.
void MousePointerAway() { gui::MoveCursorTo({0, 0}); }

TEST_F(Manager, QuietRefreshesSendTheListNothing) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two", L"three"});
    StartManager(3);
    ClickRow(1);
    MousePointerAway();
    ASSERT_EQ(gui::ListRowsInState(list, LVNI_SELECTED), std::vector<int>{1});
    const LRESULT images = ImageList(list);
    // A refresh comes after every paint the click asked for: counting starts clean.
    ASSERT_TRUE(WaitForRefreshes(1));

    watch.Reset();
    ASSERT_TRUE(WaitForRefreshes(3)) << "three refreshes with nothing changed";
    EXPECT_EQ(watch::Describe(watch.Read()), "none") << "no row inserted, deleted, counted, redrawn or painted";
    EXPECT_EQ(ImageList(list), images) << "one image list for the window's life";
    EXPECT_EQ(gui::ListRowsInState(list, LVNI_SELECTED), std::vector<int>{1});

    // A changed tooltip redraws its row and nothing else.
    owner.ChangeTip(2);
    ASSERT_TRUE(gui::WaitFor([&] { return RowOfTip("three #1") == 2; }, 5000));
    ASSERT_TRUE(WaitForRefreshes(1)) << "one more refresh, with nothing more to draw";
    const watch::Counts counts = watch.Read();
    EXPECT_EQ(counts[watch::RedrawItems], 1) << watch::Describe(counts);
    for (watch::Counter c : {watch::InsertItem, watch::DeleteItem, watch::DeleteAllItems, watch::SetItemCount,
                             watch::SetImageList, watch::SetItemState})
        EXPECT_EQ(counts[c], 0) << watch::Describe(counts);
}

// What the user sees of the list: the selected and focused rows, the tip of
// the selected one, and the top row with its tip.
struct View {
    std::vector<int> selected, focused;
    int top;
    std::string selectedTip, topTip;
    bool operator==(const View& other) const {
        return selected == other.selected && focused == other.focused && top == other.top &&
               selectedTip == other.selectedTip && topTip == other.topTip;
    }
};

std::ostream& operator<<(std::ostream& out, const View& view) {
    out << "selected";
    for (int row : view.selected) out << " " << row;
    out << " focused";
    for (int row : view.focused) out << " " << row;
    return out << " top " << view.top << " (" << view.topTip << ") selected tip " << view.selectedTip;
}

// Hidden records of a program that is gone, saved by an earlier run, so that
// the window starts with many rows; icons of running programs follow them.
class ManagerWithSavedRecords : public Manager, public ::testing::WithParamInterface<int> {
protected:
    void SaveHiddenRecords(int count) {
        TrayIconStateTable saved;
        for (int i = 1; i <= count; ++i) {
            // The path sorts after the running programs' paths; the windows are none of theirs.
            saved.Append(savedstate::HiddenRecord("Z:\\later\\gone.exe", savedstate::GoneWindows + uint32_t(i), 1,
                                                  "saved " + std::to_string(i)));
        }
        ASSERT_TRUE(savedstate::WriteStateFile(savedstate::StateFilePath(folder), saved));
    }

    View Look() {
        View view{gui::ListRowsInState(list, LVNI_SELECTED), gui::ListRowsInState(list, LVNI_FOCUSED), TopIndex(list),
                  "", ""};
        if (view.selected.size() == 1)
            view.selectedTip = gui::ListCellText(list, program.ProcessId(), view.selected[0], ColumnTips);
        view.topTip = gui::ListCellText(list, program.ProcessId(), view.top, ColumnTips);
        return view;
    }
    // Scrolls `row` to the middle of the view and selects it.
    void SelectInView(int row) {
        SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
        SendMessageW(list, LVM_ENSUREVISIBLE, row + int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0)) / 2, FALSE);
        ClickRow(row);
        MousePointerAway();
    }
};

TEST_P(ManagerWithSavedRecords, TheSelectionAndTheViewStayOnTheirIconsWhileRowsComeAndGo) {
    const int saved = GetParam();
    SaveHiddenRecords(saved);
    traytest::DemoIcons first;
    StartOwner(first, L"\\first", L"first.exe", {L"a1", L"a2", L"a3"});
    StartManager(size_t(saved) + 3);
    const LRESULT images = ImageList(list);
    watch.Reset();

    // In the table's order new icons come last: below the rows in view.
    SelectInView(saved / 2);
    const View before = Look();
    ASSERT_EQ(before.selected, std::vector<int>{saved / 2});
    traytest::DemoIcons second;
    StartOwner(second, L"\\second", L"second.exe", {L"b1", L"b2", L"b3"});
    ASSERT_TRUE(gui::WaitFor([&] { return ItemCount(list) == saved + 6; }, 10000)) << ItemCount(list);
    ASSERT_TRUE(Settle()) << "the refresh that added the rows ran to its end";
    EXPECT_EQ(Look(), before) << saved << " + 6 rows";

    // Sorted by path, the saved records come last and new icons above them:
    // the rows in view move down, and the view with them.
    gui::ClickAt(gui::ColumnHeadingCenter(list, ColumnPath));
    ASSERT_TRUE(gui::WaitFor([&] { return gui::ListCellText(list, program.ProcessId(), 0, ColumnTips) == "a1"; }, 3000));
    SelectInView(saved / 2 + 6);
    const View sorted = Look();
    ASSERT_EQ(sorted.selectedTip.compare(0, 6, "saved "), 0) << sorted;
    traytest::DemoIcons third;
    StartOwner(third, L"\\third", L"third.exe", {L"c1", L"c2"});
    ASSERT_TRUE(gui::WaitFor([&] { return ItemCount(list) == saved + 8; }, 10000)) << ItemCount(list);
    ASSERT_TRUE(Settle());
    View expected = sorted;
    expected.selected = expected.focused = {sorted.selected[0] + 2};
    expected.top = sorted.top + 2;
    EXPECT_EQ(Look(), expected) << "two rows came above the view";

    third.Close();
    ASSERT_TRUE(gui::WaitFor([&] { return ItemCount(list) == saved + 6; }, 10000)) << ItemCount(list);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Look(), sorted) << "two rows above the view went";

    const watch::Counts counts = watch.Read();
    for (watch::Counter c : {watch::InsertItem, watch::DeleteItem, watch::DeleteAllItems, watch::SetImageList})
        EXPECT_EQ(counts[c], 0) << watch::Describe(counts);
    EXPECT_EQ(ImageList(list), images);
}

// A user drags the window's corner in and out again with the view scrolled
// down: whatever the list scrolled or drew of itself on the way, it then
// shows what a full repaint from the records shows, pixel for pixel.
TEST_F(ManagerWithSavedRecords, AfterResizingTheListDrawsWhatItsRowsHold) {
    SaveHiddenRecords(30);
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"live 1", L"live 2"});
    StartManager(32);
    SelectInView(20);
    SendMessageW(list, LVM_ENSUREVISIBLE, 31, FALSE);
    ASSERT_TRUE(Settle());
    RECT frame;
    GetWindowRect(window, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    auto resize = [&](int step) {
        SetWindowPos(window, nullptr, 0, 0, width - 20 * step, height - 25 * step, SWP_NOMOVE | SWP_NOZORDER);
        gui::PaintNow(window);
        ASSERT_TRUE(Settle());
    };
    for (int step = 1; step <= 8; ++step) resize(step);
    for (int step = 7; step >= -4; --step) resize(step);

    int drawnWidth = 0, drawnHeight = 0, freshWidth = 0, freshHeight = 0;
    gui::PaintNow(window);
    const std::vector<unsigned char> drawn = gui::ScreenPixels(list, drawnWidth, drawnHeight);
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\resized_list.png");
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    gui::PaintNow(window);
    const std::vector<unsigned char> fresh = gui::ScreenPixels(list, freshWidth, freshHeight);
    ASSERT_FALSE(drawn.empty());
    size_t differing = 0;
    for (size_t i = 0; i < drawn.size() && i < fresh.size(); i += 4)
        differing += drawn[i] != fresh[i] || drawn[i + 1] != fresh[i + 1] || drawn[i + 2] != fresh[i + 2];
    if (differing) gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\resized_list_repainted.png");
    EXPECT_EQ(differing, 0u) << "pixels the resize left out of step (resized_list.png against resized_list_repainted.png)";
    EXPECT_EQ(drawnWidth, freshWidth);
    EXPECT_EQ(drawnHeight, freshHeight);

    // The rows read back in order, one selected.
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 32u);
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r][ColumnIcon], std::to_string(r + 1));
    EXPECT_EQ(gui::ListRowsInState(list, LVNI_SELECTED), std::vector<int>{20});
}

// Rows from 63 past 64 and 65, from 128 past 129, and from 199 past 200: the
// table's storage grows at some of them, where a list bound to slots made
// every row anew and lost the selection.
INSTANTIATE_TEST_SUITE_P(Rows, ManagerWithSavedRecords, ::testing::Values(60, 125, 196));

TEST_F(Manager, SortingByAnyColumnKeepsTheDoubleClickOnTheRowsIcon) {
    traytest::DemoIcons zeta, alpha, mid;
    StartOwner(zeta, L"\\Zeta", L"zeta.exe", {L"mango", L"apple"});
    StartOwner(alpha, L"\\alpha", L"alpha.exe", {L"cherry"});
    StartOwner(mid, L"\\Mid", L"mid.exe", {L"banana"});
    StartManager(4);
    DoubleClickRow(1);   // "apple" hidden: the state column has two values to sort
    ASSERT_TRUE(WaitForState(1, "隐藏"));

    using Tips = std::vector<std::string>;
    auto tipsByRow = [&] {
        Tips tips;
        for (const auto& row : Rows()) tips.push_back(row[ColumnTips]);
        return tips;
    };
    auto stateOf = [&](const std::string& tip) {
        const int row = RowOfTip(tip);
        return row < 0 ? std::string() : Rows()[row][ColumnState];
    };
    // Each heading clicked twice. The list starts in the icon column's order,
    // so its first click turns that round.
    struct Case {
        int column;
        Tips first, second;
    };
    const Case cases[] = {
        {ColumnIcon, {"banana", "cherry", "apple", "mango"}, {"mango", "apple", "cherry", "banana"}},
        {ColumnIdentity, {"mango", "apple", "cherry", "banana"}, {"banana", "cherry", "apple", "mango"}},
        {ColumnState, {"mango", "cherry", "banana", "apple"}, {"apple", "mango", "cherry", "banana"}},
        {ColumnPath, {"cherry", "banana", "mango", "apple"}, {"mango", "apple", "banana", "cherry"}},
        {ColumnTips, {"apple", "banana", "cherry", "mango"}, {"mango", "cherry", "banana", "apple"}},
    };
    for (const Case& c : cases) {
        for (const Tips* expected : {&c.first, &c.second}) {
            const std::string label = "column " + std::to_string(c.column) + (expected == &c.first ? " first" : " second");
            gui::ClickAt(gui::ColumnHeadingCenter(list, c.column));
            ASSERT_TRUE(gui::WaitFor([&] { return tipsByRow() == *expected; }, 3000)) << label;
            const auto rows = Rows();
            for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r][ColumnIcon], std::to_string(r + 1)) << label;

            // Hide "cherry" by its row, wherever the sort put it, and show it again.
            DoubleClickRow(RowOfTip("cherry"));
            ASSERT_TRUE(gui::WaitFor([&] { return stateOf("cherry") == "隐藏"; }, 3000)) << label;
            EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 3; }, 3000)) << label;
            EXPECT_EQ(stateOf("apple"), "隐藏") << label;
            EXPECT_EQ(stateOf("mango"), "显示") << label;
            EXPECT_EQ(stateOf("banana"), "显示") << label;
            DoubleClickRow(RowOfTip("cherry"));
            ASSERT_TRUE(gui::WaitFor([&] { return stateOf("cherry") == "显示"; }, 3000)) << label;
            EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 4; }, 3000)) << label;
        }
    }
    EXPECT_TRUE(traytest::HostClick(alpha.Window32(), 1, WM_LBUTTONDOWN));
    EXPECT_TRUE(alpha.WaitForCallback(1, WM_LBUTTONDOWN)) << "cherry is its owner's icon again";
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\sorted.png");
}

TEST_F(Manager, ATooltipOfSeveralLinesReadsAsOneLineAndIsSavedAsItCame) {
    traytest::DemoIcons owner;
    // CR LF, a tab and a control character, written as the demo's UTF-16 escapes.
    StartOwner(owner, L"\\owner", L"owner.exe", {L"first line\\u000d\\u000asecond line\\u0009end\\u0001!"});
    StartManager(1);
    EXPECT_EQ(Rows()[0][ColumnTips], "first line second line end!");
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\one_line_tip.png");

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit(15000));
    const std::string saved = traytest::ReadWholeFile(savedstate::StateFilePath(folder));
    EXPECT_NE(saved.find("<tips>first line\r\nsecond line\tend"), std::string::npos) << saved;
}

TEST_F(Manager, ACutCellShowsItsWholeTextInATipOverIt) {
    traytest::DemoIcons owner;
    const std::wstring longTip =
        L"a tooltip far longer than its column, so the list cuts it and the tip shows the rest of it";
    StartOwner(owner, L"\\owner", L"owner.exe", {longTip, L"short"});
    StartManager(2);
    auto visibleTip = [&] { return gui::WaitForWindow(program.ProcessId(), L"tooltips_class32", L"", 0); };

    // Two moves over a cell: at the first the list gives the tip the cell
    // and its text, the second reaches the tip as a move inside its tool.
    auto moveTwiceOver = [&](const RECT& cell, int x) {
        const int y = (cell.top + cell.bottom) / 2;
        const LONG moves = watch.MovesTaken();
        gui::MoveCursorTo({cell.left + x, y});
        ASSERT_TRUE(watch.WaitForMoveTaken(moves)) << "the list did not see the pointer";
        gui::MoveCursorTo({cell.left + x + 2, y});
    };
    RECT cell = {};
    ASSERT_TRUE(gui::ListCellRect(list, program.ProcessId(), 0, ColumnTips, LVIR_LABEL, cell));
    moveTwiceOver(cell, 20);
    HWND tip = gui::WaitForWindow(program.ProcessId(), L"tooltips_class32", L"", 5000);
    ASSERT_NE(tip, nullptr) << "no tip over the cut cell";
    // A tooltip answers WM_GETTEXT with the text it shows.
    wchar_t shown[512] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(tip, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(shown), SMTO_ABORTIFHUNG, 5000, &length);
    EXPECT_EQ(std::wstring(shown), longTip);
    RECT tipRect;
    GetWindowRect(tip, &tipRect);
    EXPECT_LE(std::abs(tipRect.top - cell.top), 4) << "the tip lies over its cell";
    gui::PaintNow(tip);
    gui::SaveScreenshot(nullptr, gui::ScreenshotFolder() + L"\\cut_cell_tip.png");

    // A tip never stays over a cell that scrolling or a key moved away.
    struct Away {
        const char* what;
        std::function<void()> act;
    };
    const Away aways[] = {
        {"End", [] { gui::PressKey(VK_END); }},
        {"Page Down", [] { gui::PressKey(VK_NEXT); }},
        {"the wheel", [] { gui::TurnWheel(-WHEEL_DELTA); }},
    };
    for (const Away& away : aways) {
        SCOPED_TRACE(away.what);
        gui::BringToFront(window);
        moveTwiceOver(cell, 24);
        ASSERT_TRUE(gui::WaitFor([&] { return visibleTip() != nullptr; }, 5000)) << "no tip to send away";
        away.act();
        EXPECT_TRUE(gui::WaitFor([&] { return visibleTip() == nullptr; }, 3000));
    }

    // A text that fits shows no tip.
    ASSERT_TRUE(gui::ListCellRect(list, program.ProcessId(), 1, ColumnTips, LVIR_LABEL, cell));
    moveTwiceOver(cell, 10);
    EXPECT_TRUE(gui::WaitFor([&] { return visibleTip() == nullptr; }, 3000));
    // A tip shows the tooltip's initial delay after the pointer stops: this
    // pause, three times that delay, is where one would have come.
    Sleep(3 * DWORD(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0)));
    EXPECT_EQ(visibleTip(), nullptr);
    MousePointerAway();
}

TEST_F(Manager, ThePathAndTipsColumnsShareTheWidthTheWindowGives) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one"});
    StartManager(1);
    const int stateWidth = std::max(gui::ListStringWidth(list, program.ProcessId(), L"显示"),
                                    gui::ListStringWidth(list, program.ProcessId(), L"隐藏"));
    ASSERT_GT(stateWidth, 0);

    std::vector<int> previous;
    for (int width : {480, 640, 900}) {
        SetWindowPos(window, nullptr, 0, 0, width, 420, SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_TRUE(Settle());
        const std::vector<int> widths = ColumnWidths(list);
        RECT client;
        GetClientRect(list, &client);
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), client.right) << width << ": no horizontal scrolling";
        EXPECT_GE(widths[ColumnState], stateWidth + TextMargins) << "the state text fits its column";
        if (!previous.empty()) {
            EXPECT_EQ(std::vector<int>(widths.begin(), widths.begin() + ColumnPath),
                      std::vector<int>(previous.begin(), previous.begin() + ColumnPath));
            EXPECT_GT(widths[ColumnPath], previous[ColumnPath]) << width;
            EXPECT_GT(widths[ColumnTips], previous[ColumnTips]) << width;
        }
        previous = widths;
    }
}

}  // namespace
