// The per-user installer and its uninstaller, silent, under Wine: what an
// install puts where (files, shortcut, the Apps & features entry, the Run
// value the system menu writes), the installed copy keeping its state in the
// user's folder and taking over a state file of its working directory once,
// an install over the running copy closing it first, and an uninstall that
// leaves only the user's state folder.
#include "gui_driver.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <string>

#include "startup/run_value.h"
#include "tray_test_programs.h"
#include "trayicons/model/tray_icon_state.h"

namespace {

const std::wstring SetupPath = traytest::WindowsPathOf(QUILLMERE_SETUP_PATH);
const wchar_t* const UninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TestQuillmere";
const wchar_t* const RunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const GoneProgram = "C:\\Gone\\Gone.exe";

// Runs a command line to its end; its exit code, or -1.
int RunToEnd(const std::wstring& commandLine, DWORD timeoutMs = 120000) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

// The installed program, started as a double-click in `folder` starts it.
struct StartedCopy {
    PROCESS_INFORMATION process = {};
    StartedCopy(const std::wstring& program, const std::wstring& folder) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        std::wstring line = L"\"" + program + L"\"";
        CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                       &process);
    }
    ~StartedCopy() {
        if (!process.hProcess) return;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    bool Ended(DWORD timeoutMs) const { return WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0; }
};

struct MarkedWindowSearch {
    DWORD pid;
    HWND found;
};

// The copy's main window, found as the installer finds it: by its mark, never its caption.
HWND MarkedWindow(DWORD pid) {
    MarkedWindowSearch search{pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<MarkedWindowSearch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner != s.pid || !GetPropW(hwnd, L"TestQuillmere.MainWindow") || !IsWindowVisible(hwnd)) return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A REG_SZ value as text, a REG_DWORD as its number; "" when missing.
std::wstring RegistryValue(const wchar_t* key, const wchar_t* name) {
    wchar_t text[1024] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ | RRF_RT_REG_DWORD, &type, text, &size) !=
        ERROR_SUCCESS)
        return std::wstring();
    if (type == REG_DWORD) {
        DWORD number = 0;
        std::memcpy(&number, text, sizeof number);
        return std::to_wstring(number);
    }
    return text;
}

std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::string Ansi(const std::wstring& text) {
    char buffer[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, buffer, sizeof buffer, nullptr, nullptr);
    return buffer;
}

std::wstring FileVersion(const std::wstring& path) {
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    std::string data(size, '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, &data[0]) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length))
        return std::wstring();
    const auto number = [](unsigned value) { return std::to_wstring(value); };
    return number(HIWORD(info->dwFileVersionMS)) + L"." + number(LOWORD(info->dwFileVersionMS)) + L"." +
           number(HIWORD(info->dwFileVersionLS)) + L"." + number(LOWORD(info->dwFileVersionLS));
}

// Files of `folder` whose names begin with `prefix`.
int CountFiles(const std::wstring& folder, const std::wstring& prefix) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\" + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do ++count;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

void RemoveStateFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

TEST(Installer, InstallsForTheUserUpdatesOverTheRunningCopyAndUninstallsKeepingTheState) {
    ASSERT_TRUE(Exists(SetupPath)) << "the installer target makes it";
    gui::TempFolder root(L"installer");
    const std::wstring folder = root.File(L"inst");
    const std::wstring work = root.File(L"work");
    const std::wstring program = folder + L"\\TestQuillmere.exe";
    const std::wstring stateFolder = KnownFolder(CSIDL_APPDATA) + L"\\TestQuillmere";
    const std::wstring shortcut = KnownFolder(CSIDL_PROGRAMS) + L"\\TestQuillmere.lnk";
    RemoveStateFolder(stateFolder);   // what an earlier run of this test left
    ASSERT_TRUE(CreateDirectoryW(work.c_str(), nullptr));
    // A copy run from "work" before left a hidden icon's record there.
    TrayIconStateTable earlier;
    TrayIconState gone;
    gone.path = GoneProgram;
    gone.bShow = 0;
    gone.uID = 7;
    earlier.Append(gone);
    std::ofstream(Ansi(work + L"\\Quillmere.xml"), std::ios::binary) << FormatStateFile(earlier);

    // /D= comes last and is never quoted.
    ASSERT_EQ(RunToEnd(L"\"" + SetupPath + L"\" /S /LOGON /D=" + folder), 0);
    for (const wchar_t* file : {L"TestQuillmere.exe", L"TestQuillmere.com", L"TestQuillmere.installed", L"README.txt", L"Uninstall.exe"})
        EXPECT_TRUE(Exists(folder + L"\\" + file)) << file;
    EXPECT_TRUE(Exists(shortcut));
    EXPECT_EQ(FileVersion(program), L"" QUILLMERE_FILE_VERSION);

    const struct {
        const wchar_t* name;
        std::wstring value;
    } entry[] = {
        {L"DisplayName", L"TestQuillmere"},
        {L"DisplayVersion", L"" QUILLMERE_VERSION},
        {L"Publisher", L"TestQuillmere"},
        {L"InstallLocation", folder},
        {L"DisplayIcon", program},
        {L"UninstallString", L"\"" + folder + L"\\Uninstall.exe\""},
        {L"QuietUninstallString", L"\"" + folder + L"\\Uninstall.exe\" /S"},
        {L"NoModify", L"1"},
        {L"NoRepair", L"1"},
    };
    for (const auto& value : entry) EXPECT_EQ(RegistryValue(UninstallKey, value.name), value.value) << value.name;
    EXPECT_GT(std::stoul(L"0" + RegistryValue(UninstallKey, L"EstimatedSize")), 100u) << "KB";
    // The very value the system menu writes, so that it shows checked there.
    EXPECT_EQ(Ansi(RegistryValue(RunKey, L"TestQuillmere")), FormatRunValue(Ansi(program), Ansi(stateFolder)));

    // Started elsewhere, the installed copy keeps its state in the user's
    // folder, and takes over the working directory's file once.
    StartedCopy first(program, work);
    ASSERT_TRUE(gui::WaitFor([&] { return MarkedWindow(first.process.dwProcessId) != nullptr; }, 20000));
    const std::wstring stateFile = stateFolder + L"\\Quillmere.xml";
    auto keepsGoneRecord = [&] { return traytest::ReadWholeFile(stateFile).find(GoneProgram) != std::string::npos; };
    EXPECT_TRUE(gui::WaitFor(keepsGoneRecord, 10000));
    EXPECT_TRUE(gui::WaitFor([&] { return !Exists(work + L"\\Quillmere.xml"); }, 5000));
    EXPECT_EQ(CountFiles(work, L"Quillmere.xml.merged-"), 1);

    // An install over the running copy asks it to close, and it goes.
    ASSERT_EQ(RunToEnd(L"\"" + SetupPath + L"\" /S /D=" + folder), 0);
    EXPECT_TRUE(first.Ended(0)) << "closed before its program was replaced";
    EXPECT_TRUE(Exists(program));
    EXPECT_TRUE(keepsGoneRecord()) << "the state outlives the update";
    EXPECT_FALSE(RegistryValue(RunKey, L"TestQuillmere").empty()) << "an update keeps the start at log-on";

    // The uninstaller returns at once and finishes from a copy of itself.
    ASSERT_EQ(RunToEnd(L"\"" + folder + L"\\Uninstall.exe\" /S"), 0);
    EXPECT_TRUE(gui::WaitFor([&] { return !Exists(folder); }, 30000));
    EXPECT_FALSE(Exists(shortcut));
    EXPECT_EQ(RegistryValue(UninstallKey, L"DisplayName"), L"");
    EXPECT_EQ(RegistryValue(RunKey, L"TestQuillmere"), L"");
    EXPECT_TRUE(keepsGoneRecord()) << "the user's state folder stays";
    RemoveStateFolder(stateFolder);
}

}  // namespace
