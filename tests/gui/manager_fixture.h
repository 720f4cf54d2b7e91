// The whole program under Wine with the notification-area host and demo icon
// programs: a test fixture that starts them in a folder of the test's own,
// reads the program's list and watches the program from the inside
// (message_watch.h) to know when it has done what it was given.
#pragma once

#include "gui_driver.h"
#include "message_watch.h"
#include "tray_test_programs.h"
#include "window_layout.h"

#include "resources/resource.h"
#include "trayicons/list/list_order.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace managertest {

// The main window's class: it finds the window in any language.
const wchar_t* const MainWindowClass = L"" MAIN_WINDOW_CLASS;

inline std::wstring Wide(const std::string& ansi) {
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), &wide[0], int(wide.size())));
    return wide;
}

// Host log lines of the icon calls for one owner icon.
inline size_t CountLines(const std::string& log, const std::string& start, uint32_t owner, uint32_t uID,
                  const std::string& end = "-> ok") {
    char prefix[80];
    std::snprintf(prefix, sizeof prefix, "%s hwnd=0x%08X uID=%u ", start.c_str(), unsigned(owner), unsigned(uID));
    size_t count = 0;
    for (size_t at = 0; (at = log.find(prefix, at)) != std::string::npos; ++at) {
        if (log.substr(at, log.find('\n', at) - at).find(end) != std::string::npos) ++count;
    }
    return count;
}

// The last host log line that starts with `start` for that icon.
inline std::string LastLine(const std::string& log, const std::string& start, uint32_t owner, uint32_t uID) {
    char prefix[80];
    std::snprintf(prefix, sizeof prefix, "%s hwnd=0x%08X uID=%u ", start.c_str(), unsigned(owner), unsigned(uID));
    const size_t at = log.rfind(prefix);
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

const std::wstring ProgramPath = traytest::WindowsPathOf(QUILLMERE_PROGRAM_PATH);
constexpr UINT OwnIconId = IDN_OWN_ICON;
using layout::ListMargin;
using layout::TextMargins;

class Manager : public ::testing::Test {
protected:
    // Host options for the test, e.g. {L"--overflow-after", L"1"}.
    virtual std::vector<std::wstring> HostOptions() const { return {}; }

    void SetUp() override {
        // A folder of this test alone: the manager keeps its state file there.
        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::wstring folderName(name, name + strlen(name));
        for (wchar_t& c : folderName) {
            if (c == L'/') c = L'-';   // "Test/0" of a parameterized test
        }
        scratch.reset(new gui::TempFolder(folderName));
        folder = scratch->Path();
        ASSERT_TRUE(host.Start(folder + L"\\host.log", HostOptions()));
    }

    void TearDown() override {
        if (window && program.Running()) {
            // Leave nothing hidden behind; close without questions.
            program.Kill();
        }
        host.Stop();
    }

    // Starts a demo owner of `tips`, copied as `exeName` into `subfolder`.
    void StartOwner(traytest::DemoIcons& owner, const std::wstring& subfolder, const wchar_t* exeName,
                    const std::vector<std::wstring>& tips, const std::vector<std::wstring>& options = {}) {
        const std::wstring where = folder + subfolder;
        CreateDirectoryW(where.c_str(), nullptr);
        const std::wstring exe = traytest::CopyProgram(traytest::ToolPath(L"demo_icons.exe"), where, exeName);
        ASSERT_TRUE(owner.Start(exe, where + L"\\" + exeName + L".log", tips, traytest::DemoCallbackMessage, 1,
                                options));
    }

    // Starts the program with `arguments` in the test's folder and waits for
    // its window to list `expectedRows` rows.
    void StartManager(size_t expectedRows, const std::vector<std::wstring>& arguments = {}) {
        ASSERT_TRUE(program.Start(ProgramPath, arguments, folder));
        window = gui::WaitForWindow(program.ProcessId(), MainWindowClass, L"", 20000);
        ASSERT_NE(window, nullptr);
        list = GetDlgItem(window, IDC_ICON_LIST);
        WatchProgram();
        ASSERT_TRUE(gui::WaitFor([&] { return Rows().size() == expectedRows; }, 5000))
            << "rows: " << Rows().size();
    }

    // Starts watching the program once its window and list are known.
    void WatchProgram() { ASSERT_TRUE(watch.Start(list, window)) << "the watch did not reach the program"; }

    // Waits until the program's own timer has run `count` more refreshes to
    // their end: what a user sees after that many seconds.
    bool WaitForRefreshes(int count) { return watch.WaitForRefreshes(count); }
    // Waits until the program has handled what it was given so far.
    bool Settle() { return watch.Settle(); }

    std::vector<std::vector<std::string>> Rows() {
        gui::ListViewContents contents;
        gui::ReadListView(list, program.ProcessId(), ColumnCount, contents);
        return contents.rows;
    }

    // A click on a row, in its path column, returns once the program has
    // handled it.
    void DoubleClickRow(int row) {
        POINT point;
        ASSERT_TRUE(gui::ListCellCenter(list, program.ProcessId(), row, ColumnPath, point));
        const LONG before = watch.DoubleClicksTaken();
        gui::DoubleClickAt(point);
        ASSERT_TRUE(watch.WaitForDoubleClickTaken(before)) << "the program did not take the double click";
    }

    void ClickRow(int row, bool right = false) {
        POINT point;
        ASSERT_TRUE(gui::ListCellCenter(list, program.ProcessId(), row, ColumnPath, point));
        const LONG before = watch.ReleasesTaken();
        gui::ClickAt(point, right);
        ASSERT_TRUE(watch.WaitForReleasesTaken(before)) << "the program did not take the click";
    }

    // Presses a key in the program's window and returns once it has handled it.
    void PressKey(WORD virtualKey) {
        const LONG before = watch.ReleasesTaken();
        gui::PressKey(virtualKey);
        ASSERT_TRUE(watch.WaitForReleasesTaken(before)) << "the program did not take key " << virtualKey;
    }

    // The row whose tooltip column reads `tip`, or -1.
    int RowOfTip(const std::string& tip) {
        const auto rows = Rows();
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r][ColumnTips] == tip) return int(r);
        }
        return -1;
    }

    // The program's popup menu, once it is open.
    HWND WaitForMenu(DWORD timeoutMs = 5000) {
        return gui::WaitForWindow(program.ProcessId(), L"#32768", L"", timeoutMs);
    }

    // `state` is a literal of the tests' code page 936 ("隐藏"); the cell is
    // read in UTF-16, so that it compares whole under any ANSI code page.
    bool WaitForState(int row, const std::string& state) {
        std::wstring wide(state.size(), L'\0');
        wide.resize(MultiByteToWideChar(936, 0, state.data(), int(state.size()), &wide[0], int(wide.size())));
        return gui::WaitFor([&] {
            return row < ListView_GetItemCount(list) &&
                   gui::ListCellWideText(list, program.ProcessId(), row, ColumnState) == wide;
        }, 5000);
    }

    uint32_t Window32() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

    std::unique_ptr<gui::TempFolder> scratch;
    std::wstring folder;
    traytest::TrayHost host;
    traytest::ChildProgram program;
    HWND window = nullptr;
    HWND list = nullptr;
    watch::MessageWatch watch;
};

}  // namespace managertest
