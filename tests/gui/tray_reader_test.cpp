// The notification-area reader, hiding and showing, against the real host and
// real icon programs under Wine: every program here is started by the test
// and stopped by its process handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui_driver.h"
#include "recording_view.h"
#include "saved_state.h"
#include "tray_test_programs.h"
#include "trayicons/shell/system_notification_area.h"

using namespace traytest;

namespace {

// The process id a demo program logged when it became ready.
DWORD ProcessIdOf(const DemoIcons& program) {
    const std::string log = program.Log();
    const size_t at = log.find(" pid=");
    unsigned long id = 0;
    if (at != std::string::npos) sscanf(log.c_str() + at, " pid=%lu", &id);
    return DWORD(id);
}

// One thread that starts and ends at once; the id the system gave it.
DWORD CycleThreadId() {
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, [](void*) -> DWORD { return 0; }, nullptr, 0, &id);
    if (!thread) return 0;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return id;
}

// Tries to have the system give `processId`, free again, to the next process
// started. Wine hands out freed ids in the order they were freed, processes
// and threads alike: threads are started until one is given the id, which
// shows the id freed just before it; once that one comes round again, the id
// is next. False when the id did not come round; on other systems ids are
// given otherwise, and the next process then simply gets another.
bool MakeIdNextForAProcess(DWORD processId) {
    constexpr int MostThreads = 20000;
    DWORD before = 0, previous = 0;
    int n = 0;
    for (; n < MostThreads; ++n) {
        const DWORD id = CycleThreadId();
        if (id == processId) {
            before = previous;
            break;
        }
        previous = id;
    }
    if (n == MostThreads || before == 0) return false;
    for (int m = 0; m < MostThreads; ++m) {
        if (CycleThreadId() == before) return true;
    }
    return false;
}

class TrayReaderTest : public ::testing::Test {
protected:
    // Host options for the test, e.g. {L"--tip-at-page-end"}.
    virtual std::vector<std::wstring> HostOptions() const { return {}; }

    void SetUp() override {
        folder = ScratchFolder();
        ASSERT_TRUE(host.Start(folder + L"\\host.log", HostOptions())) << "the notification-area host did not come up";
        // Saves go to the test's folder, not to the working directory.
        manager.Load(Narrow(savedstate::StateFilePath(folder)));
    }
    void TearDown() override { host.Stop(); }

    // Waits until the host's toolbar holds `count` buttons.
    bool WaitForButtons(int count) {
        return gui::WaitFor([&] { return HostButtonCount() == count; }, 15000);
    }

    // One refresh on the program's path; true when the notification area was read.
    bool Refresh() {
        EXPECT_TRUE(SettledRefresh(manager, view)) << "the refresh did not run to its end";
        return view.lastLook.state == NotificationAreaState::Read;
    }
    // Hides or shows record `index` as the user does; true when the shell took it.
    bool Toggle(size_t index) { return SettledToggle(manager, view, index); }
    // Hides or shows `record`, which the manager's table does not hold, through
    // the adapter alone; true when the shell took it.
    bool CallFor(const TrayIconState& record, IconCall::Action action) {
        TrayIconStateTable holder;   // the call's tooltip is the one the table makes of the record
        holder.Append(record);
        return area->MakeCall(holder.IconCallFor(0, action));
    }
    // Puts `records` in the state file as an earlier run would have left them,
    // and has the manager read it: they come before the icons a look finds.
    void LoadRecords(const std::vector<TrayIconState>& records) {
        TrayIconStateTable saved;
        for (const TrayIconState& record : records) saved.Append(record);
        ASSERT_TRUE(savedstate::WriteStateFile(savedstate::StateFilePath(folder), saved));
        manager.Load(Narrow(savedstate::StateFilePath(folder)));
        ASSERT_TRUE(manager.Settle(std::chrono::seconds(10)));
        ASSERT_EQ(view.lastLoad.outcome, StateFileLoad::Outcome::Read);
        ASSERT_EQ(table.Count(), records.size());
    }

    std::wstring folder;
    TrayHost host;
    std::shared_ptr<SystemNotificationArea> area = std::make_shared<SystemNotificationArea>();
    RecordingView view;
    IconManager manager{area, view, [] {}};
    const TrayIconStateTable& table = manager.Table();
};

TEST_F(TrayReaderTest, ReadsOneRecordPerIconWithItsOwner) {
    const std::wstring firstExe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"first_owner.exe");
    const std::wstring secondExe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"Second_Owner.exe");
    const std::wstring chinese = L"中文提示";
    DemoIcons first, second;
    ASSERT_TRUE(first.Start(firstExe, folder + L"\\first.log", {L"alpha", chinese}, 0x8001, 5));
    ASSERT_TRUE(second.Start(secondExe, folder + L"\\second.log", {L"beta"}, 0x9123, 1));
    EXPECT_EQ(HostButtonCount(), 3);

    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 3u);

    const TrayIconState& alpha = table[0];
    const TrayIconState& chineseTip = table[1];
    const TrayIconState& beta = table[2];
    EXPECT_EQ(alpha.hWnd, first.Window32());
    EXPECT_EQ(alpha.uID, 5u);
    EXPECT_EQ(alpha.uCallbackMessage, 0x8001u);
    EXPECT_EQ(alpha.tips, "alpha");
    EXPECT_EQ(AsciiLower(alpha.path), AsciiLower(Narrow(firstExe)));
    EXPECT_EQ(alpha.bShow, 1);
    EXPECT_NE(alpha.hIcon, 0u);

    EXPECT_EQ(chineseTip.hWnd, first.Window32());
    EXPECT_EQ(chineseTip.uID, 6u);
    ASSERT_EQ(GetACP(), 936u);
    EXPECT_EQ(chineseTip.tips, "\xD6\xD0\xCE\xC4\xCC\xE1\xCA\xBE");  // 中文提示 in code page 936
    EXPECT_EQ(chineseTip.path, alpha.path);

    EXPECT_EQ(beta.hWnd, second.Window32());
    EXPECT_EQ(beta.uID, 1u);
    EXPECT_EQ(beta.uCallbackMessage, 0x9123u);
    EXPECT_EQ(beta.tips, "beta");
    EXPECT_EQ(AsciiLower(beta.path), AsciiLower(Narrow(secondExe)));

    // The same icons seen again update their records in place; the image
    // taken from an executable is kept, not made anew.
    const uint32_t alphaIcon = alpha.hIcon, alphaImage = table.RunState(0).image;
    EXPECT_NE(alphaImage, 0u);
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 3u);
    EXPECT_EQ(table[0].hIcon, alphaIcon);
    EXPECT_EQ(table.RunState(0).image, alphaImage);
    EXPECT_EQ(table[0].tips, "alpha");

    first.Close();
    second.Close();
}

TEST_F(TrayReaderTest, LeavesOutIconsOfOwnersNamedLikeThisProgram) {
    const std::wstring ownExe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"MyTestQuillmereCopy.exe");
    const std::wstring otherExe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"other_owner.exe");
    DemoIcons own, other;
    ASSERT_TRUE(own.Start(ownExe, folder + L"\\own.log", {L"own icon"}));
    ASSERT_TRUE(other.Start(otherExe, folder + L"\\other.log", {L"other icon"}));
    EXPECT_EQ(HostButtonCount(), 2);

    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table[0].hWnd, other.Window32());
    own.Close();
    other.Close();
}

TEST_F(TrayReaderTest, OwnerThatExitsLosesItsRecordsAtTheNextRefresh) {
    const std::wstring goneExe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_gone.exe");
    const std::wstring stayExe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_stays.exe");
    DemoIcons gone, stays;
    ASSERT_TRUE(gone.Start(goneExe, folder + L"\\gone.log", {L"one", L"two"}));
    ASSERT_TRUE(stays.Start(stayExe, folder + L"\\stays.log", {L"three"}));

    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 3u);

    const TrayIconState goneRecord = table[0];

    // Killed, as a crash would: its buttons stay in the host.
    gone.Kill();
    EXPECT_EQ(HostButtonCount(), 3);
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table[0].hWnd, stays.Window32());
    EXPECT_EQ(table[0].tips, "three");

    // Showing an icon whose owner window is gone fails in the shell and
    // changes nothing in the table.
    EXPECT_FALSE(CallFor(goneRecord, IconCall::Show));
    EXPECT_EQ(HostButtonCount(), 3);
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table[0].hWnd, stays.Window32());
    stays.Close();
}

TEST_F(TrayReaderTest, WithoutTheHostTheTableStaysAsItWas) {
    const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_kept.exe");
    DemoIcons owner;
    ASSERT_TRUE(owner.Start(exe, folder + L"\\owner.log", {L"kept"}));
    // A hidden record whose executable does not run, from an earlier run.
    const TrayIconState gone = savedstate::HiddenRecord("C:\\nowhere\\gone.exe", savedstate::GoneWindow, 1, "gone");
    LoadRecords({gone});
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 2u);
    ASSERT_TRUE(Toggle(1));   // hidden

    host.Stop();
    ASSERT_EQ(HostToolbar(), nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Refresh());
        ASSERT_EQ(table.Count(), 2u);
        EXPECT_EQ(table[1].tips, "kept");
        EXPECT_EQ(table[1].bShow, 0);
        EXPECT_EQ(table[0].path, gone.path);
    }
    EXPECT_FALSE(table.RunningPaths().empty());
    owner.Close();
}

TEST_F(TrayReaderTest, HidingAndShowingInTheOwnersName) {
    const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_toggled.exe");
    DemoIcons owner;
    ASSERT_TRUE(owner.Start(exe, folder + L"\\owner.log", {L"first", L"second"}, 0x8042, 3));
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 2u);
    ASSERT_EQ(table[0].uID, 3u);

    // Hide: the host's button goes; the record stays hidden while its owner runs.
    EXPECT_TRUE(Toggle(0));
    EXPECT_EQ(table[0].bShow, 0);
    EXPECT_EQ(HostButtonCount(), 1);
    EXPECT_FALSE(area->MakeCall(table.IconCallFor(0, IconCall::Hide))) << "the host holds no such icon any more";
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[0].bShow, 0);
    EXPECT_EQ(table[0].tips, "first");

    // Show: the button comes back and the owner again receives its callback.
    EXPECT_TRUE(Toggle(0));
    EXPECT_EQ(table[0].bShow, 1);
    EXPECT_EQ(HostButtonCount(), 2);
    EXPECT_FALSE(area->MakeCall(table.IconCallFor(0, IconCall::Show))) << "the icon is already there";
    ASSERT_TRUE(HostClick(owner.Window32(), 3, WM_LBUTTONDOWN));
    EXPECT_TRUE(owner.WaitForCallback(3, WM_LBUTTONDOWN));

    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[0].tips, "first");
    EXPECT_EQ(table[0].uCallbackMessage, 0x8042u);

    // A long tooltip reaches the host cut to 127 UTF-16 units without
    // splitting a character: 126 letters and then U+1F600 (2 units) keep 126.
    IconCall longTip = table.IconCallFor(1, IconCall::Hide);
    longTip.tooltip = std::u16string(126, u'x') + u"\U0001F600";
    EXPECT_TRUE(area->MakeCall(longTip));
    longTip.action = IconCall::Show;
    EXPECT_TRUE(area->MakeCall(longTip));
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.RunState(1).wideTips, std::u16string(126, u'x'));
    EXPECT_EQ(table[1].tips, std::string(126, 'x'));

    // A record known only by its ANSI form, as the state file keeps it, is
    // added with that form converted: 中文 comes back as read from the host.
    TrayIconState fromFile = table[1];
    fromFile.tips = "\xD6\xD0\xCE\xC4";
    EXPECT_TRUE(CallFor(fromFile, IconCall::Hide));
    EXPECT_TRUE(CallFor(fromFile, IconCall::Show));
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(table.RunState(1).wideTips, u"\u4E2D\u6587");

    EXPECT_FALSE(Toggle(2)) << "no record 2";
    owner.Close();
}

TEST_F(TrayReaderTest, TooltipsThatChangeShowAtTheNextRefreshEveryTime) {
    const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_changing.exe");
    DemoIcons owner;
    ASSERT_TRUE(owner.Start(exe, folder + L"\\owner.log", {L"alpha", L"program 0 icon 1 提示", L"steady"}));
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 3u);
    // The first change outgrows the text's room in the shell, so the text
    // moves; the next ones keep its length and are written where it was.
    const std::vector<std::pair<int, std::string>> changes = {
        {0, "alpha #1"}, {0, "alpha #2"}, {0, "alpha #3"}, {1, "program 0 icon 1 \xCC\xE1\xCA\xBE #1"}, {1, "program 0 icon 1 \xCC\xE1\xCA\xBE #2"},
    };
    for (const auto& change : changes) {
        owner.ChangeTip(change.first);
        ASSERT_TRUE(Refresh());
        ASSERT_EQ(table.Count(), 3u);
        EXPECT_EQ(table[size_t(change.first)].tips, change.second);
        EXPECT_EQ(table[2].tips, "steady");
    }
    EXPECT_EQ(table[0].tips, "alpha #3");
    owner.Close();
}

TEST_F(TrayReaderTest, AProgramGivenTheIdOfAnOwnerThatExitedIsReadAsItself) {
    const std::wstring firstExe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_before.exe");
    const std::wstring secondExe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_after.exe");
    DemoIcons first, second;
    ASSERT_TRUE(first.Start(firstExe, folder + L"\\first.log", {L"before"}));
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(AsciiLower(table[0].path), AsciiLower(Narrow(firstExe)));

    // No look between the exit and the next program's start: the reader last
    // saw this id with the first program's path.
    const DWORD firstId = ProcessIdOf(first);
    ASSERT_NE(firstId, 0u);
    first.Close();
    const bool madeNext = MakeIdNextForAProcess(firstId);
    ASSERT_TRUE(second.Start(secondExe, folder + L"\\second.log", {L"after"}));
    const bool reused = ProcessIdOf(second) == firstId;
    printf("process id %lu %s\n", firstId,
           reused ? "given again to the next program" : madeNext ? "not given again, though next" : "not given again");
    RecordProperty("process_id_reused", reused ? "yes" : "no");

    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table[0].hWnd, second.Window32());
    EXPECT_EQ(table[0].tips, "after");
    EXPECT_EQ(AsciiLower(table[0].path), AsciiLower(Narrow(secondExe)));
    second.Close();
}

TEST_F(TrayReaderTest, AShellThatRestartsIsReadAnew) {
    const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_restart.exe");
    DemoIcons owner;
    ASSERT_TRUE(owner.Start(exe, folder + L"\\owner.log", {L"one", L"two"}));
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 2u);

    // New windows in the same shell process: the owner adds its icons back.
    ASSERT_TRUE(HostRestart());
    ASSERT_TRUE(owner.WaitForLog("taskbar created"));
    ASSERT_TRUE(WaitForButtons(2));
    owner.ChangeTip(1);
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[0].tips, "one");
    EXPECT_EQ(table[1].tips, "two #1");

    // Another shell process: what was kept in the first one is gone with it.
    host.Stop();
    ASSERT_TRUE(host.Start(folder + L"\\host2.log"));
    owner.ReAdd();
    ASSERT_TRUE(WaitForButtons(2));
    owner.ChangeTip(0);
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[0].tips, "one #1");
    EXPECT_EQ(table[1].tips, "two #1");
    EXPECT_EQ(AsciiLower(table[0].path), AsciiLower(Narrow(exe)));
    owner.Close();
}

class TrayReaderWithTipsAtPageEnds : public TrayReaderTest {
protected:
    std::vector<std::wstring> HostOptions() const override { return {L"--tip-at-page-end"}; }
};

TEST_F(TrayReaderWithTipsAtPageEnds, TooltipsEndingJustBeforeUnreadableMemoryAreReadWhole) {
    const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_tips.exe");
    DemoIcons owner;
    ASSERT_TRUE(owner.Start(exe, folder + L"\\owner.log", {L"short", std::wstring(127, L'x'), L""}));
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 3u) << "no icon goes missing";
    EXPECT_EQ(table[0].tips, "short");
    EXPECT_EQ(table[1].tips, std::string(127, 'x'));
    EXPECT_EQ(table[2].tips, "");
    owner.Close();
}

class TrayReaderWithUnreadableRecords : public TrayReaderTest {
protected:
    std::vector<std::wstring> HostOptions() const override { return {L"--garbage-records"}; }
};

TEST_F(TrayReaderWithUnreadableRecords, SaysSoAndChangesNothing) {
    const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_garbage.exe");
    DemoIcons owner;
    ASSERT_TRUE(owner.Start(exe, folder + L"\\owner.log", {L"one", L"two"}));
    TrayIconState kept;
    kept.path = "C:\\kept.exe";
    kept.bShow = 1;
    LoadRecords({kept});
    Refresh();
    EXPECT_EQ(view.lastLook.state, NotificationAreaState::Unreadable);
    EXPECT_EQ(table.Count(), 1u) << "nothing is taken for gone when nothing could be read";
    owner.Close();
}

TEST_F(TrayReaderTest, IconsInTheOverflowAreaAreReadToo) {
    host.Stop();
    ASSERT_TRUE(host.Start(folder + L"\\host2.log", {L"--overflow-after", L"1"}));
    const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner_overflow.exe");
    DemoIcons owner;
    ASSERT_TRUE(owner.Start(exe, folder + L"\\owner.log", {L"main", L"overflow 1", L"overflow 2"}));
    ASSERT_EQ(HostOverflowButtonCount(), 2);
    ASSERT_TRUE(Refresh());
    ASSERT_EQ(table.Count(), 3u);
    EXPECT_EQ(table[0].tips, "main");
    EXPECT_EQ(table[2].tips, "overflow 2");
    EXPECT_EQ(table[2].uID, 3u);
    owner.Close();
}

}  // namespace
