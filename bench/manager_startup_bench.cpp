// Benchmark of start-up with a large state file: TestQuillmere starts with
// 10,000, 100,000 and 200,000 hidden records of a running program (the owner
// of one live icon) and of a program that does not run; measures the time from
// starting the process to its window and to the list holding every row.
//
// Run on an X display under Wine with the notification-area host, e.g. from
// the build folder:
//   ../tests/gui/display.sh start gui-bench
//   LC_ALL=zh_CN.UTF-8 ../tests/gui/with_display.sh gui-bench ./wine_run.sh bench/manager_startup_bench.exe
//   ../tests/gui/display.sh stop gui-bench
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/gui/gui_driver.h"
#include "tests/gui/tray_test_programs.h"
#include "trayicons/model/tray_icon_state.h"

using namespace traytest;

namespace {

constexpr int Rounds = 3;

struct Times {
    double window = 0, rows = 0;
};

double MillisecondsSince(LARGE_INTEGER start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

bool WriteStateFile(const std::wstring& file, const std::string& path, uint32_t owner, uint32_t records) {
    TrayIconStateTable table;
    for (uint32_t i = 1; i <= records; ++i) {
        TrayIconState state;
        state.path = path;
        state.tips = "hidden icon " + std::to_string(i);
        state.hWnd = owner;
        state.uID = i;
        state.uCallbackMessage = 0x8001;
        table.Append(state);
    }
    const std::string text = FormatStateFile(table);
    FILE* out = _wfopen(file.c_str(), L"wb");
    if (!out) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

// One start: the time to the window and to every row; the program is then killed.
bool TimeStart(const std::wstring& program, const std::wstring& folder, uint32_t records, Times& times) {
    ChildProgram manager;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!manager.Start(program, {}, folder)) return false;
    HWND window = gui::WaitForWindow(manager.ProcessId(), L"" MAIN_WINDOW_CLASS, L"", 120000);
    if (!window) return false;
    times.window = MillisecondsSince(start);
    HWND list = GetDlgItem(window, 1000);
    const bool complete = gui::WaitFor([&] {
        DWORD_PTR rows = 0;
        SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 60000, &rows);
        return rows == records;
    }, 120000);
    times.rows = MillisecondsSince(start);
    manager.Kill();
    return complete;
}

}  // namespace

int main() {
    const std::wstring folder = ScratchFolder();
    TrayHost host;
    if (!host.Start(folder + L"\\host.log")) {
        fprintf(stderr, "the notification-area host did not come up\n");
        return 2;
    }
    const std::wstring ownerExe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"owner.exe");
    DemoIcons owner;
    if (!owner.Start(ownerExe, folder + L"\\owner.log", {L"live"})) {
        fprintf(stderr, "the demo owner did not start\n");
        return 2;
    }
    const std::wstring program = WindowsPathOf(QUILLMERE_PROGRAM_PATH);
    const std::wstring stateFile = folder + L"\\Quillmere.xml";

    printf("records  owner        window ms (median of %d)  all rows ms (median)\n", Rounds);
    int status = 0;
    for (uint32_t records : {10000u, 100000u, 200000u}) {
        for (bool running : {true, false}) {
            const std::string path = running ? Narrow(ownerExe) : "C:\\nowhere\\away.exe";
            if (!WriteStateFile(stateFile, path, running ? owner.Window32() : 0x7FFE0042, records)) return 2;
            std::vector<double> window, rows;
            for (int round = 0; round < Rounds; ++round) {
                Times times;
                if (!TimeStart(program, folder, records, times)) {
                    fprintf(stderr, "start with %u records did not complete\n", records);
                    status = 1;
                    break;
                }
                window.push_back(times.window);
                rows.push_back(times.rows);
            }
            if (window.empty()) continue;
            std::sort(window.begin(), window.end());
            std::sort(rows.begin(), rows.end());
            printf("%7u  %-11s  %10.0f                   %10.0f\n", records, running ? "running" : "not running",
                   window[window.size() / 2], rows[rows.size() / 2]);
        }
    }
    owner.Close();
    host.Stop();
    return status;
}
