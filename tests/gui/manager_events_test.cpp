// The events a notification-area manager meets beyond a quiet moment, played
// with the real program, the host and demo owners under Wine: an owner that
// adds its hidden icon again, restarts or deletes its icon, the shell
// restarting, a shell that refuses, a reboot (the manager starts before the
// owner), icons in the overflow area and a very large state file.
#include "manager_fixture.h"
#include "saved_state.h"

#include "resources/resource.h"
#include "trayicons/model/tray_icon_state.h"

#include <commctrl.h>

#include <cstdio>

namespace {

using namespace managertest;

using savedstate::GoneWindow;
using savedstate::HiddenRecord;

TEST_F(Manager, AnOwnerThatAddsItsHiddenIconAgainLosesItAgain) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    StartManager(2);
    // Icon ids count from 1 and rows from 0, so row 1 is the icon with uID 2.
    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "隐藏"));
    // Two owner icons and the manager's own make three buttons; the hide leaves two.
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 2; }, 3000));

    owner.ReAdd();   // as many programs do when their state changes
    // The log also holds the add from the owner's start, so the search begins at "readd". If that
    // word is missing, the inner find gives npos and the outer one fails too, so the check cannot
    // pass by accident.
    ASSERT_NE(owner.Log().find("add uID=2 -> ok", owner.Log().find("readd")), std::string::npos)
        << "the host took the icon back";
    // The first delete line comes from the double-click, the second from the manager's answer to
    // the icon added again.
    EXPECT_TRUE(gui::WaitFor([&] { return CountLines(host.Log(), "delete", owner.Window32(), 2) == 2; }, 5000))
        << "the manager takes it out again";
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 2; }, 3000));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][ColumnState], "隐藏");
    EXPECT_EQ(rows[0][ColumnState], "显示");
}

TEST_F(Manager, AfterAShellRestartShownIconsComeBackAndHiddenOnesStayHidden) {
    traytest::DemoIcons polite, deaf;
    StartOwner(polite, L"\\polite", L"polite.exe", {L"p1", L"p2"});
    // This owner does not answer the shell's restart, so its icon can return only if the manager
    // adds it.
    StartOwner(deaf, L"\\deaf", L"deaf.exe", {L"d1"}, {L"--ignore-taskbar-created"});
    StartManager(3);
    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "隐藏"));
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 3; }, 3000));

    ASSERT_TRUE(traytest::HostRestart());
    ASSERT_TRUE(deaf.WaitForLog("taskbar created ignored"));
    // The polite owner adds both its icons back; the manager takes the hidden
    // one out again, adds the deaf owner's icon in its name, and its own.
    EXPECT_TRUE(gui::WaitFor([&] {
        // HostClick serves as a presence test: true when the host has the icon, so the last term
        // wants false for the hidden p2. && stops at the first icon still missing and the next
        // poll starts over. The deaf owner gets a real button press, because its callback is
        // awaited next; the others get a mouse move.
        return traytest::HostClick(deaf.Window32(), 1, WM_LBUTTONDOWN) &&
               traytest::HostClick(Window32(), OwnIconId, WM_MOUSEMOVE) &&
               traytest::HostClick(polite.Window32(), 1, WM_MOUSEMOVE) &&
               !traytest::HostClick(polite.Window32(), 2, WM_MOUSEMOVE);
    }, 10000)) << host.Log();
    EXPECT_TRUE(deaf.WaitForCallback(1, WM_LBUTTONDOWN)) << "the icon added back reaches its owner";
    // The state could be right for a moment only; two more refreshes give a wrong later add or
    // delete time to show.
    ASSERT_TRUE(WaitForRefreshes(2)) << "and it stays that way";
    EXPECT_EQ(traytest::HostButtonCount(), 3);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][ColumnState], "显示");
    EXPECT_EQ(rows[1][ColumnState], "隐藏");
    EXPECT_EQ(rows[2][ColumnState], "显示");
    EXPECT_EQ(rows[2][ColumnTips], "d1");
    // The last add line is the manager's: the owner's own add came before the restart. npos here
    // means that the image handle was not null.
    EXPECT_EQ(LastLine(host.Log(), "add", deaf.Window32(), 1).find("icon=0x0"), std::string::npos)
        << "added back with an image";
}

TEST_F(Manager, ARefusedToggleSaysSoAndChangesNothing) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one"});
    StartManager(1);
    ASSERT_TRUE(traytest::HostSetRefuse(true));
    DoubleClickRow(0);
    // The refusal carries the program's name as caption, while the questions carry 提示, so the
    // caption tells the two boxes apart.
    HWND box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"TestQuillmere", 5000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(gui::MessageBoxText(box), L"通知区域拒绝了隐藏这个图标，图标的状态没有改变。");
    gui::ClickButton(box, IDOK);
    ASSERT_TRUE(gui::WaitUntilGone(box, 5000));
    // Lifted before the refresh: a hide kept for later would now succeed and lower the count from
    // 2 to 1.
    ASSERT_TRUE(traytest::HostSetRefuse(false));
    ASSERT_TRUE(WaitForRefreshes(1));
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][ColumnState], "显示");
    EXPECT_EQ(traytest::HostButtonCount(), 2);
}

TEST_F(Manager, AnIconItsOwnerDeletesLeavesNoRow) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    StartManager(2);
    // The shell knows an icon by window and uID, not by the calling process, so the test can
    // delete it in the owner's name. The icon was shown, not hidden by the manager, and so no
    // record of it may stay.
    NOTIFYICONDATAA gone = {};
    gone.cbSize = sizeof gone;
    gone.hWnd = owner.Window();
    gone.uID = 1;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &gone));
    ASSERT_TRUE(gui::WaitFor([&] { return Rows().size() == 1; }, 5000));
    EXPECT_EQ(Rows()[0][ColumnTips], "two");
}

// Both runs of the owner share the program path and uID 1; window and tooltip differ. The test
// shows that the hidden row passes to the new window instead of staying beside a second row.
TEST_F(Manager, ARestartedOwnerTakesOverItsHiddenRow) {
    traytest::DemoIcons first;
    StartOwner(first, L"\\owner", L"owner.exe", {L"one"});
    StartManager(1);
    DoubleClickRow(0);
    ASSERT_TRUE(WaitForState(0, "隐藏"));
    first.Close();
    ASSERT_TRUE(WaitForRefreshes(2)) << "refreshes while the program is away";
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u) << "remembered while away";
    EXPECT_EQ(rows[0][ColumnState], "隐藏");

    traytest::DemoIcons second;
    StartOwner(second, L"\\owner", L"owner.exe", {L"one again"});
    // With equal handles the log lines of the two runs could not be told apart, and the delete
    // count below would prove nothing.
    ASSERT_NE(second.Window32(), first.Window32());
    EXPECT_TRUE(gui::WaitFor([&] { return CountLines(host.Log(), "delete", second.Window32(), 1) == 1; }, 5000))
        << "the new icon is hidden at once";
    EXPECT_TRUE(gui::WaitFor([&] { return Rows().size() == 1 && Rows()[0][ColumnTips] == "one again"; }, 3000));
    EXPECT_EQ(Rows()[0][ColumnState], "隐藏");
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_EQ(Rows().size(), 1u) << "no ghost row";
    EXPECT_EQ(traytest::HostButtonCount(), 1) << "only the manager's own icon";

    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", 5000);
    ASSERT_NE(box, nullptr) << "the hidden icon could be shown: the exit question names it";
    gui::ClickButton(box, IDYES);
    ASSERT_TRUE(program.WaitForExit(15000));
    const std::string saved = traytest::ReadWholeFile(savedstate::StateFilePath(folder));
    // This text buffer hides the fixture's window handle of the same name until the end of the
    // test. The handle is written with eight hex digits, so 0x1A2B becomes 0x00001A2B.
    char window[32];
    std::snprintf(window, sizeof window, "<hWnd>0x%08X</hWnd>", unsigned(second.Window32()));
    EXPECT_NE(saved.find(window), std::string::npos);
    // The first and the last match at one position mean a single record; the handle found above
    // rules out the case of no match at all.
    EXPECT_EQ(saved.find("<TrayIconState>"), saved.rfind("<TrayIconState>")) << "one record";
}

TEST_F(Manager, AfterARebootTheManagerKeepsHiddenIconsUntilTheirProgramsStart) {
    const std::wstring ownerFolder = folder + L"\\owner";
    CreateDirectoryW(ownerFolder.c_str(), nullptr);
    const std::string ownerPath = traytest::Narrow(ownerFolder + L"\\owner.exe");
    TrayIconStateTable before;
    // The records become rows in this order: gone.exe row 0, the owner's icon row 1. The file has
    // to exist before the manager starts, as its rows come from there: no owner is running yet.
    before.Append(HiddenRecord("C:\\nowhere\\gone.exe", GoneWindow + 1, 1, "uninstalled"));
    before.Append(HiddenRecord(ownerPath, GoneWindow, 1, "before the reboot"));
    ASSERT_TRUE(savedstate::WriteStateFile(savedstate::StateFilePath(folder), before));

    StartManager(2);
    ASSERT_TRUE(WaitForRefreshes(2));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u) << "hidden records of programs not running stay";
    EXPECT_EQ(rows[1][ColumnState], "隐藏");

    // Their programs are away: the only choice is to forget them.
    DoubleClickRow(0);
    HWND box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", 5000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(gui::MessageBoxText(box),
              L"C:\\nowhere\\gone.exe 没有在运行，这个被隐藏的图标现在无法显示。\r\n\r\n是否忘记这个图标？");
    EXPECT_EQ(gui::DefaultButton(box), IDNO);
    gui::ClickButton(box, IDNO);
    ASSERT_TRUE(gui::WaitUntilGone(box, 5000));
    EXPECT_EQ(Rows().size(), 2u);
    DoubleClickRow(0);
    box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", 5000);
    ASSERT_NE(box, nullptr);
    gui::ClickButton(box, IDYES);
    ASSERT_TRUE(gui::WaitFor([&] { return Rows().size() == 1; }, 5000)) << "Yes forgets it";

    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"after the reboot"});
    // The path and uID 1 of the old record fit the new icon, which is therefore hidden soon after
    // it appears; the row then takes the new tooltip.
    EXPECT_TRUE(gui::WaitFor([&] { return CountLines(host.Log(), "delete", owner.Window32(), 1) == 1; }, 5000));
    EXPECT_TRUE(gui::WaitFor([&] { return Rows().size() == 1 && Rows()[0][ColumnTips] == "after the reboot"; }, 3000));
    EXPECT_EQ(Rows()[0][ColumnState], "隐藏");

    // Shown again, it comes back with an image, though the file held none.
    DoubleClickRow(0);
    ASSERT_TRUE(WaitForState(0, "显示"));
    // The owner's own add is earlier in the log, so the last one is the manager's. The click below
    // then shows that the icon added in the owner's name still calls back its owner.
    const std::string added = LastLine(host.Log(), "add", owner.Window32(), 1);
    EXPECT_NE(added.find("-> ok"), std::string::npos) << added;
    EXPECT_EQ(added.find("icon=0x0"), std::string::npos) << added;
    EXPECT_TRUE(traytest::HostClick(owner.Window32(), 1, WM_LBUTTONDOWN));
    EXPECT_TRUE(owner.WaitForCallback(1, WM_LBUTTONDOWN));
}

class ManagerWithOverflow : public Manager {
protected:
    // The host's toolbar holds one button and puts those after it in the overflow area.
    std::vector<std::wstring> HostOptions() const override { return {L"--overflow-after", L"1"}; }
};

TEST_F(ManagerWithOverflow, IconsInTheOverflowAreaAreListedHiddenAndShown) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"in the toolbar", L"in the overflow"});
    // Checked before the manager starts, while the overflow holds just the owner's second icon.
    // With the manager's own icon it grows to 2, and hiding row 1 brings it back to 1.
    ASSERT_EQ(traytest::HostOverflowButtonCount(), 1);
    StartManager(2);
    auto rows = Rows();
    EXPECT_EQ(rows[0][ColumnTips], "in the toolbar");
    EXPECT_EQ(rows[1][ColumnTips], "in the overflow");
    // Each row says which toolbar holds its icon; this shell gives no call to
    // move one, so the row menu offers none.
    EXPECT_EQ(rows[0][ColumnPlace], "任务栏");
    EXPECT_EQ(rows[1][ColumnPlace], "溢出区");
    ClickRow(1, true);
    HWND menu = WaitForMenu();
    ASSERT_NE(menu, nullptr);
    gui::PaintNow(menu);
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\overflow_place.png");
    // Wine keeps a menu's items in its own process: the move item's key, M,
    // chooses nothing, and the menu stays open.
    gui::PressKey('M');
    EXPECT_FALSE(gui::WaitUntilGone(menu, 1000)) << "the menu offered a move";
    gui::PressKey(VK_ESCAPE);
    ASSERT_TRUE(gui::WaitUntilGone(menu, 3000));

    // The manager's own icon came after the toolbar was full too.
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostOverflowButtonCount() == 2; }, 3000));
    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "隐藏"));
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostOverflowButtonCount() == 1; }, 3000));
    EXPECT_EQ(CountLines(host.Log(), "delete", owner.Window32(), 2), 1u);
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_EQ(Rows()[1][ColumnState], "隐藏");

    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "显示"));
    EXPECT_TRUE(traytest::HostClick(owner.Window32(), 2, WM_LBUTTONDOWN));
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(Manager, AHundredThousandRecordStateFileOpensWithEveryRow) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"live"});
    const std::string ownerPath = traytest::Narrow(folder + L"\\owner\\owner.exe");
    constexpr uint32_t Records = 100000;
    {
        // The block frees this table before the clock starts. Ids run from 1, so record 1 is the
        // owner's live icon and the merged list has 100000 rows, not 100001.
        TrayIconStateTable saved;
        for (uint32_t i = 1; i <= Records; ++i)
            saved.Append(HiddenRecord(ownerPath, owner.Window32(), i, "hidden icon " + std::to_string(i)));
        ASSERT_TRUE(savedstate::WriteStateFile(savedstate::StateFilePath(folder), saved));
    }
    const DWORD start = GetTickCount();
    // Started by hand instead of through StartManager, with a minute for the window to appear; the
    // fixture's window and list are therefore set here too.
    ASSERT_TRUE(program.Start(ProgramPath, {}, folder));
    window = gui::WaitForWindow(program.ProcessId(), MainWindowClass, L"", 60000);
    ASSERT_NE(window, nullptr);
    list = GetDlgItem(window, IDC_ICON_LIST);
    auto count = [&] {
        // Asks for the number of rows alone, without reading their text. A call that times out
        // leaves 0, and the poll goes on.
        DWORD_PTR rows = 0;
        SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &rows);
        return size_t(rows);
    };
    ASSERT_TRUE(gui::WaitFor([&] { return count() == Records; }, 60000)) << count();
    WatchProgram();
    // Reported, not checked: the limits are the two waits above. The unsigned difference stays
    // right if the tick count wraps.
    std::printf("[ measured ] window and %u rows after %lu ms\n", unsigned(Records), GetTickCount() - start);
    // The owner's live icon 1 is one of the hidden records: taken out again.
    EXPECT_TRUE(gui::WaitFor([&] { return CountLines(host.Log(), "delete", owner.Window32(), 1) >= 1; }, 5000));
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_EQ(count(), size_t(Records));
}

class ManagerWithoutToolbar : public Manager {
protected:
    std::vector<std::wstring> HostOptions() const override { return {L"--no-toolbar"}; }
};

TEST_F(ManagerWithoutToolbar, SaysThatTheNotificationAreaCannotBeReadWhenItHasNoSettingsEither) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"invisible"});
    // No rows are expected although an owner has an icon in the area: without toolbar and settings
    // there is nothing to list it from.
    StartManager(0);
    HWND notice = GetDlgItem(window, IDC_AREA_NOTICE);
    ASSERT_TRUE(gui::WaitFor([&] { return IsWindowVisible(notice) != FALSE; }, 5000));
    EXPECT_EQ(gui::WindowText(notice), L"这个系统的任务栏没有通知区域工具栏（例如 Windows 11），无法列出其他程序的图标。");
    RECT noticeRect, listRect;
    GetWindowRect(notice, &noticeRect);
    GetWindowRect(list, &listRect);
    EXPECT_LE(noticeRect.bottom, listRect.top) << "the line stands above the list";
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\no_toolbar.png");
}

// The shell of Windows 11 as the host stands in for it: no toolbar, the
// shell's icon settings keys, icons hidden by their state.
class ManagerWithoutToolbarButWithSettings : public Manager {
protected:
    std::vector<std::wstring> HostOptions() const override { return {L"--settings"}; }
};

TEST_F(ManagerWithoutToolbarButWithSettings, ListsHidesShowsAndMovesIconsFromTheShellsSettings) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"first icon", L"中文提示"});
    StartManager(2);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_AREA_NOTICE))) << "no line: the icons are listed";
    auto rows = Rows();
    EXPECT_EQ(rows[0][ColumnTips], "first icon");
    EXPECT_EQ(rows[1][ColumnTips], "中文提示");
    for (const auto& row : rows) {
        // Both icons start in the overflow area here, which the moves further down rely on. Paths
        // compare in lower case, as Windows file names ignore case.
        EXPECT_EQ(row[ColumnPlace], "溢出区");
        EXPECT_EQ(traytest::AsciiLower(row[ColumnPath]),
                  traytest::AsciiLower(traytest::Narrow(folder + L"\\owner\\owner.exe")));
    }

    // Hide and show by double-click: the shell keeps the icon, hidden, then
    // shows it as it was.
    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "隐藏"));
    // In this shell a hidden icon stays with the host and carries a flag, so the test looks at the
    // icon's state and not for a delete line or a lower button count.
    EXPECT_TRUE(host.WaitForIcon(owner.Window32(), 2, [](const traytest::HostIconState& icon) { return icon.hidden; }));
    ASSERT_TRUE(WaitForRefreshes(2));
    EXPECT_EQ(Rows().size(), 2u);
    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "显示"));
    EXPECT_TRUE(host.WaitForIcon(owner.Window32(), 2, [](const traytest::HostIconState& icon) { return !icon.hidden; }));
    EXPECT_TRUE(traytest::HostClick(owner.Window32(), 2, WM_LBUTTONDOWN));
    EXPECT_TRUE(owner.WaitForCallback(2, WM_LBUTTONDOWN));

    // The row menu moves the icon to the taskbar and back.
    for (const char* place : {"任务栏", "溢出区"}) {
        // The same key serves both passes: the first moves the icon to the taskbar, the second
        // back.
        ClickRow(0, true);
        HWND menu = WaitForMenu();
        ASSERT_NE(menu, nullptr) << place;
        // place is a char pointer; == on it would compare addresses, so it becomes a string first.
        if (std::string(place) == "任务栏") {
            gui::PaintNow(menu);
            gui::SaveScreenshot(nullptr, gui::ScreenshotFolder() + L"\\row_menu_settings.png");
        }
        PressKey('M');
        EXPECT_TRUE(gui::WaitUntilGone(menu, 3000));
        const std::string hostPlace = std::string(place) == "任务栏" ? "taskbar" : "overflow";
        EXPECT_TRUE(host.WaitForIcon(owner.Window32(), 1,
                                     [&](const traytest::HostIconState& icon) { return icon.place == hostPlace; }))
            << place;
        EXPECT_TRUE(gui::WaitFor([&] { return Rows()[0][ColumnPlace] == place; }, 5000)) << place;
        EXPECT_EQ(Rows()[1][ColumnPlace], "溢出区");
    }

    // The tips column's heading says that these are the first tooltips: two
    // moves over it, the second reaching the tip as a move inside its tool.
    const POINT heading = gui::ColumnHeadingCenter(list, ColumnTips);
    const LONG moves = watch.MovesTaken();
    ASSERT_TRUE(gui::MoveCursorTo(heading));
    ASSERT_TRUE(watch.WaitForMoveTaken(moves));
    ASSERT_TRUE(gui::MoveCursorTo({heading.x + 2, heading.y}));
    HWND tip = gui::WaitForWindow(program.ProcessId(), L"tooltips_class32", L"", 5000);
    ASSERT_NE(tip, nullptr) << "no tip on the heading";
    wchar_t shown[512] = {};
    DWORD_PTR length = 0;
    // Windows copies WM_GETTEXT text between processes, so a local buffer works; the 512 counts
    // characters, not bytes.
    SendMessageTimeoutW(tip, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(shown), SMTO_ABORTIFHUNG, 5000, &length);
    EXPECT_EQ(std::wstring(shown), L"这个系统只提供每个图标最初的提示信息，不是当前的提示信息。");
    gui::PaintNow(tip);
    gui::SaveScreenshot(nullptr, gui::ScreenshotFolder() + L"\\settings_shell.png");
    gui::MoveCursorTo({2, 2});
}

// A layout read wrongly gives records that cannot be read, or records that
// name no window that exists: either way the line says the area could not be read.
struct BrokenRecords {
    const wchar_t* hostOption;
    const wchar_t* line;
};

class ManagerWithBrokenRecords : public Manager, public ::testing::WithParamInterface<BrokenRecords> {
protected:
    // gtest sets the parameter before it builds the fixture, so GetParam can be read while the
    // host is being set up.
    std::vector<std::wstring> HostOptions() const override { return {GetParam().hostOption}; }
};

TEST_P(ManagerWithBrokenRecords, SaysThatTheNotificationAreaCouldNotBeRead) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    // Zero rows although the owner has two icons: a record that cannot be read or has no live
    // owner must not become a row.
    StartManager(0);
    HWND notice = GetDlgItem(window, IDC_AREA_NOTICE);
    ASSERT_TRUE(gui::WaitFor([&] { return IsWindowVisible(notice) != FALSE; }, 5000));
    EXPECT_EQ(gui::WindowText(notice), GetParam().line);
}

// Each value becomes a test of its own, numbered from 0: /0 is unreadable records, /1 is wrong
// owners.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ManagerWithBrokenRecords,
    ::testing::Values(BrokenRecords{L"--garbage-records", L"无法读取通知区域：其中的图标一个也读不出来。"},
                      BrokenRecords{L"--wrong-owners",
                                    L"无法读取通知区域：其中的图标读不出所属的程序，或者都属于已经结束的程序。"}));

}  // namespace
