// The program when things go wrong around it: killed hard, a shell that
// stops answering, a state file another program holds at start, a shell
// that refuses the program's own icon at first.
// Nothing the user hid may be lost, and the window must keep answering.
#include "manager_fixture.h"
#include "saved_state.h"

#include <chrono>

namespace {

using namespace managertest;

// Whether the window handles a message within `ms`.
bool Answers(HWND window, UINT ms) {
    // WM_NULL asks for nothing, so a reply shows just that the message loop runs; result is not
    // used. The call returns 0 on a timeout, and also early when the system already takes the
    // window for hung.
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms, &result) != 0;
}

TEST_F(Manager, IconsHiddenBeforeAHardKillStayHiddenAtTheNextStart) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two", L"three"});
    StartManager(3);
    DoubleClickRow(0);
    ASSERT_TRUE(WaitForState(0, "隐藏"));
    DoubleClickRow(2);
    ASSERT_TRUE(WaitForState(2, "隐藏"));
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 2; }, 3000)) << "one icon and the own one";

    program.Kill();   // no exit sequence: what the file holds now is all there is
    ASSERT_TRUE(program.WaitForExit(5000));
    StartManager(3);
    const auto rows = Rows();
    EXPECT_EQ(rows[RowOfTip("one")][ColumnState], "隐藏");
    EXPECT_EQ(rows[RowOfTip("two")][ColumnState], "显示");
    EXPECT_EQ(rows[RowOfTip("three")][ColumnState], "隐藏");
    ASSERT_TRUE(WaitForRefreshes(1));
    // The one add line is the owner's own from its start; a second would mean that the icon went
    // back into the area and showed for a moment.
    EXPECT_EQ(CountLines(host.Log(), "add", owner.Window32(), 1), 1u) << "the hidden icons were not added back";
    // Icon two, the own icon of the killed run, which nothing removed, and that of the new run.
    EXPECT_EQ(traytest::HostButtonCount(), 3) << "the second start's own icon is there too";
}

TEST_F(Manager, AClosingRightAfterAHideWaitsForTheShellAndSavesWhatItDid) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    StartManager(2);
    // A slow shell: the hide is still on its way when the user closes.
    ASSERT_TRUE(traytest::HostFreeze(500));
    DoubleClickRow(RowOfTip("one"));
    // The close is posted straight after the double-click, without WaitForState: waiting for the
    // hide would take away the overlap that is tested. The 8 seconds below cover the freeze.
    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", 8000);
    ASSERT_NE(box, nullptr) << "the close waited for the hide, and asks about the icon it hid";
    gui::ClickButton(box, IDYES);
    ASSERT_TRUE(program.WaitForExit(15000));

    const std::string saved = traytest::ReadWholeFile(savedstate::StateFilePath(folder));
    // Tip and flag are matched as one text over the line break, which ties the flag to its icon.
    // bShow False is the hidden one.
    EXPECT_NE(saved.find("<tips>one</tips>\r\n    <bShow>False</bShow>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<tips>two</tips>\r\n    <bShow>True</bShow>"), std::string::npos) << saved;
    EXPECT_EQ(CountLines(host.Log(), "delete", owner.Window32(), 1), 1u) << "the file says what the shell did";
}

TEST_F(Manager, AShellThatStopsAnsweringFreezesNeitherTheWindowNorTheIcons) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    StartManager(2);
    const auto before = Rows();
    HWND notice = GetDlgItem(window, IDC_AREA_NOTICE);

    // Nine seconds have to hold the whole middle part: the notice appearing, the answer check and
    // the refused hide, all before the host thaws.
    ASSERT_TRUE(traytest::HostFreeze(9000));
    ASSERT_TRUE(gui::WaitFor([&] { return IsWindowVisible(notice) != FALSE; }, 6000)) << "the line appears";
    EXPECT_EQ(gui::WindowText(notice), L"通知区域没有响应，列表暂时没有更新。");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Answers(window, 1000)) << "the window answers while the shell does not";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\shell_not_answering.png");

    DoubleClickRow(0);
    HWND box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"TestQuillmere", 5000);
    ASSERT_NE(box, nullptr) << "a hide asked for now is refused, not queued";
    EXPECT_EQ(gui::MessageBoxText(box), L"通知区域没有响应，现在无法隐藏这个图标，图标的状态没有改变。");
    gui::ClickButton(box, IDOK);
    EXPECT_EQ(Rows()[0][ColumnState], "显示");

    ASSERT_TRUE(host.WaitForLog("thawed"));
    ASSERT_TRUE(gui::WaitFor([&] { return IsWindowVisible(notice) == FALSE; }, 15000)) << "the line goes";
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_EQ(Rows(), before) << "the rows are those of before";
    // A hide kept in a queue would reach the host after the thaw, and this count would be 1. The
    // check comes after "thawed" and a full refresh to give it that chance.
    EXPECT_EQ(CountLines(host.Log(), "delete", owner.Window32(), 1), 0u) << "nothing was hidden unasked";
    EXPECT_EQ(traytest::HostButtonCount(), 3) << "the host lives, every icon in place";
}

TEST_F(Manager, AStateFileHeldAtStartIsReadOnceFreeAndItsHiddenRecordHidesTheRunningIcon) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    // An earlier run hid icon two; its owner shows it again in this run.
    TrayIconStateTable earlier;
    // The record carries the live window and uID 2, so it fits the running icon exactly. The owner
    // starts first because its window is needed here.
    earlier.Append(savedstate::HiddenRecord(traytest::Narrow(folder + L"\\owner\\owner.exe"), owner.Window32(), 2,
                                            "two"));
    const std::wstring file = savedstate::StateFilePath(folder);
    ASSERT_TRUE(savedstate::WriteStateFile(file, earlier));
    // A backup program's hold at log-on: several seconds.
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Opened with share mode 0, the file cannot be opened by anyone else for reading or writing
    // until the handle is closed.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    StartManager(2);   // not read yet: the live icons alone, both shown
    HWND notice = GetDlgItem(window, IDC_AREA_NOTICE);
    ASSERT_TRUE(gui::WaitFor([&] { return IsWindowVisible(notice) != FALSE; }, 5000));
    EXPECT_EQ(gui::WindowText(notice), L"状态文件 Quillmere.xml 正被其他程序使用，等它空闲时再读取。");
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\state_file_held.png");
    // Three refreshes pass with the file still held, so a manager that acted too early would have
    // shown it; the count of 3 is both icons and its own.
    ASSERT_TRUE(WaitForRefreshes(3));
    EXPECT_EQ(Rows()[RowOfTip("two")][ColumnState], "显示");
    EXPECT_EQ(traytest::HostButtonCount(), 3) << "nothing hidden before the file is read";

    CloseHandle(held);
    ASSERT_TRUE(WaitForState(RowOfTip("two"), "隐藏")) << "read at a refresh once free";
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 2; }, 5000))
        << "icon two taken out in its owner's name: one and the own icon are left";
    EXPECT_EQ(CountLines(host.Log(), "delete", owner.Window32(), 2), 1u);
    EXPECT_EQ(Rows()[RowOfTip("one")][ColumnState], "显示");
    EXPECT_TRUE(gui::WaitFor([&] { return IsWindowVisible(notice) == FALSE; }, 5000)) << "the line goes";
    // The file was written with icon two alone, so the tip of icon one proves that the program has
    // saved again. Both texts must be in the same read, and polling allows for a save that comes
    // later than the hide.
    EXPECT_TRUE(gui::WaitFor(
        [&] {
            const std::string saved = traytest::ReadWholeFile(file);
            return saved.find("<tips>one</tips>") != std::string::npos &&
                   saved.find("<bShow>False</bShow>") != std::string::npos;
        },
        5000))
        << "the file holds both records, two hidden";
}

class ManagerWithARefusingShell : public Manager {
protected:
    std::vector<std::wstring> HostOptions() const override { return {L"--refuse"}; }
};

TEST_F(ManagerWithARefusingShell, TheWindowStaysReachableUntilTheShellTakesTheOwnIcon) {
    StartManager(0);
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_EQ(traytest::HostButtonCount(), 0) << "the shell refused the own icon";
    // Sent, so the window has already handled it when the checks run. A minimised window still
    // counts as visible; IsWindowVisible turns false when it is hidden.
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsWindowVisible(window)) << "without the own icon the window keeps its taskbar button";
    EXPECT_TRUE(IsIconic(window));

    ASSERT_TRUE(traytest::HostSetRefuse(false));
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 5000)) << "asked again until taken";
    // The window is still minimised from before the icon was taken, so it is restored first; the
    // second minimise then meets the new state.
    SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(window)) << "now minimising hides it";
    // With the window hidden, the double-click on the own icon is the way back to it.
    EXPECT_TRUE(traytest::HostClick(Window32(), OwnIconId, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(gui::WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 3000));
}

}  // namespace
