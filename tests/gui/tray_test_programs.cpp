// Test side of the notification-area host and the demo icon programs.
#include "tray_test_programs.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "gui_driver.h"
#include "tools/demo_icons_protocol.h"
#include "tools/tray_host_protocol.h"

namespace traytest {

namespace {

// How long the programs get to come up or to log what was asked of them.
constexpr DWORD ProgramTimeout = 15000;

// Sends the host one of the requests of tray_host_protocol.h; true when the
// host answered TRUE.
bool SendHostRequest(HWND tray, uintptr_t request, const void* payload, DWORD size) {
    // WM_COPYDATA hands the receiver the system's own copy of the payload, so the const_cast lets
    // nobody write to the caller's data, and the payload need only live until the send returns. A
    // null tray, a hung host, a time-out and an answer of 0 all give false.
    COPYDATASTRUCT data = {request, size, const_cast<void*>(payload)};
    DWORD_PTR answer = 0;
    return tray &&
           SendMessageTimeoutW(tray, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 15000,
                               &answer) &&
           answer != 0;
}

// Quotes every argument, so that one with spaces stays whole and an empty one still counts as an
// argument. An inner quote gets a backslash: a"b becomes "a\"b".
std::wstring QuoteArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    for (wchar_t c : argument) {
        if (c == L'"') quoted += L'\\';
        quoted += c;
    }
    return quoted + L"\"";
}

// The program's own path goes first, because CreateProcessW passes the line on as it is and the
// started program expects its name as argument 0.
std::wstring CommandLine(const std::wstring& exe, const std::vector<std::wstring>& arguments) {
    std::wstring commandLine = QuoteArgument(exe);
    for (const std::wstring& argument : arguments) commandLine += L" " + QuoteArgument(argument);
    return commandLine;
}

}  // namespace

std::wstring WindowsPathOf(const char* unixPath) {
    // Wine shows the Unix root as drive Z:.
    std::wstring path = L"Z:";
    // The step through unsigned char keeps a byte from 0x80 up from being sign-extended: 0xE9
    // becomes 0x00E9, not 0xFFE9. For example, /opt/tools gives Z:\opt\tools.
    for (const char* c = unixPath; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}

std::wstring ToolPath(const wchar_t* fileName) {
    // The build passes the tools folder as a Unix path.
    return WindowsPathOf(QUILLMERE_TOOLS_DIR) + L"\\" + fileName;
}

std::wstring ScratchFolder() {
    static int serial = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so none is added here. The process id keeps
    // apart test programs running at the same time, and the serial keeps apart the folders of one
    // process.
    std::wstring folder = std::wstring(temp) + L"tray_tests_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                          std::to_wstring(++serial);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

std::wstring CopyProgram(const std::wstring& source, const std::wstring& folder, const wchar_t* fileName) {
    std::wstring target = folder + L"\\" + fileName;
    // FALSE lets the copy replace a file already at the target.
    CopyFileW(source.c_str(), target.c_str(), FALSE);
    return target;
}

// A file that cannot be opened reads as empty text. The waits below rely on this, as they poll
// logs the started program may not have created yet.
std::string ReadWholeFile(const std::wstring& path) {
    std::string text;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        fclose(file);
    }
    return text;
}

// Works on byte ranges and not by locale, so the bytes of non-ASCII characters pass through
// unchanged.
std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string Narrow(const std::wstring& text, UINT codePage) {
    // The length -1 makes the size count the terminator: L"ab" gives 3, and the resize below cuts
    // the result back to 2. If the conversion fails, size is 0, the second call writes nothing and
    // the result is empty.
    int size = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), -1, &result[0], size, nullptr, nullptr);
    result.resize(strlen(result.c_str()));
    return result;
}

bool ChildProgram::Start(const std::wstring& exe, const std::vector<std::wstring>& arguments,
                         const std::wstring& workingFolder) {
    return StartCommandLine(exe, CommandLine(exe, arguments), workingFolder);
}

bool ChildProgram::StartCommandLine(const std::wstring& exe, std::wstring commandLine,
                                    const std::wstring& workingFolder) {
    // Ends and releases a program started earlier, since info_ holds one process and its handles
    // would be lost when overwritten.
    Kill();
    // No standard handles, as the desktop starts a program: Wine would
    // otherwise hand it this test's, and the program would write its
    // messages there instead of showing them.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // CreateProcessW may write into the command line, which is why it needs a buffer of its own
    // and the parameter is taken by value.
    return CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info_) != FALSE;
}

bool ChildProgram::StartByWineLoader(const std::wstring& exe, const std::vector<std::wstring>& arguments) {
    Kill();
    // The build's Wine wrapper, a shell script beside the tools folder: Wine
    // runs a file that is no Windows program as a Unix one.
    const std::wstring loader = WindowsPathOf(QUILLMERE_TOOLS_DIR) + L"\\..\\wine_run.sh";
    std::vector<std::wstring> loaderArguments = {exe};
    loaderArguments.insert(loaderArguments.end(), arguments.begin(), arguments.end());
    std::wstring commandLine = CommandLine(loader, loaderArguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Kept apart from info_, because this describes the wrapper and not the wanted program. Until
    // Adopt, ProcessId() is 0, Running() is false and WaitForExit() returns true at once.
    PROCESS_INFORMATION unixProcess = {};
    return CreateProcessW(loader.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &unixProcess) != FALSE;
}

bool ChildProgram::Adopt(DWORD processId) {
    Kill();
    // The rights match the later calls: terminate for Kill, synchronize for the waits, query for
    // ExitCode.
    info_.hProcess = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    info_.dwProcessId = info_.hProcess ? processId : 0;
    return info_.hProcess != nullptr;
}

// The final Kill also releases the handles of a program that closed by itself. Afterwards
// ExitCode() no longer knows the process, so a test that wants the code must use WaitForExit and
// read it first.
void ChildProgram::Close(HWND window) {
    if (!info_.hProcess) return;
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(info_.hProcess, 5000);
    Kill();
}

void ChildProgram::Kill() {
    if (!info_.hProcess) return;
    // A wait of 0 ms merely asks whether the process has already ended. The wait after
    // TerminateProcess is needed because that call returns before the process is gone.
    if (WaitForSingleObject(info_.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    // An adopted process has no thread handle.
    if (info_.hThread) CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
    // Clearing the handles makes a further Kill, such as the destructor's, do nothing.
    info_ = {};
}

// Having no process counts as having exited.
bool ChildProgram::WaitForExit(DWORD timeoutMs) {
    return !info_.hProcess || WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

DWORD ChildProgram::ExitCode() const {
    // This value also comes back when no process is held, so it does not prove that one is
    // running.
    DWORD code = STILL_ACTIVE;
    if (info_.hProcess) GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

bool ChildProgram::Running() const {
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool TrayHost::Start(const std::wstring& logPath, const std::vector<std::wstring>& options) {
    logPath_ = logPath;
    // An old log could hold a "ready" from an earlier run and end the wait below too soon.
    DeleteFileW(logPath.c_str());
    std::vector<std::wstring> arguments = {L"--log", logPath};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const bool settings = std::find(options.begin(), options.end(), L"--settings") != options.end();
    statePath_.clear();
    if (settings) {
        // Keeps the folder with its backslash: C:\t\a.log gives C:\t\host.txt. Without a
        // backslash, npos + 1 wraps to 0 and the bare name host.txt remains.
        statePath_ = logPath.substr(0, logPath.find_last_of(L'\\') + 1) + L"host.txt";
        DeleteFileW(statePath_.c_str());
        arguments.insert(arguments.end(), {L"--state", statePath_});
    }
    if (!program_.Start(ToolPath(L"tray_host.exe"), arguments)) return false;
    const bool withToolbar = !settings && std::find(options.begin(), options.end(), L"--no-toolbar") == options.end();
    // Kept apart from the wait's own result, because the wait also ends when the host has died,
    // and that must count as failure.
    bool ready = false;
    gui::WaitFor([&] {
        // The free functions below reach the host through this same FindWindowA call, so it must
        // find this host's window and not another program's of that class.
        HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
        // The host logs "ready" once all its windows exist.
        ready = tray && tray == Tray() && FindWindowExA(tray, nullptr, "TrayNotifyWnd", nullptr) &&
                (!withToolbar || HostToolbar()) && (logPath.empty() || Log().find("ready") != std::string::npos);
        return ready || !program_.Running();
    }, ProgramTimeout);
    return ready;
}

void TrayHost::Stop() {
    program_.Close(Tray());
}

// Goes through all top-level windows of the class, as several processes may have one. The test for
// owner 0 matters because ProcessId() is also 0 when no host runs, and a window that has just
// vanished would otherwise match.
HWND TrayHost::Tray() const {
    for (HWND tray = FindWindowExA(nullptr, nullptr, "Shell_TrayWnd", nullptr); tray;
         tray = FindWindowExA(nullptr, tray, "Shell_TrayWnd", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(tray, &owner);
        if (owner != 0 && owner == program_.ProcessId()) return tray;
    }
    return nullptr;
}

// Searches the whole log each time, so text logged earlier in the run satisfies it at once.
bool TrayHost::WaitForLog(const std::string& text) const {
    return gui::WaitFor([&] { return Log().find(text) != std::string::npos; }, ProgramTimeout);
}

std::vector<HostIconState> TrayHost::Icons() const {
    std::vector<HostIconState> icons;
    // Without --settings the path is empty, which gives no lines and so no icons.
    std::istringstream lines(ReadWholeFile(statePath_));
    std::string line;
    while (std::getline(lines, line)) {
        HostIconState icon;
        unsigned hWnd = 0, uID = 0;
        unsigned long long key = 0;
        char hidden[8] = {}, place[16] = {};
        // A line that does not fill all five fields is skipped. The widths 7 and 15 leave room for
        // the terminator in the two buffers.
        if (sscanf(line.c_str(), "icon hwnd=0x%X uID=%u key=%llu hidden=%7s place=%15s", &hWnd, &uID, &key, hidden,
                   place) != 5)
            continue;
        icon.hWnd = hWnd;
        icon.uID = uID;
        icon.key = key;
        icon.hidden = std::string(hidden) == "yes";
        icon.place = place;
        // The tip is cut from the line by hand because %s would stop at its first space; 5 is the
        // length of " tip=".
        const size_t tip = line.find(" tip=");
        if (tip != std::string::npos) icon.tip = line.substr(tip + 5);
        icons.push_back(icon);
    }
    return icons;
}

// Leaves `found` untouched when it returns false.
bool TrayHost::FindIcon(uint32_t owner, uint32_t uID, HostIconState& found) const {
    for (const HostIconState& icon : Icons()) {
        if (icon.hWnd == owner && icon.uID == uID) {
            found = icon;
            return true;
        }
    }
    return false;
}

// Reads the state file afresh on each try, so `check` may run many times and should have no
// lasting effects.
bool TrayHost::WaitForIcon(uint32_t owner, uint32_t uID, const std::function<bool(const HostIconState&)>& check) const {
    return gui::WaitFor([&] {
        HostIconState icon;
        return FindIcon(owner, uID, icon) && check(icon);
    }, ProgramTimeout);
}

bool DemoIcons::Start(const std::wstring& exe, const std::wstring& logPath, const std::vector<std::wstring>& tips,
                      uint32_t callbackMessage, uint32_t firstId, const std::vector<std::wstring>& options) {
    logPath_ = logPath;
    DeleteFileW(logPath.c_str());
    // Numbers go over in decimal: 0x8001 is passed as 32769, which demo_icons reads back with base
    // 0.
    std::vector<std::wstring> arguments = {L"--log", logPath, L"--callback", std::to_wstring(callbackMessage),
                                           L"--first-id", std::to_wstring(firstId)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), tips.begin(), tips.end());
    const bool byLoader = exe.size() >= MAX_PATH;
    const bool started = byLoader ? program_.StartByWineLoader(exe, arguments) : program_.Start(exe, arguments);
    // The program logs this line after adding its icons, so their "add" lines are in the log by
    // now.
    if (!started || !WaitForLog("ready hwnd=")) return false;
    const std::string log = Log();
    unsigned window = 0;
    unsigned long processId = 0;
    sscanf(log.c_str() + log.find("ready hwnd="), "ready hwnd=0x%X pid=%lu", &window, &processId);
    // The log holds the handle's low 32 bits. Sign extension restores a 64-bit handle as Windows
    // defines it: 0x0001002A stays the same, while 0xFFFF0001 gets its upper half filled with
    // ones.
    window_ = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(window)));
    return window != 0 && (!byLoader || program_.Adopt(processId));
}

void DemoIcons::ReAdd() {
    // The answer is not looked at, since the window procedure returns 0 either way; whether the
    // adds worked stands in the log.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window_, DemoIconsReAddMessage, 0, 0, SMTO_ABORTIFHUNG, 15000, &answer);
}

// An index with no icon changes nothing and shows up in the program's log as "no such icon".
void DemoIcons::ChangeTip(int index) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window_, DemoIconsChangeTipMessage, index, 0, SMTO_ABORTIFHUNG, 15000, &answer);
}

bool DemoIcons::WaitForLog(const std::string& text) const {
    return gui::WaitFor([&] { return Log().find(text) != std::string::npos; }, ProgramTimeout);
}

bool DemoIcons::WaitForCallback(uint32_t uID, uint32_t mouseMessage) const {
    char line[64];
    // Must match the format demo_icons logs: uID 1 with WM_LBUTTONDOWN gives "callback uID=1
    // mouse=0x201". The longest possible line is 40 characters.
    std::snprintf(line, sizeof line, "callback uID=%u mouse=0x%X", unsigned(uID), unsigned(mouseMessage));
    return WaitForLog(line);
}

HWND HostToolbar() {
    HWND window = FindWindowA("Shell_TrayWnd", nullptr);
    // Each step needs its test, because FindWindowExA with a null parent searches the top-level
    // windows instead of failing.
    if (window) window = FindWindowExA(window, nullptr, "TrayNotifyWnd", nullptr);
    if (window) window = FindWindowExA(window, nullptr, "SysPager", nullptr);
    if (window) window = FindWindowExA(window, nullptr, "ToolbarWindow32", nullptr);
    return window;
}

int HostButtonCount() {
    HWND toolbar = HostToolbar();
    // TB_BUTTONCOUNT carries no pointers, so it can be sent to another process as it is.
    return toolbar ? static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0)) : -1;
}

HWND HostOverflowToolbar() {
    // The overflow window is a top-level window of its own, so it is not looked for below
    // "Shell_TrayWnd".
    HWND window = FindWindowA("NotifyIconOverflowWindow", nullptr);
    return window ? FindWindowExA(window, nullptr, "ToolbarWindow32", nullptr) : nullptr;
}

int HostOverflowButtonCount() {
    HWND toolbar = HostOverflowToolbar();
    return toolbar ? static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0)) : -1;
}

bool HostClick(uint32_t owner, uint32_t uID, uint32_t mouseMessage) {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    TrayHostClick click = {owner, uID, mouseMessage};
    COPYDATASTRUCT data = {TrayHostClickRequest, sizeof click, &click};
    // Sent without a time-out, unlike the requests below: it returns when the host has answered.
    // The click record on the stack therefore lives long enough.
    return tray && SendMessageW(tray, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
}

bool HostSetRefuse(bool on) {
    // The payload is a 32-bit 1 or 0, not a bool.
    const uint32_t value = on ? 1 : 0;
    return SendHostRequest(FindWindowA("Shell_TrayWnd", nullptr), TrayHostSetRefuseRequest, &value, sizeof value);
}

bool HostRestart() {
    HWND before = FindWindowA("Shell_TrayWnd", nullptr);
    // The host answers once its new windows exist.
    if (!SendHostRequest(before, TrayHostRestartRequest, nullptr, 0)) return false;
    // Looked up again because the restart replaces the window; finding the old handle here means
    // that it did not, and gives false.
    HWND after = FindWindowA("Shell_TrayWnd", nullptr);
    return after && after != before && FindWindowExA(after, nullptr, "TrayNotifyWnd", nullptr);
}

// While the host is frozen, other requests can take up to the 15 s of SendHostRequest and come
// back false.
bool HostFreeze(uint32_t ms) {
    return SendHostRequest(FindWindowA("Shell_TrayWnd", nullptr), TrayHostFreezeRequest, &ms, sizeof ms);
}

}  // namespace traytest
