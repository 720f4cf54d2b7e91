// Starting and stopping the notification-area host and the demo icon programs
// from a Windows test or benchmark, and talking to the host.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace traytest {

// The callback message demo icons are given unless a test chooses another.
constexpr uint32_t DemoCallbackMessage = 0x8001;

// The Windows path (drive Z: under Wine) of a Unix path the build passes in.
std::wstring WindowsPathOf(const char* unixPath);
// Windows path of a program built into the tools folder, e.g. L"tray_host.exe".
std::wstring ToolPath(const wchar_t* fileName);
// A fresh folder of this process under the temporary folder.
std::wstring ScratchFolder();
// Copies `source` to `folder`\`fileName`; returns the copy's path.
std::wstring CopyProgram(const std::wstring& source, const std::wstring& folder, const wchar_t* fileName);
std::string ReadWholeFile(const std::wstring& path);
// Lower-cased copy of ASCII letters; enough to compare Wine's paths.
std::string AsciiLower(std::string text);
std::string Narrow(const std::wstring& text, UINT codePage = CP_ACP);

// A started program, stopped by its process handle when the object goes.
class ChildProgram {
public:
    ChildProgram() = default;
    ~ChildProgram() { Kill(); }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Starts `exe` in `workingFolder` (empty: this process's).
    bool Start(const std::wstring& exe, const std::vector<std::wstring>& arguments,
               const std::wstring& workingFolder = std::wstring());
    // Starts `exe` through Wine's loader, as a Unix shell starts a program:
    // Wine's CreateProcess cuts the path of the program it starts at
    // MAX_PATH, its loader does not. The process is not known until Adopt.
    bool StartByWineLoader(const std::wstring& exe, const std::vector<std::wstring>& arguments);
    // Takes the running process `processId` as this program.
    bool Adopt(DWORD processId);
    // Starts `exe` with exactly `commandLine`, its own path included, as a
    // shortcut or the system's Run key would.
    bool StartCommandLine(const std::wstring& exe, std::wstring commandLine,
                          const std::wstring& workingFolder = std::wstring());
    // Posts WM_CLOSE to `window` and waits for the exit; kills after 5 s.
    void Close(HWND window);
    // Ends the process at once, as a crash would, and waits for it.
    void Kill();
    // Waits for the process to end by itself; false on time-out.
    bool WaitForExit(DWORD timeoutMs);
    // The exit code of a process that has ended; STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    bool Running() const;
    DWORD ProcessId() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_ = {};
};

// One icon the host holds in its --settings mode, as its state file says.
struct HostIconState {
    uint32_t hWnd = 0;
    uint32_t uID = 0;
    uint64_t key = 0;        // its key under the shell's NotifyIconSettings
    bool hidden = false;     // NIS_HIDDEN
    std::string place;       // "taskbar", "overflow" or "unset"
    std::string tip;         // the current tooltip, UTF-8
};

// The notification-area host, with its log.
class TrayHost {
public:
    // Starts the host with extra host options (e.g. {L"--overflow-after", L"1"})
    // and waits until its windows are up and its "Shell_TrayWnd" is the newest.
    // With --settings the host keeps its state file host.txt beside the log.
    bool Start(const std::wstring& logPath, const std::vector<std::wstring>& options = {});
    void Stop();
    // The host's "Shell_TrayWnd" as it is now: a restart makes a new one.
    HWND Tray() const;
    DWORD ProcessId() const { return program_.ProcessId(); }
    std::string Log() const { return ReadWholeFile(logPath_); }
    // Waits up to 15 s for `text` to appear in the log.
    bool WaitForLog(const std::string& text) const;
    // --settings: the icons the host holds now.
    std::vector<HostIconState> Icons() const;
    // --settings: the held icon of `owner` and `uID`; false when there is none.
    bool FindIcon(uint32_t owner, uint32_t uID, HostIconState& icon) const;
    // --settings: waits up to 15 s until that icon is held and `check` holds for it.
    bool WaitForIcon(uint32_t owner, uint32_t uID, const std::function<bool(const HostIconState&)>& check) const;

private:
    ChildProgram program_;
    std::wstring logPath_;
    std::wstring statePath_;
};

// A demo icon program with its icons added.
class DemoIcons {
public:
    // Starts `exe` with the tips and waits until it has added its icons.
    // `options` go before the tips, e.g. {L"--ignore-taskbar-created"}. An
    // `exe` whose path is MAX_PATH or longer is started by Wine's loader.
    bool Start(const std::wstring& exe, const std::wstring& logPath, const std::vector<std::wstring>& tips,
               uint32_t callbackMessage = DemoCallbackMessage, uint32_t firstId = 1,
               const std::vector<std::wstring>& options = {});
    void Close() { program_.Close(window_); }
    // Makes the program add all its icons again ("readd" and one "add" line
    // each in its log); returns once it has.
    void ReAdd();
    // Makes the program change the tooltip of its icon `index` (0 for the
    // first tip) to "<tip> #n", n counting that icon's changes from 1
    // ("modify uID=.. tip=.. -> ok|failed" in its log); returns once it has.
    void ChangeTip(int index);
    void Kill() { program_.Kill(); }
    HWND Window() const { return window_; }
    uint32_t Window32() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window_)); }
    std::string Log() const { return ReadWholeFile(logPath_); }
    // Waits up to 15 s for `text` to appear in the log.
    bool WaitForLog(const std::string& text) const;
    // Waits up to 15 s for the program to log that its icon `uID` called it
    // back with the mouse message `mouseMessage` (WM_LBUTTONDOWN...).
    bool WaitForCallback(uint32_t uID, uint32_t mouseMessage) const;

private:
    ChildProgram program_;
    std::wstring logPath_;
    HWND window_ = nullptr;
};

// The host's toolbar (the newest "Shell_TrayWnd"'s), or null.
HWND HostToolbar();
// Buttons of the host's toolbar; -1 when there is no toolbar (--no-toolbar).
int HostButtonCount();
// The toolbar of the host's overflow window (--overflow-after), or null.
HWND HostOverflowToolbar();
// Buttons of the overflow toolbar; -1 when there is none.
int HostOverflowButtonCount();
// Asks the host to click an icon; true when the host holds it.
bool HostClick(uint32_t owner, uint32_t uID, uint32_t mouseMessage);
// Switches the host's refusing of every add, modify and delete on or off;
// true when the host took it.
bool HostSetRefuse(bool on);
// Makes the host restart as the shell does after a crash: every icon dropped,
// new windows, "TaskbarCreated" broadcast. True once the new "Shell_TrayWnd"
// and its children exist (TrayHost::Tray() then finds the new one).
bool HostRestart();
// Makes the host stop answering anything for `ms`, as a hung shell does;
// returns at once, true when the host took it.
bool HostFreeze(uint32_t ms);

}  // namespace traytest
