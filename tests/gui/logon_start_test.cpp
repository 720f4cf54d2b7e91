// From log-on to log-off: the system menu's "登录 Windows 时启动" and the
// per-user Run key's value it writes, a start with that value's command line
// from another working directory (no window, the own icon, the state file of
// the given folder, hidden icons taken out again as their owners start), and
// command lines the program refuses.
#include "manager_fixture.h"
#include "saved_state.h"

#include <aclapi.h>
#include <commctrl.h>

namespace {

using namespace managertest;

const wchar_t* const RunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const RunValueName = L"TestQuillmere";
constexpr DWORD BadCommandLine = 2;
constexpr DWORD AnotherCopyRuns = 3;

// The value as the system's registry calls read it back; `found` false when
// there is none.
std::wstring ReadRunValue(bool& found, DWORD& type) {
    found = false;
    type = REG_NONE;
    wchar_t text[2048] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::wstring();
    found = RegQueryValueExW(key, RunValueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found ? std::wstring(text) : std::wstring();
}

bool WriteRunValue(const std::wstring& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool written = RegSetValueExW(key, RunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                        DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

void DeleteRunValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, RunValueName);
    RegCloseKey(key);
}

// The main window of process `pid`, shown or not.
HWND FindMainWindow(DWORD pid, DWORD timeoutMs) {
    struct Search {
        DWORD pid;
        HWND found;
        static BOOL CALLBACK Each(HWND hwnd, LPARAM self) {
            auto* search = reinterpret_cast<Search*>(self);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t className[64] = {};
            GetClassNameW(hwnd, className, 64);
            if (owner != search->pid || std::wstring(className) != MainWindowClass)
                return TRUE;
            search->found = hwnd;
            return FALSE;
        }
    };
    Search search{pid, nullptr};
    gui::WaitFor([&] {
        EnumWindows(Search::Each, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, timeoutMs);
    return search.found;
}

// The screen rectangle of button `index` of a toolbar in another process.
bool ToolbarButtonRect(HWND toolbar, int index, RECT& rect) {
    DWORD pid = 0;
    GetWindowThreadProcessId(toolbar, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return false;
    void* remote = VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
    DWORD_PTR got = 0;
    bool ok = remote &&
              SendMessageTimeoutW(toolbar, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(remote),
                                  SMTO_ABORTIFHUNG, 5000, &got) &&
              got && ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr);
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    if (ok) MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return ok;
}

// Restores the Run key's value of the program as it was before the test:
// a value left behind would start the program at every start of the prefix.
class RunValueKept {
public:
    RunValueKept() { before_ = ReadRunValue(had_, type_); }
    ~RunValueKept() {
        if (had_) WriteRunValue(before_);
        else DeleteRunValue();
    }

private:
    bool had_ = false;
    DWORD type_ = REG_NONE;
    std::wstring before_;
};

class LogonStart : public Manager {
protected:
    void SetUp() override {
        Manager::SetUp();
        DeleteRunValue();
    }

    // Starts the program with exactly `commandLine` in `workingFolder`; its
    // window may stay hidden.
    void StartWithCommandLine(const std::wstring& commandLine, const std::wstring& workingFolder) {
        ASSERT_TRUE(program.StartCommandLine(ProgramPath, commandLine, workingFolder));
        window = FindMainWindow(program.ProcessId(), 20000);
        ASSERT_NE(window, nullptr);
        // Found as soon as it exists: its controls may come a moment later.
        ASSERT_TRUE(gui::WaitFor([&] { return (list = GetDlgItem(window, IDC_ICON_LIST)) != nullptr; }, 5000));
    }

    // The command line the Run value holds for a state file in `stateFolder`.
    static std::wstring RunCommandLine(const std::wstring& stateFolder) {
        return L"\"" + ProgramPath + L"\" /tray /statedir \"" + stateFolder + L"\"";
    }

    // Chooses the system menu's item as a click on it does, and waits until
    // the program has handled it.
    void ChooseStartAtLogon() {
        PostMessageW(window, WM_SYSCOMMAND, IDM_START_AT_LOGON, 0);
        ASSERT_TRUE(Settle());
    }

    // The program's system menu as it draws itself when opened now, as PNG
    // bytes (saved as `name` in the test's folder); empty when it did not
    // open. The mark is the program's to draw: another process cannot read
    // the menu's state under Wine.
    std::string SystemMenuAsShown(const std::wstring& name, bool wholeScreenToo = false) {
        // Away from where the menu opens: an item under the pointer is drawn highlighted.
        gui::MoveCursorTo({0, 0});
        PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, L' ');
        HWND menu = WaitForMenu();
        if (!menu) return std::string();
        // A menu may still change how it draws an item a moment after it
        // shows (a highlight coming or going): the picture is taken once two
        // in a row agree.
        const std::wstring shot = folder + L"\\" + name + L".png";
        bool saved = false;
        std::string last;
        for (int attempt = 0; attempt < 20; ++attempt) {
            gui::PaintNow(menu);
            saved = gui::SaveScreenshot(menu, shot);
            const std::string now = traytest::ReadWholeFile(shot);
            if (saved && attempt > 0 && now == last) break;
            last = now;
            Sleep(100);
        }
        if (wholeScreenToo) gui::SaveScreenshot(nullptr, gui::ScreenshotFolder() + L"\\" + name + L".png");
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        if (!gui::WaitUntilGone(menu, 5000) || !saved) return std::string();
        return traytest::ReadWholeFile(shot);
    }

    RunValueKept kept;
};

TEST_F(LogonStart, TheSystemMenuItemWritesTheRunValueExactlyAndRemovesIt) {
    StartManager(0);
    bool found = false;
    DWORD type = REG_NONE;
    const std::string unchecked = SystemMenuAsShown(L"menu_without_value");
    ASSERT_FALSE(unchecked.empty());

    ChooseStartAtLogon();
    EXPECT_EQ(ReadRunValue(found, type), RunCommandLine(folder)) << "this run's state file's folder";
    EXPECT_TRUE(found);
    EXPECT_EQ(type, DWORD(REG_SZ));
    const std::string checked = SystemMenuAsShown(L"start_at_logon_menu", true);
    EXPECT_NE(checked, unchecked) << "the mark shows";

    ChooseStartAtLogon();
    ReadRunValue(found, type);
    EXPECT_FALSE(found) << "unchecking removes the value";
    EXPECT_EQ(SystemMenuAsShown(L"menu_value_removed"), unchecked);

    // A value that starts another copy shows unchecked: choosing the item
    // puts this copy's in its place.
    ASSERT_TRUE(WriteRunValue(L"\"C:\\old place\\TestQuillmere.exe\" /tray"));
    EXPECT_EQ(SystemMenuAsShown(L"menu_other_copy"), unchecked);
    ChooseStartAtLogon();
    EXPECT_EQ(ReadRunValue(found, type), RunCommandLine(folder));
    // One naming this copy in another letter case, unquoted, shows checked:
    // choosing the item removes it.
    std::wstring otherCase = ProgramPath;
    CharUpperW(&otherCase[0]);
    ASSERT_TRUE(WriteRunValue(otherCase + L" /tray"));
    EXPECT_EQ(SystemMenuAsShown(L"menu_other_case"), checked);
    ChooseStartAtLogon();
    ReadRunValue(found, type);
    EXPECT_FALSE(found);
}

TEST_F(LogonStart, AKeyThatCannotBeWrittenIsSaidAndNothingChanges) {
    StartManager(0);
    const std::string unchecked = SystemMenuAsShown(L"menu_before_failure");
    ASSERT_FALSE(unchecked.empty());
    // Deny everyone the right to set values in the Run key; the owner may
    // still change the key's permissions back.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, READ_CONTROL | WRITE_DAC, &key), ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR before = nullptr;
    PACL beforeAcl = nullptr;
    ASSERT_EQ(GetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &beforeAcl, nullptr,
                              &before),
              ERROR_SUCCESS);
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    EXPLICIT_ACCESSW deny = {};
    deny.grfAccessPermissions = KEY_SET_VALUE;
    deny.grfAccessMode = DENY_ACCESS;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    deny.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
    PACL denied = nullptr;
    ASSERT_EQ(SetEntriesInAclW(1, &deny, beforeAcl, &denied), ERROR_SUCCESS);
    ASSERT_EQ(SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, denied, nullptr),
              ERROR_SUCCESS);
    HKEY probe = nullptr;
    const LONG probed = RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, KEY_SET_VALUE, &probe);
    if (probe) RegCloseKey(probe);

    if (probed == ERROR_ACCESS_DENIED) {
        PostMessageW(window, WM_SYSCOMMAND, IDM_START_AT_LOGON, 0);
        HWND box = gui::WaitForWindow(program.ProcessId(), L"#32770", L"TestQuillmere", 5000);
        EXPECT_NE(box, nullptr) << "the failure is said";
        if (box) {
            const std::wstring text = gui::MessageBoxText(box);
            EXPECT_EQ(text.rfind(L"无法设置登录 Windows 时启动：无法写入注册表项 "
                                 L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run。\r\n\r\n",
                                 0),
                      0u)
                << text;
            EXPECT_NE(text.find(L"（错误 5）"), std::wstring::npos) << text;
            gui::SaveScreenshot(box, gui::ScreenshotFolder() + L"\\start_at_logon_failed.png");
            gui::ClickButton(box, IDOK);
            EXPECT_TRUE(gui::WaitUntilGone(box, 5000));
        }
    }
    SetSecurityInfo(key, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, beforeAcl, nullptr);
    LocalFree(denied);
    LocalFree(before);
    FreeSid(everyone);
    RegCloseKey(key);
    if (probed != ERROR_ACCESS_DENIED) GTEST_SKIP() << "this system does not enforce the key's permissions";
    bool found = false;
    DWORD type = REG_NONE;
    ReadRunValue(found, type);
    EXPECT_FALSE(found) << "nothing was written";
    EXPECT_EQ(SystemMenuAsShown(L"menu_after_failure"), unchecked) << "the mark stays as the key is";
}

TEST_F(LogonStart, AStartFromTheRunValueShowsNoWindowAndKeepsTheHiddenIconsOfItsStateFileHidden) {
    // The state file of the run that wrote the value, in a folder whose name
    // has spaces and Chinese characters; the log-on start runs elsewhere.
    const std::wstring stateFolder = folder + L"\\状态 文件夹";
    const std::wstring elsewhere = folder + L"\\elsewhere";
    ASSERT_TRUE(CreateDirectoryW(stateFolder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(elsewhere.c_str(), nullptr));
    CreateDirectoryW((folder + L"\\owner").c_str(), nullptr);
    const std::string ownerPath = traytest::Narrow(folder + L"\\owner\\owner.exe");
    TrayIconStateTable saved;
    saved.Append(savedstate::HiddenRecord(ownerPath, savedstate::GoneWindow, 1, "hidden before log-on"));
    ASSERT_TRUE(savedstate::WriteStateFile(savedstate::StateFilePath(stateFolder), saved));

    // At log-on the shell may not take icons yet.
    ASSERT_TRUE(traytest::HostSetRefuse(true));
    StartWithCommandLine(RunCommandLine(stateFolder), elsewhere);
    WatchProgram();
    ASSERT_TRUE(WaitForRefreshes(2));
    EXPECT_FALSE(IsWindowVisible(window)) << "no window at log-on";
    EXPECT_EQ(traytest::HostButtonCount(), 0);
    ASSERT_TRUE(traytest::HostSetRefuse(false));
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 5000)) << "the own icon, asked again";
    EXPECT_EQ(CountLines(host.Log(), "add", Window32(), OwnIconId), 1u);

    // The owner adds its icon at log-on: it takes over the hidden record
    // and is taken out again.
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"after log-on"});
    EXPECT_TRUE(gui::WaitFor([&] { return CountLines(host.Log(), "delete", owner.Window32(), 1) == 1; }, 5000));
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 5000)) << "only the own icon";
    // The state file in the given folder follows; none is made where it runs.
    char ownerWindow[32];
    std::snprintf(ownerWindow, sizeof ownerWindow, "<hWnd>0x%08X</hWnd>", unsigned(owner.Window32()));
    EXPECT_TRUE(gui::WaitFor([&] {
        return traytest::ReadWholeFile(savedstate::StateFilePath(stateFolder)).find(ownerWindow) != std::string::npos;
    }, 5000));
    EXPECT_EQ(GetFileAttributesW(savedstate::StateFilePath(elsewhere).c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_FALSE(IsWindowVisible(window));

    // A double-click on the own icon, by mouse, shows the window with the row.
    RECT button;
    ASSERT_TRUE(ToolbarButtonRect(traytest::HostToolbar(), 0, button));
    gui::DoubleClickAt(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    ASSERT_TRUE(gui::WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 5000));
    ASSERT_TRUE(Settle());
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][ColumnTips], "after log-on");
    EXPECT_EQ(rows[0][ColumnState], "隐藏");

    // The About box names the file this run uses.
    PostMessageW(window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = gui::WaitForWindow(program.ProcessId(), L"#32770", L"关于 TestQuillmere", 5000);
    ASSERT_NE(about, nullptr);
    // An edit keeps its text to itself: asked with WM_GETTEXT, not read from the window.
    wchar_t shown[MAX_PATH * 2] = {};
    SendMessageTimeoutW(GetDlgItem(about, IDC_ABOUT_STATE_FILE), WM_GETTEXT, MAX_PATH * 2,
                        reinterpret_cast<LPARAM>(shown), SMTO_ABORTIFHUNG, 5000, nullptr);
    EXPECT_EQ(std::wstring(shown), savedstate::StateFilePath(stateFolder));
    gui::PaintNow(about);
    gui::SaveScreenshot(about, gui::ScreenshotFolder() + L"\\about_state_file.png");
    gui::ClickButton(about, IDOK);
    EXPECT_TRUE(gui::WaitUntilGone(about, 5000));
}

TEST_F(LogonStart, ASecondStartBringsTheWindowOfATrayStartForward) {
    // A relative folder is taken from the working directory at start-up.
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\state").c_str(), nullptr));
    StartWithCommandLine(L"\"" + ProgramPath + L"\" /tray /statedir state", folder);
    ASSERT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 1; }, 5000)) << "the own icon";
    EXPECT_FALSE(IsWindowVisible(window));

    traytest::ChildProgram second;
    ASSERT_TRUE(second.StartCommandLine(ProgramPath, L"\"" + ProgramPath + L"\"", folder));
    ASSERT_TRUE(second.WaitForExit(30000));
    EXPECT_EQ(second.ExitCode(), AnotherCopyRuns);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(gui::WaitFor([&] { return GetForegroundWindow() == window; }, 3000)) << "and in front";
    EXPECT_EQ(traytest::HostButtonCount(), 1) << "no second own icon";

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit(15000));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_NE(GetFileAttributesW(savedstate::StateFilePath(folder + L"\\state").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(savedstate::StateFilePath(folder).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LogonStart, ACommandLineItCannotFollowIsSaidAndNothingStarts) {
    struct Case {
        std::wstring arguments;
        std::wstring firstLine;
    };
    const Case cases[] = {
        {L"/tray /minimized", L"无法识别命令行参数 /minimized。"},
        {L"/statedir", L"命令行参数 /statedir 后面缺少文件夹。"},
        {L"/statedir \"" + folder + L"\\没有 这个\" /tray",
         L"命令行参数 /statedir 给出的文件夹 " + folder + L"\\没有 这个 不存在，或者不是文件夹。"},
        {L"/statedir \"" + folder + L"\" /statedir \"" + folder + L"\"", L"命令行参数 /statedir 只能给出一次。"},
        // Without a console or redirected output, a script's command line is said in a box too.
        {L"/hide", L"命令行参数 /hide 后面缺少程序。"},
    };
    // The switches as /? gives them, from the program's own string table.
    HMODULE resources = LoadLibraryExW(ProgramPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(resources, nullptr);
    const wchar_t* switches = nullptr;
    const int length = LoadStringW(resources, IDS_SWITCHES, reinterpret_cast<wchar_t*>(&switches), 0);
    ASSERT_GT(length, 0);
    const std::wstring accepted = L"\r\n\r\n" + std::wstring(switches, size_t(length)) + L"\r\n程序没有启动。";
    EXPECT_NE(accepted.find(L"  /statedir \"<文件夹>\"\r\n"), std::wstring::npos);
    FreeLibrary(resources);
    for (const Case& c : cases) {
        traytest::ChildProgram refused;
        ASSERT_TRUE(refused.StartCommandLine(ProgramPath, L"\"" + ProgramPath + L"\" " + c.arguments, folder));
        HWND box = gui::WaitForWindow(refused.ProcessId(), L"#32770", L"TestQuillmere", 20000);
        ASSERT_NE(box, nullptr) << c.arguments;
        EXPECT_EQ(gui::MessageBoxText(box), c.firstLine + accepted);
        if (&c == &cases[0]) gui::SaveScreenshot(box, gui::ScreenshotFolder() + L"\\command_line_refused.png");
        EXPECT_EQ(FindMainWindow(refused.ProcessId(), 0), nullptr) << "no main window";
        gui::ClickButton(box, IDOK);
        ASSERT_TRUE(refused.WaitForExit(15000));
        EXPECT_EQ(refused.ExitCode(), BadCommandLine) << c.arguments;
    }
    EXPECT_EQ(traytest::HostButtonCount(), 0) << "no own icon";
    EXPECT_EQ(GetFileAttributesW(savedstate::StateFilePath(folder).c_str()), INVALID_FILE_ATTRIBUTES)
        << "no state file";
}

}  // namespace
