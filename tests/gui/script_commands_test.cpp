// The commands for scripts against the notification-area host: /list, /hide
// and /show through the running copy, as the console companion and the
// program with redirected output run them, their exit codes, and a command
// that finds no running copy and starts one in the notification area.
#include "manager_fixture.h"
#include "saved_state.h"

#include <thread>

namespace {

using namespace managertest;

const std::wstring CompanionPath = traytest::WindowsPathOf(QUILLMERE_COMPANION_PATH);

struct Finished {
    DWORD code = DWORD(-1);
    std::string out;   // standard output, as written (UTF-8)
    std::string error;
};

std::string ReadAll(HANDLE pipe) {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
}

// Runs `program` with `arguments` in `folder`, its standard output and error
// going to pipes as a script's would, and waits for its end (killed after 60 s).
Finished RunCommand(const std::wstring& program, const std::vector<std::wstring>& arguments,
                    const std::wstring& folder) {
    Finished finished;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errorRead = nullptr, errorWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errorRead, &errorWrite, &inherit, 0))
        return finished;
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
    std::wstring commandLine = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) commandLine += L" " + argument;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outWrite;
    startup.hStdError = errorWrite;
    PROCESS_INFORMATION info = {};
    const BOOL started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.c_str(), &startup, &info);
    CloseHandle(outWrite);
    CloseHandle(errorWrite);
    if (started) {
        // Both pipes at once: a full one would stop the program.
        std::thread errorReader([&] { finished.error = ReadAll(errorRead); });
        if (WaitForSingleObject(info.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 99);
        finished.out = ReadAll(outRead);
        errorReader.join();
        GetExitCodeProcess(info.hProcess, &finished.code);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    CloseHandle(outRead);
    CloseHandle(errorRead);
    return finished;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t next; (next = text.find(separator, at)) != std::string::npos; at = next + separator.size())
        parts.push_back(text.substr(at, next - at));
    if (at < text.size()) parts.push_back(text.substr(at));
    return parts;
}

// The running copy's window, by the mark the program gives it.
HWND MarkedWindow() {
    struct Find {
        static BOOL CALLBACK Each(HWND hwnd, LPARAM found) {
            if (!GetPropA(hwnd, "TestQuillmere.MainWindow")) return TRUE;
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
        }
    };
    HWND found = nullptr;
    EnumWindows(Find::Each, reinterpret_cast<LPARAM>(&found));
    return found;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++count;
    return count;
}

TEST_F(Manager, ScriptsListHideAndShowThroughTheRunningCopy) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"first icon", L"中文提示"});
    StartManager(2);
    ASSERT_EQ(traytest::HostButtonCount(), 3) << "two demo icons and the manager's own";
    const std::string ownerPath = traytest::AsciiLower(traytest::Narrow(folder + L"\\owner\\owner.exe", CP_UTF8));

    // /list through the console companion: one UTF-8 line per row.
    Finished run = RunCommand(CompanionPath, {L"/list"}, folder);
    ASSERT_EQ(run.code, 0u) << run.error;
    const std::vector<std::string> lines = Split(run.out, "\r\n");
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const std::vector<std::string> second = Split(lines[1], "\t");
    ASSERT_EQ(second.size(), 3u) << lines[1];
    EXPECT_EQ(second[0], "shown");
    EXPECT_EQ(traytest::AsciiLower(second[1]), ownerPath);
    EXPECT_EQ(second[2], u8"中文提示");   // UTF-8, whatever the code page
    EXPECT_EQ(Split(lines[0], "\t")[2], "first icon");

    // /hide by file name, letter case aside, with redirected output: both
    // icons leave the host before the command ends; again, already so.
    run = RunCommand(ProgramPath, {L"/hide", L"OWNER.EXE"}, folder);
    EXPECT_EQ(run.code, 0u) << run.error;
    EXPECT_EQ(traytest::HostButtonCount(), 1) << "only the manager's own icon is left";
    EXPECT_TRUE(WaitForState(0, "隐藏") && WaitForState(1, "隐藏")) << "the window shows what the script did";
    run = RunCommand(ProgramPath, {L"/hide", L"owner.exe"}, folder);
    EXPECT_EQ(run.code, 0u) << run.error;
    run = RunCommand(CompanionPath, {L"/list"}, folder);
    EXPECT_EQ(Count(run.out, "hidden\t"), 2u) << run.out;

    // /show by full path gives both back, and the owner hears its icon again.
    run = RunCommand(CompanionPath, {L"/show", L"\"" + folder + L"\\owner\\owner.exe\""}, folder);
    EXPECT_EQ(run.code, 0u) << run.error;
    EXPECT_EQ(traytest::HostButtonCount(), 3);
    EXPECT_TRUE(traytest::HostClick(owner.Window32(), 2, WM_LBUTTONDOWN));
    EXPECT_TRUE(owner.WaitForCallback(2, WM_LBUTTONDOWN));

    // No icon of that program: 1; a command line that cannot be followed: 2,
    // each with a message and no box to wait on; /? lists the switches.
    run = RunCommand(ProgramPath, {L"/hide", L"nobody.exe"}, folder);
    EXPECT_EQ(run.code, 1u);
    EXPECT_NE(run.error.find("nobody.exe"), std::string::npos) << run.error;
    run = RunCommand(CompanionPath, {L"/bogus"}, folder);
    EXPECT_EQ(run.code, 2u);
    EXPECT_NE(run.error.find("/bogus"), std::string::npos) << run.error;
    run = RunCommand(CompanionPath, {L"/list", L"/hide", L"owner.exe"}, folder);
    EXPECT_EQ(run.code, 2u);
    run = RunCommand(CompanionPath, {L"/?"}, folder);
    EXPECT_EQ(run.code, 0u);
    EXPECT_NE(run.out.find("/hide"), std::string::npos) << run.out;
    EXPECT_EQ(traytest::HostButtonCount(), 3) << "none of them touched an icon";

    // A shell that refuses, or hangs: 3, said to the script; the running
    // copy shows no box for it and changes nothing.
    ASSERT_TRUE(traytest::HostSetRefuse(true));
    run = RunCommand(ProgramPath, {L"/hide", L"owner.exe"}, folder);
    EXPECT_EQ(run.code, 3u);
    EXPECT_NE(traytest::AsciiLower(run.error).find(ownerPath), std::string::npos) << run.error;
    ASSERT_TRUE(traytest::HostSetRefuse(false));
    EXPECT_EQ(gui::WaitForWindow(program.ProcessId(), L"#32770", L"TestQuillmere", 500), nullptr);
    ASSERT_TRUE(traytest::HostFreeze(6000));
    run = RunCommand(CompanionPath, {L"/hide", L"owner.exe"}, folder);
    EXPECT_EQ(run.code, 3u) << run.error;
    EXPECT_TRUE(gui::WaitFor([] { return traytest::HostButtonCount() == 3; }, 10000)) << "all shown still";
    run = RunCommand(CompanionPath, {L"/list"}, folder);
    EXPECT_EQ(Count(run.out, "shown\t"), 2u) << run.out;

    // No running copy: the command starts one in the notification area,
    // which hides the icons and saves them hidden.
    program.Kill();
    ASSERT_TRUE(gui::WaitFor([] { return MarkedWindow() == nullptr; }, 5000));
    run = RunCommand(CompanionPath, {L"/hide", L"owner.exe"}, folder);
    EXPECT_EQ(run.code, 0u) << run.error;
    window = MarkedWindow();
    ASSERT_NE(window, nullptr) << "a copy runs";
    DWORD started = 0;
    GetWindowThreadProcessId(window, &started);
    ASSERT_TRUE(program.Adopt(started));
    EXPECT_FALSE(IsWindowVisible(window)) << "in the notification area, without a window";
    // Each icon hidden twice in all: by the first copy, then by this one.
    EXPECT_EQ(CountLines(host.Log(), "delete", owner.Window32(), 1), 2u);
    EXPECT_EQ(CountLines(host.Log(), "delete", owner.Window32(), 2), 2u);
    const std::wstring stateFile = savedstate::StateFilePath(folder);
    EXPECT_TRUE(gui::WaitFor([&] { return Count(traytest::ReadWholeFile(stateFile), "<bShow>False</bShow>") == 2; },
                             5000))
        << traytest::ReadWholeFile(stateFile);
}

}  // namespace
