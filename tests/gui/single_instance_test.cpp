// One copy of the program per session: a second start brings the first
// copy's window forward, hidden or not, and ends without adding an icon or
// touching the state file.
#include "manager_fixture.h"

namespace {

using namespace managertest;

// What a second copy ends with after bringing the first forward.
constexpr DWORD AnotherCopyRuns = 3;

const std::string StateFile =
    "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n"
    "<TrayIconStates>\r\n"
    "  <TrayIconState>\r\n"
    "    <path>C:\\nowhere\\gone.exe</path>\r\n"
    "    <tips>remembered</tips>\r\n"
    "    <bShow>False</bShow>\r\n"
    "    <hWnd>0x7FFE0042</hWnd>\r\n"
    "    <hIcon>0x00000000</hIcon>\r\n"
    "    <uID>0x00000001</uID>\r\n"
    "    <uCallbackMessage>0x00008001</uCallbackMessage>\r\n"
    "  </TrayIconState>\r\n"
    "</TrayIconStates>\r\n";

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

// Visible top-level windows of any process captioned as the main window.
int MainWindows() {
    struct Count {
        static BOOL CALLBACK Each(HWND hwnd, LPARAM found) {
            if (IsWindowVisible(hwnd) && gui::WindowText(hwnd) == L"系统托盘图标管理器") ++*reinterpret_cast<int*>(found);
            return TRUE;
        }
    };
    int found = 0;
    EnumWindows(Count::Each, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(Manager, ASecondStartBringsTheHiddenWindowBackAndLeavesEverythingElse) {
    const std::wstring stateFile = folder + L"\\Quillmere.xml";
    FILE* out = _wfopen(stateFile.c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(StateFile.data(), 1, StateFile.size(), out);
    std::fclose(out);
    StartManager(1);
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 3000)) << "the own icon";
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_FALSE(IsWindowVisible(window));
    const FILETIME written = LastWrite(stateFile);
    Sleep(1100);   // a rewrite would show in the time

    EXPECT_EQ(RunSecondCopy(folder), AnotherCopyRuns);
    EXPECT_TRUE(IsWindowVisible(window)) << "the hidden window is back";
    EXPECT_TRUE(gui::WaitFor([&] { return GetForegroundWindow() == window; }, 3000)) << "and in front";
    EXPECT_EQ(MainWindows(), 1);
    EXPECT_EQ(traytest::HostButtonCount(), 1) << "no second own icon";
    EXPECT_EQ(traytest::ReadWholeFile(stateFile), StateFile);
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
    EXPECT_EQ(GetFileAttributesW((elsewhere + L"\\Quillmere.xml").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the second copy writes no state file of its own either";
    DestroyWindow(cover);
}

}  // namespace
