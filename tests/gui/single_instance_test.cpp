// One copy of the program per session: a second start brings the first
// copy's window forward, hidden or not, and ends without adding an icon or
// touching the state file.
#include "manager_fixture.h"
#include "saved_state.h"

namespace {

using namespace managertest;

// What a second copy ends with after bringing the first forward.
constexpr DWORD AnotherCopyRuns = 3;

// The state file of an earlier run: one hidden icon of a program that is gone.
bool WriteEarlierRun(const std::wstring& file) {
    TrayIconStateTable table;
    table.Append(savedstate::HiddenRecord("C:\\nowhere\\gone.exe", savedstate::GoneWindow, 1, "remembered"));
    return savedstate::WriteStateFile(file, table);
}

// Starts the program once more in `folder` and waits for it to end; its exit code.
DWORD RunSecondCopy(const std::wstring& folder) {
    std::wstring commandLine = L"\"" + ProgramPath + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(ProgramPath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &info))
        return DWORD(-1);
    DWORD code = DWORD(-2);
    if (WaitForSingleObject(info.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
    else TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return code;
}

FILETIME LastWrite(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Seconds from `time` to now, by the system's clock.
double SecondsSince(const FILETIME& time) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return double(int64_t(ticks(now) - ticks(time))) / 1e7;   // 100 ns units
}

// Visible main windows of any process.
int MainWindows() {
    struct Count {
        static BOOL CALLBACK Each(HWND hwnd, LPARAM found) {
            wchar_t className[64] = {};
            GetClassNameW(hwnd, className, 64);
            if (IsWindowVisible(hwnd) && std::wstring(className) == MainWindowClass) ++*reinterpret_cast<int*>(found);
            return TRUE;
        }
    };
    int found = 0;
    EnumWindows(Count::Each, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(Manager, ASecondStartBringsTheHiddenWindowBackAndLeavesEverythingElse) {
    const std::wstring stateFile = savedstate::StateFilePath(folder);
    ASSERT_TRUE(WriteEarlierRun(stateFile));
    const std::string stateText = traytest::ReadWholeFile(stateFile);
    StartManager(1);
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 3000)) << "the own icon";
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_FALSE(IsWindowVisible(window));
    const FILETIME written = LastWrite(stateFile);
    // File times may be kept to the second: from a second past the last
    // write on, a rewrite would show in the time.
    ASSERT_TRUE(gui::WaitFor([&] { return SecondsSince(written) >= 1.0; }, 5000));

    EXPECT_EQ(RunSecondCopy(folder), AnotherCopyRuns);
    EXPECT_TRUE(IsWindowVisible(window)) << "the hidden window is back";
    EXPECT_TRUE(gui::WaitFor([&] { return GetForegroundWindow() == window; }, 3000)) << "and in front";
    EXPECT_EQ(MainWindows(), 1);
    EXPECT_EQ(traytest::HostButtonCount(), 1) << "no second own icon";
    EXPECT_EQ(traytest::ReadWholeFile(stateFile), stateText);
    const FILETIME now = LastWrite(stateFile);
    EXPECT_EQ(CompareFileTime(&written, &now), 0) << "the state file was not written";
    EXPECT_EQ(Rows().size(), 1u);

    // A window in view, behind another, comes to the front the same way; a
    // second start from another folder as well.
    HWND cover = CreateWindowExW(0, L"STATIC", L"cover", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 100, 600, 400,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    gui::BringToFront(cover);
    ASSERT_NE(GetForegroundWindow(), window);
    const std::wstring elsewhere = folder + L"\\elsewhere";
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    EXPECT_EQ(RunSecondCopy(elsewhere), AnotherCopyRuns);
    EXPECT_TRUE(gui::WaitFor([&] { return GetForegroundWindow() == window; }, 3000));
    EXPECT_EQ(MainWindows(), 1);
    gui::SaveScreenshot(nullptr, gui::ScreenshotFolder() + L"\\second_start.png");
    EXPECT_EQ(GetFileAttributesW(savedstate::StateFilePath(elsewhere).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the second copy writes no state file of its own either";
    DestroyWindow(cover);
}

}  // namespace
