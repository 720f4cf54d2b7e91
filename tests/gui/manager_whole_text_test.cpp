// What owners entrust to the manager comes back whole: a path longer than
// MAX_PATH is listed whole, and a tooltip with characters outside the ANSI
// code page is listed whole and given back whole when the manager adds the
// icon in its owner's name. Runs under code pages 936 and 1252.
#include "manager_fixture.h"
#include "saved_state.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

namespace {

using namespace managertest;

// The row menu's key for "open the folder".
constexpr WORD OpenFolderKey = 'O';

using WholeTexts = Manager;

// The host's log lines of the adds of `owner`'s icon `uID`, in order.
std::vector<std::string> AddLines(const std::string& log, uint32_t owner, uint32_t uID) {
    char start[64];
    std::snprintf(start, sizeof start, "add hwnd=0x%08X uID=%u ", unsigned(owner), unsigned(uID));
    std::vector<std::string> lines;
    for (size_t at = 0; (at = log.find(start, at)) != std::string::npos; ++at) {
        lines.push_back(log.substr(at, log.find('\n', at) - at));
        if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
    }
    return lines;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Adds of the icon that passed `tip` and were taken.
size_t AddsWithTip(const std::string& log, uint32_t owner, uint32_t uID, const std::wstring& tip) {
    const std::string end = " tip=" + traytest::Narrow(tip, CP_UTF8) + " -> ok";
    const std::vector<std::string> lines = AddLines(log, owner, uID);
    return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return EndsWith(line, end); }));
}

// Folders nested below `root` until a file `fileName` in the deepest is
// `length` characters long. They lie apart from the test's own folder, and
// go, with their files and `root`, deepest first, with the object: Wine's
// SHFileOperation, which removes the test's folder, goes wrong on paths
// longer than MAX_PATH and deletes files outside the folder it was given.
class LongFolders {
public:
    LongFolders(const std::wstring& root, const std::wstring& fileName, size_t length) : folders_{root} {
        std::wstring path = root;
        for (;;) {
            const size_t room = length - (path + L"\\\\" + fileName).size();   // two separators to come
            path += L"\\" + std::wstring(std::min<size_t>(room, 100), L'f');
            CreateDirectoryW(path.c_str(), nullptr);
            folders_.push_back(path);
            if (room <= 100) break;
        }
    }
    ~LongFolders() {
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
            WIN32_FIND_DATAW found;
            HANDLE search = FindFirstFileW((*folder + L"\\*").c_str(), &found);
            for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((*folder + L"\\" + found.cFileName).c_str());
            }
            if (search != INVALID_HANDLE_VALUE) FindClose(search);
            RemoveDirectoryW(folder->c_str());
        }
    }
    const std::wstring& Deepest() const { return folders_.back(); }

private:
    std::vector<std::wstring> folders_;
};

TEST_F(WholeTexts, AnOwnerWhosePathIsLongerThanMaxPathIsListedWithItsWholePath) {
    const wchar_t* const exeName = L"long_path_owner.exe";
    const LongFolders folders(traytest::ScratchFolder(), exeName, 280);
    const std::wstring exe = traytest::CopyProgram(traytest::ToolPath(L"demo_icons.exe"), folders.Deepest(), exeName);
    ASSERT_EQ(exe.size(), 280u);
    traytest::DemoIcons owner;   // stopped before its folders go
    ASSERT_TRUE(owner.Start(exe, folder + L"\\long_path_owner.log", {L"far away"}));
    ASSERT_NO_FATAL_FAILURE(StartManager(1));
    EXPECT_EQ(traytest::AsciiLower(Rows()[0][ColumnPath]), traytest::AsciiLower(traytest::Narrow(exe)));

    // Shown again with its executable's small icon, not the shared
    // application icon (32x32) that stands in when the file cannot be read.
    DoubleClickRow(0);
    ASSERT_TRUE(WaitForState(0, "隐藏"));
    DoubleClickRow(0);
    ASSERT_TRUE(WaitForState(0, "显示"));
    const std::vector<std::string> adds = AddLines(host.Log(), owner.Window32(), 1);
    ASSERT_EQ(adds.size(), 2u) << host.Log();
    EXPECT_NE(adds.back().find(" icon=16x16 "), std::string::npos) << adds.back();
    EXPECT_TRUE(EndsWith(adds.back(), "-> ok")) << adds.back();

    // "Open the folder" opens the owner's own folder, not the one above it.
    ClickRow(0, true);
    ASSERT_NE(WaitForMenu(), nullptr);
    PressKey(OpenFolderKey);
    const std::wstring& deepest = folders.Deepest();
    const std::wstring folderName = deepest.substr(deepest.rfind(L'\\') + 1);
    HWND browser = nullptr;
    EXPECT_TRUE(gui::WaitFor([&] {
        browser = FindWindowW(nullptr, folderName.c_str());
        return browser != nullptr && IsWindowVisible(browser);
    }, 15000)) << "no window of the owner's folder";
    if (browser) {
        PostMessageW(browser, WM_CLOSE, 0, 0);
        EXPECT_TRUE(gui::WaitUntilGone(browser, 5000));
    }
}

// The texts of the state file's elements `name`, in order.
std::vector<std::string> ElementTexts(const std::string& text, const std::string& name) {
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    std::vector<std::string> texts;
    for (size_t at = 0; (at = text.find(open, at)) != std::string::npos;) {
        at += open.size();
        texts.push_back(text.substr(at, text.find(close, at) - at));
    }
    return texts;
}

std::wstring WideLower(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(towlower(c));
    return text;
}

// Two copies of one program in folders whose names the ANSI code page cannot
// hold ("가", "나"): each row lists its own whole path, the state file keeps
// for each a path of its own that names its file (the short form, never "?"),
// and "open the folder" opens the owner's own folder.
TEST_F(WholeTexts, ProgramsInFoldersOutsideTheCodePageKeepPathsOfTheirOwn) {
    const std::wstring names[] = {L"\uAC00", L"\uB098"};
    traytest::DemoIcons owners[2];
    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(StartOwner(owners[i], L"\\" + names[i], L"App.exe", {L"tip"}));
    ASSERT_NO_FATAL_FAILURE(StartManager(2));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(WideLower(gui::ListCellWideText(list, program.ProcessId(), i, ColumnPath)),
                  WideLower(folder + L"\\" + names[i] + L"\\App.exe"));
    }

    ClickRow(0, true);
    ASSERT_NE(WaitForMenu(), nullptr);
    PressKey(OpenFolderKey);
    HWND browser = nullptr;
    EXPECT_TRUE(gui::WaitFor([&] {
        browser = FindWindowW(nullptr, names[0].c_str());
        return browser != nullptr && IsWindowVisible(browser);
    }, 15000)) << "no window of the owner's folder";
    if (browser) {
        PostMessageW(browser, WM_CLOSE, 0, 0);
        EXPECT_TRUE(gui::WaitUntilGone(browser, 5000));
    }

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit(15000));
    const std::string saved = traytest::ReadWholeFile(savedstate::StateFilePath(folder));
    const std::vector<std::string> paths = ElementTexts(saved, "path");
    ASSERT_EQ(paths.size(), 2u) << saved;
    EXPECT_NE(paths[0], paths[1]) << saved;
    for (const std::string& path : paths) {
        EXPECT_EQ(path.find('?'), std::string::npos) << saved;
        EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path << " names no file";
    }
}

TEST_F(WholeTexts, ATooltipOutsideTheAnsiCodePageIsListedAndGivenBackWhole) {
    const std::wstring tip = L"\U0001F600 \uD55C\uAD6D\uC5B4 \u4E2D ok";   // 😀 한국어 中 ok
    // A Unicode program, which does not add its icon back after a shell restart.
    traytest::DemoIcons owner;
    ASSERT_NO_FATAL_FAILURE(
        StartOwner(owner, L"\\owner", L"owner.exe", {tip}, {L"--wide", L"--ignore-taskbar-created"}));
    ASSERT_EQ(AddsWithTip(host.Log(), owner.Window32(), 1, tip), 1u) << host.Log();
    ASSERT_NO_FATAL_FAILURE(StartManager(1));
    EXPECT_EQ(gui::ListCellWideText(list, program.ProcessId(), 0, ColumnTips), tip);

    // Hidden and shown again in the owner's name: the shell gets the whole text.
    DoubleClickRow(0);
    ASSERT_TRUE(WaitForState(0, "隐藏"));
    DoubleClickRow(0);
    ASSERT_TRUE(WaitForState(0, "显示"));
    EXPECT_EQ(AddsWithTip(host.Log(), owner.Window32(), 1, tip), 2u) << host.Log();

    // Added back by the manager after a shell restart: whole again, and read
    // back whole from the new notification area.
    ASSERT_TRUE(traytest::HostRestart());
    ASSERT_TRUE(owner.WaitForLog("taskbar created ignored"));
    EXPECT_TRUE(gui::WaitFor([&] { return AddsWithTip(host.Log(), owner.Window32(), 1, tip) == 3; }, 10000))
        << host.Log();
    ASSERT_TRUE(WaitForRefreshes(1));
    EXPECT_EQ(gui::ListCellWideText(list, program.ProcessId(), 0, ColumnTips), tip);

    // The state file holds the ANSI form: what the code page lacks is its
    // replacement character.
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.WaitForExit(15000));
    const std::string saved = traytest::ReadWholeFile(savedstate::StateFilePath(folder));
    const std::string ansi = GetACP() == 936 ? "?? ??? \xD6\xD0 ok" : "?? ??? ? ok";   // 中 is D6 D0 in 936
    EXPECT_NE(saved.find("<tips>" + ansi + "</tips>"), std::string::npos) << saved;
}

}  // namespace
