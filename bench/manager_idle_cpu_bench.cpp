// Benchmark of the program at rest: the notification-area host holds 100
// icons of 10 programs (then 500 of 50), nothing changes, and TestQuillmere
// refreshes once a second. Measures, from outside, the CPU time its process
// uses over 30 s (and the host's, which answers the reader's toolbar
// messages or probes) as a share of one core.
//
// Run on an X display under Wine, e.g. from the build folder:
//   ../tests/gui/display.sh start gui-bench
//   LC_ALL=zh_CN.UTF-8 ../tests/gui/with_display.sh gui-bench ./wine_run.sh bench/manager_idle_cpu_bench.exe
//       [--program UNIX_PATH] [--settings] [SECONDS [PROGRAMS...]]
// (--program: another build of TestQuillmere.exe, to compare; --settings: the
// host without a toolbar, keeping the shell's icon settings keys, so that the
// settings reader is measured; PROGRAMS: the cases' numbers of programs, 10
// and 50 by default.)
//   ../tests/gui/display.sh stop gui-bench
// Exit code 1 when the window did not list every icon.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/gui/gui_driver.h"
#include "tests/gui/tray_test_programs.h"

using namespace traytest;

namespace {

constexpr int IconsPerProgram = 10;
constexpr DWORD SettleMs = 5000;   // the first refreshes choose images and fill caches
constexpr DWORD SetUpMs = 10 * 60 * 1000;

uint64_t Ticks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// Kernel and user time of a process, in 100 ns units: the sum over its
// threads, since Wine answers GetProcessTimes for another process with zeros
// but reads a thread's times from the system.
uint64_t CpuTime(DWORD processId) {
    HANDLE threads = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (threads == INVALID_HANDLE_VALUE) return 0;
    uint64_t total = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(threads, &entry); more; more = Thread32Next(threads, &entry)) {
        if (entry.th32OwnerProcessID != processId) continue;
        HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        FILETIME created, exited, kernel, user;
        if (thread && GetThreadTimes(thread, &created, &exited, &kernel, &user)) total += Ticks(kernel) + Ticks(user);
        if (thread) CloseHandle(thread);
    }
    CloseHandle(threads);
    return total;
}

uint64_t Now() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return Ticks(now);
}

int ListRows(HWND list) {
    DWORD_PTR rows = 0;
    SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 10000, &rows);
    return int(rows);
}

// The icons the host holds: its buttons, or with --settings its state file's lines.
int HostIcons(const TrayHost& host, bool settings) {
    return settings ? int(host.Icons().size()) : HostButtonCount();
}

// One case: `programs` owners with 10 icons each, the manager started on
// them, then `seconds` of rest measured. False when it never listed them all.
bool MeasureAtRest(const std::wstring& program, const std::wstring& folder, int programs, DWORD seconds,
                   bool settings) {
    TrayHost host;
    if (!host.Start(folder + L"\\host.log", settings ? std::vector<std::wstring>{L"--settings"}
                                                       : std::vector<std::wstring>{})) {
        fprintf(stderr, "the notification-area host did not come up\n");
        return false;
    }
    std::vector<std::unique_ptr<DemoIcons>> owners;
    const DWORD setUpStart = GetTickCount();
    for (int p = 0; p < programs; ++p) {
        const std::wstring name = L"idle_owner_" + std::to_wstring(p) + L".exe";
        std::vector<std::wstring> tips;
        for (int i = 0; i < IconsPerProgram; ++i)
            tips.push_back(L"program " + std::to_wstring(p) + L" icon " + std::to_wstring(i) + L" 提示");
        owners.push_back(std::make_unique<DemoIcons>());
        // The host's work per icon added grows with the icons it holds: with
        // hundreds, a program's icons take longer than Start waits for, so
        // the host's buttons are waited for instead.
        owners.back()->Start(CopyProgram(ToolPath(L"demo_icons.exe"), folder, name.c_str()),
                             folder + L"\\owner" + std::to_wstring(p) + L".log", tips);
        if (!gui::WaitFor([&] { return HostIcons(host, settings) == (p + 1) * IconsPerProgram; }, SetUpMs)) {
            fprintf(stderr, "demo program %d did not add its icons\n", p);
            return false;
        }
    }
    const int icons = programs * IconsPerProgram;
    printf("%d icons of %d programs are up after %lu s%s\n", HostIcons(host, settings), programs,
           (GetTickCount() - setUpStart) / 1000, settings ? " (no toolbar: the shell's icon settings)" : "");
    fflush(stdout);

    ChildProgram manager;
    if (!manager.Start(program, {}, folder)) return false;
    HWND window = gui::WaitForWindow(manager.ProcessId(), L"" MAIN_WINDOW_CLASS, L"", 60000);
    HWND list = window ? GetDlgItem(window, 1000) : nullptr;
    if (!list || !gui::WaitFor([&] { return ListRows(list) == icons; }, 60000)) {
        fprintf(stderr, "the window did not list the %d icons\n", icons);
        return false;
    }
    // The pointer away from the window, as when nobody uses it: resting on
    // the list it keeps a tooltip's timer running. Not to (0, 0): Wine takes
    // the pointer to be there until it moves, and would not move it.
    SetCursorPos(2, 2);
    Sleep(SettleMs);

    const uint64_t start = Now(), managerStart = CpuTime(manager.ProcessId()), hostStart = CpuTime(host.ProcessId());
    Sleep(seconds * 1000);
    const uint64_t wall = Now() - start;
    const uint64_t managerUsed = CpuTime(manager.ProcessId()) - managerStart;
    const uint64_t hostUsed = CpuTime(host.ProcessId()) - hostStart;
    const bool stillListed = ListRows(list) == icons;

    printf("%5d icons of %3d programs: manager %6.2f%% of one core (%6.1f ms per second), host %6.2f%%%s\n", icons,
           programs, 100.0 * double(managerUsed) / double(wall), 1000.0 * double(managerUsed) / double(wall),
           100.0 * double(hostUsed) / double(wall), stillListed ? "" : "  (ROWS CHANGED)");
    fflush(stdout);

    // Killed: each icon deleted would cost the host as much as each added.
    manager.Kill();
    for (auto& owner : owners) owner->Kill();
    host.Stop();
    return stillListed;
}

}  // namespace

int main(int argc, char** argv) {
    std::wstring program = WindowsPathOf(QUILLMERE_PROGRAM_PATH);
    int next = 1;
    bool settings = false;
    for (bool option = true; option && next < argc;) {
        option = false;
        if (next + 1 < argc && std::string(argv[next]) == "--program") {
            program = WindowsPathOf(argv[next + 1]);
            next += 2;
            option = true;
        } else if (std::string(argv[next]) == "--settings") {
            settings = true;
            ++next;
            option = true;
        }
    }
    const DWORD seconds = argc > next ? DWORD(atoi(argv[next])) : 30;
    std::vector<int> cases;
    for (int i = next + 1; i < argc; ++i) cases.push_back(atoi(argv[i]));
    if (cases.empty()) cases = {10, 50};
    printf("CPU time of the processes over %lu s of rest, after %lu ms of settling\n", seconds, SettleMs);
    int status = 0;
    for (int programs : cases) {
        if (!MeasureAtRest(program, ScratchFolder(), programs, seconds, settings)) status = 1;
    }
    return status;
}
