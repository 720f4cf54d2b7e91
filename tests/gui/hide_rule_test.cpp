// A hide rule set from the row menu, end to end: every icon of the program is
// hidden, a restart's with a new uID and a second copy's too, the rule
// outlives a restart of the manager, and taking it away shows them again.
#include "manager_fixture.h"

namespace {

using namespace managertest;

constexpr WORD RuleKey = 'A';

class HideRule : public Manager {
protected:
    // Opens the row's menu and chooses the rule's item.
    void SwitchRule(int row) {
        ASSERT_GE(row, 0);
        ClickRow(row, true);
        HWND menu = WaitForMenu();
        ASSERT_NE(menu, nullptr);
        PressKey(RuleKey);
        ASSERT_TRUE(gui::WaitUntilGone(menu, 3000));
    }
    // Waits until the host logged `count` deletes of that icon: the manager's hides.
    bool WaitForDeletes(uint32_t owner, uint32_t uID, size_t count) {
        return gui::WaitFor([&] { return CountLines(host.Log(), "delete", owner, uID) == count; }, 5000);
    }
};

TEST_F(HideRule, HidesEveryIconOfTheProgramUntilItIsTakenAway) {
    traytest::DemoIcons first, other;
    StartOwner(first, L"\\app", L"app.exe", {L"first run"});
    StartOwner(other, L"\\other", L"other.exe", {L"other"});
    StartManager(2);
    SwitchRule(RowOfTip("first run"));
    ASSERT_TRUE(WaitForState(RowOfTip("first run"), "隐藏"));
    EXPECT_TRUE(WaitForDeletes(first.Window32(), 1, 1));

    // The program restarts and picks another uID; then a second copy starts.
    first.Close();
    traytest::DemoIcons again, copy;
    const std::wstring exe = folder + L"\\app\\app.exe";
    ASSERT_TRUE(again.Start(exe, folder + L"\\app\\again.log", {L"restarted"}, traytest::DemoCallbackMessage, 7));
    EXPECT_TRUE(WaitForDeletes(again.Window32(), 7, 1)) << "a new uID of the program";
    ASSERT_TRUE(copy.Start(exe, folder + L"\\app\\copy.log", {L"second copy"}, traytest::DemoCallbackMessage, 3));
    EXPECT_TRUE(WaitForDeletes(copy.Window32(), 3, 1)) << "a second copy";
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_EQ(RowOfTip("first run"), -1) << "the restart took over the record the rule hid";
    EXPECT_TRUE(WaitForState(RowOfTip("restarted"), "隐藏"));
    EXPECT_TRUE(WaitForState(RowOfTip("second copy"), "隐藏"));
    EXPECT_EQ(Rows()[RowOfTip("other")][ColumnState], "显示");

    // The manager restarts: the rule is read back, and hides the icon again
    // when the program adds it again.
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit(15000)) << "what a rule hides asks nothing at the exit";
    const std::string rules = traytest::ReadWholeFile(folder + L"\\QuillmereRules.xml");
    EXPECT_NE(traytest::AsciiLower(rules).find(traytest::AsciiLower(traytest::Narrow(exe, CP_UTF8))),
              std::string::npos)
        << rules;
    StartManager(3);
    again.ReAdd();
    EXPECT_TRUE(WaitForDeletes(again.Window32(), 7, 2)) << "hidden again after the manager's restart";
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_EQ(Rows()[RowOfTip("restarted")][ColumnState], "隐藏");

    // The system menu's list of rules: the program, that it runs, the two
    // icons it keeps hidden.
    PostMessageW(window, WM_SYSCOMMAND, IDM_HIDE_RULES, 0);
    HWND dialog = gui::WaitForWindow(program.ProcessId(), L"#32770", L"隐藏规则", 5000);
    ASSERT_NE(dialog, nullptr);
    gui::ListViewContents shown;
    ASSERT_TRUE(gui::ReadListView(GetDlgItem(dialog, IDC_RULE_LIST), program.ProcessId(), 3, shown));
    ASSERT_EQ(shown.rows.size(), 1u);
    EXPECT_EQ(traytest::AsciiLower(shown.rows[0][0]), traytest::AsciiLower(traytest::Narrow(exe)));
    EXPECT_EQ(shown.rows[0][1], "是");
    EXPECT_EQ(shown.rows[0][2], "2");
    gui::SaveScreenshot(dialog, gui::ScreenshotFolder() + L"\\hide_rules.png");
    gui::ClickButton(dialog, IDCANCEL);
    ASSERT_TRUE(gui::WaitUntilGone(dialog, 3000));

    // Unchecked, the rule gives back what it hid.
    SwitchRule(RowOfTip("restarted"));
    EXPECT_TRUE(WaitForState(RowOfTip("restarted"), "显示"));
    EXPECT_TRUE(WaitForState(RowOfTip("second copy"), "显示"));
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 4; }, 5000))
        << "both of the program's icons, the other's and the manager's own";
    EXPECT_TRUE(traytest::HostClick(again.Window32(), 7, WM_LBUTTONDOWN));
    EXPECT_TRUE(again.WaitForCallback(7, WM_LBUTTONDOWN));
}

}  // namespace
