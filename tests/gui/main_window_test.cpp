// The main window of the real program under Wine: caption, list, keyboard
// rules and the exit sequence with its state file.
#include "gui_driver.h"
#include "message_watch.h"
#include "saved_state.h"
#include "tray_test_programs.h"
#include "window_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "resources/resource.h"
#include "trayicons/list/list_order.h"

namespace {

const std::wstring ProgramPath = traytest::WindowsPathOf(QUILLMERE_PROGRAM_PATH);
const wchar_t* const MainCaption = L"系统托盘图标管理器";
// What finds the main window, in any language.
const wchar_t* const MainWindowClass = L"" MAIN_WINDOW_CLASS;
const DWORD StartTimeout = 20000;
const DWORD ExitTimeout = 15000;

// What the program writes with no records, spelled out here rather than
// made by its own writer: these tests check that writer.
const std::string EmptyStateFile =
    "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n"
    "<TrayIconStates>\r\n"
    "</TrayIconStates>\r\n";

// Each test runs the program in a folder of its own, so a state file left by one test cannot be
// read by the next. Members are destroyed in reverse order: the watch goes first, then the
// program, and the folder last, so the folder outlives the program that writes into it. Keep that
// order when adding members.
class MainWindow : public ::testing::Test {
protected:
    // gtest sets the current test before it builds the fixture, so the name can be read this
    // early.
    MainWindow() : folder(TestName()) {}

    static std::wstring TestName() {
        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return std::wstring(name, name + strlen(name));
    }

    // Returns null when no window came up. It has a return value, so it cannot use the ASSERT
    // macros, which return void; each caller therefore checks the handle itself before going on.
    HWND Start() {
        EXPECT_TRUE(program.Start(ProgramPath, {}, folder.Path()));
        HWND window = gui::WaitForWindow(program.ProcessId(), MainWindowClass, L"", StartTimeout);
        EXPECT_NE(window, nullptr) << "no main window";
        if (window) {
            EXPECT_TRUE(watch.Start(GetDlgItem(window, IDC_ICON_LIST), window)) << "the watch did not reach the program";
        }
        return window;
    }

    std::wstring StateFile() const { return savedstate::StateFilePath(folder.Path()); }

    // #32770 is the system's class for dialogs and message boxes, so the caption is what tells the
    // program's question apart. Null after the timeout, which a test can also expect.
    HWND WaitForQuestion(DWORD timeoutMs = 10000) {
        return gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", timeoutMs);
    }

    gui::TempFolder folder;
    traytest::ChildProgram program;
    watch::MessageWatch watch;   // what the program has taken and handled
};

TEST_F(MainWindow, ShowsCaptionAndIconListAndClosesWithThreeLineStateFile) {
    HWND window = Start();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(gui::WindowText(window), MainCaption);
    HWND list = GetDlgItem(window, IDC_ICON_LIST);
    ASSERT_NE(list, nullptr);
    wchar_t className[64] = {};
    GetClassNameW(list, className, 64);
    EXPECT_STREQ(className, L"SysListView32");

    gui::ListViewContents contents;
    ASSERT_TRUE(gui::ReadListView(list, program.ProcessId(), ColumnCount, contents));
    const std::vector<std::string> headings = {"图标", "标识", "状态", "位置", "应用程序路径", "提示信息"};
    EXPECT_EQ(contents.headings, headings);

    // After a resize the list fills the client area less a margin of 10 pixels,
    // below the line that says when the notification area cannot be read
    // (Wine's own taskbar has no notification-area toolbar).
    SetWindowPos(window, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    // SetWindowPos returns after the program's thread has handled the new size, so the positions
    // can be read at once. GetWindowRect gives screen coordinates; MapWindowPoints takes each RECT
    // as two points and turns them into the window's client coordinates. In a client area 680 wide
    // the list's right edge must then be 670.
    RECT client, listRect, noticeRect;
    GetClientRect(window, &client);
    GetWindowRect(list, &listRect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&listRect), 2);
    HWND notice = GetDlgItem(window, IDC_AREA_NOTICE);
    GetWindowRect(notice, &noticeRect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&noticeRect), 2);
    EXPECT_EQ(listRect.left, layout::ListMargin);
    // With the notice showing, the list starts half a margin below it: a notice ending at 30 puts
    // the list at 35.
    if (IsWindowVisible(notice)) {
        EXPECT_EQ(noticeRect.top, layout::ListMargin);
        EXPECT_EQ(listRect.top, noticeRect.bottom + layout::ListMargin / 2);
    } else {
        EXPECT_EQ(listRect.top, layout::ListMargin);
    }
    EXPECT_EQ(listRect.right, client.right - layout::ListMargin);
    EXPECT_EQ(listRect.bottom, client.bottom - layout::ListMargin);

    // The window as a refresh leaves it.
    EXPECT_TRUE(watch.WaitForRefreshes(1));
    gui::PaintNow(window);
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\main_window.png");

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit(ExitTimeout)) << "WM_CLOSE with nothing hidden ends the program";
    EXPECT_EQ(traytest::ReadWholeFile(StateFile()), EmptyStateFile);
}

TEST_F(MainWindow, OpensCentredOnTheWorkAreaInFrontOfOtherWindows) {
    HWND window = Start();
    ASSERT_NE(window, nullptr);
    RECT rect, area;
    GetWindowRect(window, &rect);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // left + right is twice the centre, so comparing sums avoids rounding a half pixel, and a
    // difference of 2 allows one pixel off centre. A window 701 wide at 161 on an area 1024 wide
    // gives 161 + 862 = 1023 against 1024, which passes.
    EXPECT_LE(std::abs((rect.left + rect.right) - (area.left + area.right)), 2) << "centred across";
    EXPECT_LE(std::abs((rect.top + rect.bottom) - (area.top + area.bottom)), 2) << "centred down";
    EXPECT_TRUE(gui::WaitFor([&] { return GetForegroundWindow() == window; }, 3000)) << "the foreground window";
    gui::PaintNow(window);
    gui::SaveScreenshot(nullptr, gui::ScreenshotFolder() + L"\\started.png");
}

TEST_F(MainWindow, EscapeAndEnterLeaveItOpenWhileAltF4ClosesIt) {
    HWND window = Start();
    ASSERT_NE(window, nullptr);
    gui::BringToFront(window);
    // Taken before the first key, so a release handled early still counts towards the three.
    const LONG before = watch.ReleasesTaken();
    gui::PressKey(VK_ESCAPE);
    gui::PressKey(VK_RETURN);
    SetFocus(nullptr);
    gui::PressKey(VK_ESCAPE);
    // Without this wait the checks below could pass while the keys were still queued.
    EXPECT_TRUE(watch.WaitForReleasesTaken(before, 3)) << "the program took the three keys and handled them";
    EXPECT_TRUE(IsWindowVisible(window)) << "Escape and Enter must not end the window";
    EXPECT_TRUE(program.Running());

    // The same keyboard path does reach the window: Alt+F4 closes it.
    gui::BringToFront(window);
    gui::PressKey(VK_F4, true);
    EXPECT_TRUE(program.WaitForExit(ExitTimeout));
    EXPECT_EQ(traytest::ReadWholeFile(StateFile()), EmptyStateFile);
}

TEST_F(MainWindow, FailedSaveAsksAndNoKeepsTheWindowOpen) {
    // A directory standing where the state file goes makes the save fail.
    ASSERT_TRUE(CreateDirectoryW(StateFile().c_str(), nullptr));
    HWND window = Start();
    ASSERT_NE(window, nullptr);

    // Posted, not sent: the program answers the close with a message box, and a sent message would
    // hold the test until somebody answered that box.
    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND box = WaitForQuestion();
    ASSERT_NE(box, nullptr) << "a failed save is reported";
    EXPECT_NE(gui::MessageBoxText(box).find(L"无法保存状态文件 " + StateFile() + L"。下次启动时读到的是上次保存的记录："),
              std::wstring::npos)
        << "named by its full path, with what the next start finds";
    EXPECT_EQ(gui::DefaultButton(box), IDNO);
    gui::SaveScreenshot(nullptr, gui::ScreenshotFolder() + L"\\save_failed.png");
    gui::ClickButton(box, IDNO);
    ASSERT_TRUE(gui::WaitUntilGone(box, 5000));
    // A refresh shows more than a live process does: a program on its way out can still count as
    // running.
    EXPECT_TRUE(watch.WaitForRefreshes(1)) << "the program goes on after No";
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(IsWindowVisible(window));

    // With the obstacle gone the next close saves and ends.
    ASSERT_TRUE(RemoveDirectoryW(StateFile().c_str()));
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit(ExitTimeout));
    EXPECT_EQ(traytest::ReadWholeFile(StateFile()), EmptyStateFile);
}

TEST_F(MainWindow, FailedSaveAndYesExitsLeavingNoStateFile) {
    ASSERT_TRUE(CreateDirectoryW(StateFile().c_str(), nullptr));
    HWND window = Start();
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND box = WaitForQuestion();
    ASSERT_NE(box, nullptr);
    gui::ClickButton(box, IDYES);
    EXPECT_TRUE(program.WaitForExit(ExitTimeout));
    EXPECT_EQ(GetFileAttributesW((StateFile() + L".tmp").c_str()), INVALID_FILE_ATTRIBUTES)
        << "no temporary file is left behind";
}

TEST_F(MainWindow, EndingSessionSavesTheStateFileWithoutAsking) {
    HWND window = Start();
    ASSERT_NE(window, nullptr);
    // Sent, not posted: the call returns once the program has handled the message, so the file can
    // be read on the next line without a wait. TRUE says that the session really ends.
    SendMessageW(window, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(traytest::ReadWholeFile(StateFile()), EmptyStateFile);
    // When all is well this wait runs its full time, so it is shorter than the default.
    EXPECT_EQ(WaitForQuestion(2000), nullptr) << "no question when the session ends";
}

}  // namespace
