// Hiding and showing without the mouse, and the menu of a row: Enter and
// Space on the selected row, the menu by right click, Shift+F10 and the menu
// key, its commands, and refreshing at once with F5.
#include "manager_fixture.h"
#include "message_watch.h"

#include <commctrl.h>

namespace {

using namespace managertest;

// The menu's items are chosen by their access keys.
constexpr WORD HideKey = 'H';
constexpr WORD ShowKey = 'S';
constexpr WORD OpenFolderKey = 'O';
constexpr WORD CopyPathKey = 'C';
constexpr WORD RefreshKey = 'R';

TEST_F(Manager, EnterAndSpaceOnTheSelectedRowHideAndShowItsIcon) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    StartManager(2);
    ClickRow(1);
    gui::MoveCursorTo({0, 0});
    ASSERT_EQ(gui::ListRowsInState(list, LVNI_SELECTED), std::vector<int>{1});

    struct Case {
        WORD key;
        const char* state;
        int buttons;   // the host's: the owner's two and the manager's own, less a hidden one
    };
    const Case cases[] = {{VK_RETURN, "隐藏", 2}, {VK_RETURN, "显示", 3}, {VK_SPACE, "隐藏", 2}, {VK_SPACE, "显示", 3}};
    for (const Case& c : cases) {
        PressKey(c.key);
        EXPECT_TRUE(WaitForState(1, c.state)) << c.key;
        EXPECT_TRUE(gui::WaitFor([&] { return traytest::HostButtonCount() == c.buttons; }, 3000)) << c.key;
        EXPECT_EQ(Rows()[0][ColumnState], "显示") << "only the selected row";
        EXPECT_TRUE(IsWindowVisible(window)) << "Enter never closes the window";
    }
    EXPECT_TRUE(program.Running());
}

TEST_F(Manager, TheRowMenuOpensByRightClickShiftF10AndTheMenuKey) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    StartManager(2);

    RECT rowRect = {};
    ASSERT_TRUE(gui::ListCellRect(list, program.ProcessId(), 1, ColumnIcon, LVIR_BOUNDS, rowRect));
    struct Case {
        const char* how;
        WORD choose;
        const char* state;
    };
    const Case cases[] = {
        {"right click", HideKey, "隐藏"}, {"Shift+F10", ShowKey, "显示"}, {"menu key", HideKey, "隐藏"}, {"menu key", ShowKey, "显示"},
    };
    for (const Case& c : cases) {
        const std::string how = c.how;
        if (how == "right click") {
            ClickRow(1, true);
        } else {
            // The right click left row 1 selected: the keys open its menu.
            gui::BringToFront(window);
            if (how == "Shift+F10") gui::PressKeyWith(VK_SHIFT, VK_F10);
            else gui::PressKey(VK_APPS);   // the caller waits for the menu
        }
        HWND menu = WaitForMenu();
        ASSERT_NE(menu, nullptr) << how;
        RECT menuRect;
        GetWindowRect(menu, &menuRect);
        if (how != "right click") {
            EXPECT_LE(std::abs(menuRect.top - rowRect.bottom), 4) << how << ": the menu opens under the selected row";
        } else if (c.choose == HideKey) {
            gui::PaintNow(menu);
            gui::SaveScreenshot(nullptr, gui::ScreenshotFolder() + L"\\row_menu.png");
        }
        PressKey(c.choose);
        EXPECT_TRUE(gui::WaitUntilGone(menu, 3000)) << how;
        EXPECT_TRUE(WaitForState(1, c.state)) << how;
        EXPECT_EQ(Rows()[0][ColumnState], "显示") << how;
    }

    // Escape closes the menu and changes nothing.
    ClickRow(0, true);
    HWND menu = WaitForMenu();
    ASSERT_NE(menu, nullptr);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(gui::WaitUntilGone(menu, 3000));
    ASSERT_TRUE(WaitForRefreshes(1)) << "a refresh after the menu closed";
    EXPECT_EQ(Rows()[0][ColumnState], "显示");
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(Manager, TheRowMenuCopiesThePathAndOpensTheOwnersFolder) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one"});
    StartManager(1);
    const std::wstring path = Wide(Rows()[0][ColumnPath]);

    ClickRow(0, true);
    ASSERT_NE(WaitForMenu(), nullptr);
    PressKey(CopyPathKey);
    EXPECT_TRUE(gui::WaitFor([&] { return gui::ClipboardText() == path; }, 3000)) << gui::ClipboardText();

    ClickRow(0, true);
    ASSERT_NE(WaitForMenu(), nullptr);
    PressKey(OpenFolderKey);
    // The file manager's window, captioned with the folder's name.
    HWND browser = nullptr;
    EXPECT_TRUE(gui::WaitFor([&] {
        browser = FindWindowW(nullptr, L"owner");
        return browser != nullptr && IsWindowVisible(browser);
    }, 15000)) << "no window of the owner's folder";
    if (browser) PostMessageW(browser, WM_CLOSE, 0, 0);
}

TEST_F(Manager, TheMenuOfTheShellsIconOffersNoToggle) {
    traytest::DemoIcons shell;
    StartOwner(shell, L"\\Internet EXPLORER", L"demo.exe", {L"shell icon"});
    StartManager(1);
    ClickRow(0, true);
    HWND menu = WaitForMenu();
    ASSERT_NE(menu, nullptr);
    PressKey(HideKey);   // a greyed item: its key does nothing
    EXPECT_EQ(gui::WaitForWindow(program.ProcessId(), L"#32770", L"TestQuillmere", 500), nullptr)
        << "not even the refusal: the item cannot be chosen";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(gui::WaitUntilGone(menu, 3000));
    EXPECT_EQ(Rows()[0][ColumnState], "显示");
}

TEST_F(Manager, F5AndRefreshNowShowAChangeAtOnce) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"tip"});
    StartManager(1);
    // Without its timer the window refreshes only when told to; once a tick
    // was held back, no refresh of the timer is under way.
    watch.HoldTimers(true);
    ASSERT_TRUE(watch.WaitForHeldTicks(1));

    owner.ChangeTip(0);
    ASSERT_TRUE(watch.WaitForHeldTicks(2)) << "two refreshes that would have shown the change";
    ASSERT_EQ(Rows()[0][ColumnTips], "tip") << "the timer still refreshes: the test cannot tell";
    gui::BringToFront(window);
    PressKey(VK_F5);
    EXPECT_TRUE(gui::WaitFor([&] { return Rows()[0][ColumnTips] == "tip #1"; }, 3000)) << "F5";

    owner.ChangeTip(0);
    ASSERT_TRUE(watch.WaitForHeldTicks(1)) << "a refresh that would have shown the change";
    ASSERT_EQ(Rows()[0][ColumnTips], "tip #1");
    ClickRow(0, true);
    ASSERT_NE(WaitForMenu(), nullptr);
    PressKey(RefreshKey);
    EXPECT_TRUE(gui::WaitFor([&] { return Rows()[0][ColumnTips] == "tip #2"; }, 3000)) << "refresh now";
    watch.HoldTimers(false);
}

}  // namespace
