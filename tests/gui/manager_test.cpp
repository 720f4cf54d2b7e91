// The whole program under Wine, with the notification-area host and demo icon
// programs standing in for the shell and other programs: the rows, hiding and
// showing by double-click, the refusal, the exit question, the own icon, the
// system menu.
#include "manager_fixture.h"
#include "saved_state.h"

#include <algorithm>

namespace {

using namespace managertest;

// The demo owner runs before the manager, so its icons are already there for the first listing.
// Row 1 is the owner's icon 2, the one hidden, shown and clicked below.
TEST_F(Manager, ListsEveryOtherIconAndHidesAndShowsItByDoubleClick) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"first icon", L"中文提示"});
    StartManager(2);
    EXPECT_EQ(traytest::HostButtonCount(), 3) << "two demo icons and the manager's own";

    auto rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // The column counts from 1 while the rows count from 0, so row 0 reads "1" and row 1 reads
        // "2".
        EXPECT_EQ(rows[i][ColumnIcon], std::to_string(i + 1));
        EXPECT_NE(std::strtoll(rows[i][ColumnIdentity].c_str(), nullptr, 10), 0) << "identity of the record's slot";
        EXPECT_EQ(rows[i][ColumnState], "显示");
        // Both sides are lowered because only the letters of the path matter here, not their case.
        EXPECT_EQ(traytest::AsciiLower(rows[i][ColumnPath]),
                  traytest::AsciiLower(traytest::Narrow(folder + L"\\owner\\owner.exe")));
    }
    EXPECT_EQ(rows[0][ColumnTips], "first icon");
    EXPECT_EQ(rows[1][ColumnTips], "中文提示");
    EXPECT_NE(rows[0][ColumnIdentity], rows[1][ColumnIdentity]);
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\icon_list.png");

    // Returns once the program has taken the double-click. The new state is still waited for, as
    // the cell may change later than that.
    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "隐藏"));
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 2; }, 3000)) << "the host lost the button";
    // The hidden icon is no longer in the notification area, so a refresh that kept only what it
    // finds there would drop the row. Two full refreshes give that the chance to show.
    ASSERT_TRUE(WaitForRefreshes(2)) << "refreshes run; the hidden record stays listed as hidden";
    // Rows() returns a copy, so the list has to be read again after the refreshes.
    rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][ColumnState], "隐藏");
    EXPECT_EQ(rows[1][ColumnTips], "中文提示");
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\icon_hidden.png");

    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "显示"));
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 3; }, 3000)) << "the button came back";
    // The owner hears its icon again.
    EXPECT_TRUE(traytest::HostClick(owner.Window32(), 2, WM_LBUTTONDOWN));
    // Showing the icon again has to restore its owner window, its id 2 and its callback message.
    // If one of them were lost, the button would be back but this click would not reach the owner.
    EXPECT_TRUE(owner.WaitForCallback(2, WM_LBUTTONDOWN));
}

// The executable is called demo.exe and only folders in its path name Explorer, so the refusal
// cannot rest on the file name alone.
TEST_F(Manager, RefusesIconsOfExplorerAndChangesNothing) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\Internet EXPLORER", L"demo.exe", {L"shell icon"});
    StartManager(1);
    const auto before = Rows();

    DoubleClickRow(0);
    HWND box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"TestQuillmere", 5000);
    ASSERT_NE(box, nullptr) << "the refusal is shown in a box captioned with the program's name";
    // The cell is narrow text in the ANSI code page, so Wide() converts it before it is compared
    // with the box's UTF-16 text.
    EXPECT_EQ(gui::MessageBoxText(box), L"本程序不对" + Wide(before[0][ColumnPath]) + L"进程的图标进行操作！");
    gui::PaintNow(box);
    gui::SaveScreenshot(nullptr, gui::ScreenshotFolder() + L"\\refusal.png");
    gui::ClickButton(box, IDOK);
    ASSERT_TRUE(gui::WaitUntilGone(box, 5000));

    EXPECT_EQ(Rows(), before);
    // The demo icon and the manager's own: nothing was removed.
    EXPECT_EQ(traytest::HostButtonCount(), 2);
}

// Row 0 belongs to one.exe and stays shown; rows 1 and 2 belong to two.exe and get hidden. The
// path in the question therefore tells whether it skipped the shown row.
TEST_F(Manager, ClosingWithHiddenIconsAsksOnceAboutTheFirst) {
    traytest::DemoIcons first, second;
    StartOwner(first, L"\\one", L"one.exe", {L"a"});
    StartOwner(second, L"\\two", L"two.exe", {L"b", L"c"});
    StartManager(3);
    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "隐藏"));
    DoubleClickRow(2);
    ASSERT_TRUE(WaitForState(2, "隐藏"));
    // Kept for two uses: the comparison after No, and the paths needed after the program has ended
    // and its list can no longer be read.
    const auto rows = Rows();
    // Each hide was saved as it happened.
    const std::string savedBefore = traytest::ReadWholeFile(savedstate::StateFilePath(folder));
    // Matches the line break and the indent too, so tip and state are known to stand next to each
    // other in the same record.
    EXPECT_NE(savedBefore.find("<tips>c</tips>\r\n    <bShow>False</bShow>"), std::string::npos) << savedBefore;

    // Posted, not sent: SendMessage would not return while the question is open, and the test
    // could never answer it.
    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", 5000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(gui::MessageBoxText(box), Wide(rows[1][ColumnPath]) + L" 进程的图标被隐藏!!\r\n\r\n是否仍然坚持退出操作？");
    // Pressing Enter without reading must keep the program running.
    EXPECT_EQ(gui::DefaultButton(box), IDNO);
    gui::ClickButton(box, IDNO);
    ASSERT_TRUE(gui::WaitUntilGone(box, 5000));
    ASSERT_TRUE(WaitForRefreshes(1)) << "the program goes on refreshing after No";
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(Rows(), rows) << "No leaves everything as it was";
    EXPECT_EQ(traytest::ReadWholeFile(savedstate::StateFilePath(folder)), savedBefore) << "No writes nothing";

    PostMessageW(window, WM_CLOSE, 0, 0);
    box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", 5000);
    ASSERT_NE(box, nullptr);
    gui::ClickButton(box, IDYES);
    // A second question would also hold the program here until the wait ran out.
    ASSERT_TRUE(program.WaitForExit(15000));
    EXPECT_FALSE(gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", 500)) << "one question only";

    const std::string saved = traytest::ReadWholeFile(savedstate::StateFilePath(folder));
    size_t records = 0, hidden = 0;
    // Each search starts one character past the last match, or it would find the same record for
    // ever.
    for (size_t at = 0; (at = saved.find("<TrayIconState>", at)) != std::string::npos; ++at) ++records;
    for (size_t at = 0; (at = saved.find("<bShow>False</bShow>", at)) != std::string::npos; ++at) ++hidden;
    EXPECT_EQ(records, 3u);
    EXPECT_EQ(hidden, 2u);
    EXPECT_NE(saved.find("<path>" + rows[1][ColumnPath] + "</path>\r\n    <tips>b</tips>\r\n    <bShow>False</bShow>"),
              std::string::npos);
    // Three demo icons less the two hidden ones leave one, so quitting does not bring hidden icons
    // back.
    EXPECT_EQ(traytest::HostButtonCount(), 1) << "the shown demo icon stays; the own icon is removed at exit";
}

// With no demo owner there is nothing to list: zero rows also shows that the manager leaves out
// its own icon.
TEST_F(Manager, MaximiseAndACaptionDoubleClickLeaveTheSizeAsItIs) {
    StartManager(0);
    RECT before;
    GetWindowRect(window, &before);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_THICKFRAME) << "resizable by its border";

    // SendMessage returns after the window procedure has dealt with the command, so no wait is
    // needed before the next step.
    SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // A double-click on the caption asks the system to maximise as well.
    POINT caption = {(before.left + before.right) / 2, before.top + GetSystemMetrics(SM_CYCAPTION) / 2};
    // Non-client mouse messages carry screen coordinates, which is what GetWindowRect gave for the
    // caption point.
    SendMessageW(window, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(caption.x, caption.y));
    // Lets anything the two requests left in the queue run first; a late resize would otherwise be
    // missed.
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(IsZoomed(window));
    RECT after;
    GetWindowRect(window, &after);
    // Compares all four edges, so a moved window fails as well as a resized one.
    EXPECT_TRUE(EqualRect(&before, &after)) << "the size is unchanged";
}

TEST_F(Manager, MinimiseHidesTheWindowAndTheOwnIconBringsItBack) {
    StartManager(0);
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 3000)) << "the own icon";

    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(window));

    // A single click and another icon's message do nothing.
    EXPECT_TRUE(traytest::HostClick(Window32(), OwnIconId, WM_LBUTTONDOWN));
    // Without this wait the next check could pass merely because the click had not arrived yet.
    ASSERT_TRUE(Settle()) << "the program has had the click";
    EXPECT_FALSE(IsWindowVisible(window));

    EXPECT_TRUE(traytest::HostClick(Window32(), OwnIconId, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(gui::WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 3000));

    // Hidden once more, so that the right button is tried from the same state as the double-click.
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(traytest::HostClick(Window32(), OwnIconId, WM_RBUTTONDOWN));
    EXPECT_TRUE(gui::WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 3000));
}

TEST_F(Manager, OwnIconReturnsWhenTheNotificationAreaIsCreatedAnew) {
    StartManager(0);
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 3000));

    host.Stop();
    ASSERT_TRUE(host.Start(folder + L"\\host2.log"));
    // The new host starts empty, so the single button counted below must have been added after the
    // announcement.
    EXPECT_EQ(traytest::HostButtonCount(), 0);
    // A shell announces its new notification area to every top-level window.
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 5000));

    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // The icon added anew must still report to this window under the same id, or the hidden window
    // could not be brought back.
    EXPECT_TRUE(traytest::HostClick(Window32(), OwnIconId, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(gui::WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 3000));
}

TEST_F(Manager, AboutBoxOpensFromTheSystemMenu) {
    StartManager(0);
    PostMessageW(window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = gui::WaitForWindow(program.ProcessId(), L"#32770", L"关于 TestQuillmere", 5000);
    ASSERT_NE(about, nullptr);
    std::vector<std::wstring> texts;
    // Collects the direct children whatever their control ids, so the checks depend on the texts
    // alone.
    for (HWND child = GetWindow(about, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        texts.push_back(gui::WindowText(child));
    auto shows = [&](const std::wstring& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(shows(L"TestQuillmere，" QUILLMERE_RELEASE L" 版")) << "the version of project()";
    EXPECT_TRUE(shows(L"文件版本 " QUILLMERE_FILE_VERSION)) << "the version of the executable";
    EXPECT_TRUE(shows(L"列出任务栏通知区域中其他程序的图标，可以把其中任何一个隐藏起来，或者重新显示。"));
    // Centred over the main window.
    RECT box, main;
    GetWindowRect(about, &box);
    GetWindowRect(window, &main);
    // The sum of two opposite edges is twice the centre, so a difference of 2 allows one pixel. A
    // box from 100 to 301 over a window from 0 to 400 gives 401 against 400, which passes.
    EXPECT_LE(std::abs((box.left + box.right) - (main.left + main.right)), 2);
    EXPECT_LE(std::abs((box.top + box.bottom) - (main.top + main.bottom)), 2);
    gui::PaintNow(about);
    gui::SaveScreenshot(about, gui::ScreenshotFolder() + L"\\about.png");
    gui::ClickButton(about, IDOK);
    EXPECT_TRUE(gui::WaitUntilGone(about, 5000));
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(Manager, IconHiddenInAnEarlierRunIsListedAsHiddenAndCanBeShown) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"stays", L"was hidden"});
    // An earlier run hid icon 2: it is gone from the notification area and the
    // state file keeps its record.
    NOTIFYICONDATAA hide = {};
    // Window and id are enough to name the icon to delete, so the test can remove it on the
    // owner's behalf while the owner keeps running.
    hide.cbSize = sizeof hide;
    hide.hWnd = owner.Window();
    hide.uID = 2;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &hide));
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 3000));

    TrayIconStateTable earlier;
    earlier.Append(savedstate::HiddenRecord(traytest::Narrow(folder + L"\\owner\\owner.exe"), owner.Window32(), 2,
                                            "was hidden"));
    // Written before the manager starts, so that the record is there when it loads its state.
    ASSERT_TRUE(savedstate::WriteStateFile(savedstate::StateFilePath(folder), earlier));

    StartManager(2);
    auto rows = Rows();
    // The saved record comes first and the live icon after it, so icon 2 is in row 0 here and icon
    // 1 in row 1.
    EXPECT_EQ(rows[0][ColumnState], "隐藏");
    EXPECT_EQ(rows[0][ColumnTips], "was hidden");
    EXPECT_EQ(rows[1][ColumnState], "显示");
    EXPECT_EQ(rows[1][ColumnTips], "stays");

    DoubleClickRow(0);
    ASSERT_TRUE(WaitForState(0, "显示"));
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 3; }, 3000))
        << "the owner's two icons and the manager's own";
    // The manager never saw this icon in the notification area, so the window and id that lead the
    // click to its owner come from the saved record.
    EXPECT_TRUE(traytest::HostClick(owner.Window32(), 2, WM_LBUTTONDOWN));
    EXPECT_TRUE(owner.WaitForCallback(2, WM_LBUTTONDOWN));
}

}  // namespace
