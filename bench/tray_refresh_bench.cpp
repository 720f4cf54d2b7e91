// Benchmark of the refresh cycle: the notification-area host holds 100 icons
// of 10 programs; measures the time and the CPU time per refresh and the
// process's handle, GDI and USER object counts over 600 refreshes, which must
// stay flat. A refresh is the program's own: the icon manager's look on its
// shell worker, run to its end.
//
// Run on an X display under Wine, e.g. from the build folder:
//   ../tests/gui/display.sh start gui-bench
//   LC_ALL=zh_CN.UTF-8 ../tests/gui/with_display.sh gui-bench ./wine_run.sh bench/tray_refresh_bench.exe
//   ../tests/gui/display.sh stop gui-bench
// Exit code 1 when a count grew, a refresh did not run to its end or the
// table did not hold the 100 icons.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/recording_view.h"
#include "tests/gui/tray_test_programs.h"
#include "trayicons/shell/common/running_processes.h"
#include "trayicons/shell/system_notification_area.h"

using namespace traytest;

namespace {

constexpr int Programs = 10;
constexpr int IconsPerProgram = 10;
constexpr int Refreshes = 600;

struct Counts {
    DWORD handles = 0, gdi = 0, user = 0;
};

// Handles of this process from the system's handle list; Wine answers
// GetProcessHandleCount with 0, but keeps that list.
DWORD HandlesInSystemList() {
    struct Entry {
        ULONG ownerPid;
        BYTE objectType;
        BYTE flags;
        USHORT value;
        void* object;
        ULONG access;
    };
    struct List {
        ULONG count;
        Entry entries[1];
    };
    using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    static const auto query =
        reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return 0;
    std::vector<BYTE> buffer(1 << 16);
    ULONG needed = 0;
    LONG status;
    while ((status = query(16 /* handle information */, buffer.data(), ULONG(buffer.size()), &needed)) ==
           LONG(0xC0000004))
        buffer.resize(buffer.size() * 2);
    if (status != 0) return 0;
    const List* list = reinterpret_cast<const List*>(buffer.data());
    DWORD mine = 0;
    for (ULONG i = 0; i < list->count; ++i) mine += list->entries[i].ownerPid == GetCurrentProcessId();
    return mine;
}

// Live GDI objects of this process found by their handle index; Wine answers
// GetGuiResources with 0 but accepts a GDI handle's bare index.
DWORD GdiObjectsByIndex() {
    DWORD count = 0;
    for (uintptr_t index = 1; index <= 0xFFFF; ++index)
        count += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
    return count;
}

Counts CurrentCounts() {
    Counts counts;
    GetProcessHandleCount(GetCurrentProcess(), &counts.handles);
    if (counts.handles == 0) counts.handles = HandlesInSystemList();
    counts.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (counts.gdi == 0) counts.gdi = GdiObjectsByIndex();
    counts.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return counts;
}

// Kernel and user time of this process, in 100 ns units.
uint64_t ProcessCpuTime() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return (uint64_t(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
           (uint64_t(user.dwHighDateTime) << 32 | user.dwLowDateTime);
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

}  // namespace

int main() {
    const std::wstring folder = ScratchFolder();
    TrayHost host;
    if (!host.Start(folder + L"\\host.log")) {
        fprintf(stderr, "the notification-area host did not come up\n");
        return 2;
    }
    std::vector<std::unique_ptr<DemoIcons>> owners;
    for (int p = 0; p < Programs; ++p) {
        const std::wstring name = L"bench_owner_" + std::to_wstring(p) + L".exe";
        std::vector<std::wstring> tips;
        for (int i = 0; i < IconsPerProgram; ++i)
            tips.push_back(L"program " + std::to_wstring(p) + L" icon " + std::to_wstring(i) + L" 提示");
        owners.push_back(std::make_unique<DemoIcons>());
        if (!owners.back()->Start(CopyProgram(ToolPath(L"demo_icons.exe"), folder, name.c_str()),
                                  folder + L"\\owner" + std::to_wstring(p) + L".log", tips)) {
            fprintf(stderr, "demo program %d did not start\n", p);
            return 2;
        }
    }

    RecordingView view;
    IconManager manager(std::make_shared<SystemNotificationArea>(), view, [] {});
    // Saves go to the scratch folder, not to the working directory.
    manager.Load(Narrow(folder) + "\\" + StateFileName);
    const TrayIconStateTable& table = manager.Table();
    int unfinished = 0;   // refreshes that did not run to their end
    for (int i = 0; i < 5; ++i) unfinished += !SettledRefresh(manager, view);   // warm-up: first fallback icons, caches
    const Counts before = CurrentCounts();
    printf("host buttons %d, records %zu, running processes %zu\n", HostButtonCount(), table.Count(),
           table.RunningPaths().size());
    printf("before: handles %lu, GDI objects %lu, USER objects %lu\n", before.handles, before.gdi, before.user);

    std::vector<double> times;
    times.reserve(Refreshes);
    Counts counts = before;
    uint64_t cpuInRefreshes = 0;   // kernel and user time, in 100 ns units
    uint64_t blockStart = ProcessCpuTime();
    for (int i = 1; i <= Refreshes; ++i) {
        LARGE_INTEGER start, end;
        const int looks = view.looks;
        QueryPerformanceCounter(&start);
        manager.Refresh();
        const bool settled = manager.Settle(std::chrono::seconds(10));
        QueryPerformanceCounter(&end);
        times.push_back(Seconds(start, end));
        unfinished += !settled || view.looks != looks + 1;
        if (i % 100 == 0) {
            // The counting itself is left out of the CPU time.
            cpuInRefreshes += ProcessCpuTime() - blockStart;
            counts = CurrentCounts();
            printf("after %3d refreshes: handles %lu, GDI objects %lu, USER objects %lu\n", i, counts.handles,
                   counts.gdi, counts.user);
            blockStart = ProcessCpuTime();
        }
    }
    std::vector<double> listTimes;
    for (int i = 0; i < 50; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        RunningProcesses processes;   // a fresh one: every path read, as at the first look
        std::vector<std::string> running;
        processes.List(running);
        QueryPerformanceCounter(&end);
        listTimes.push_back(Seconds(start, end));
    }
    std::sort(listTimes.begin(), listTimes.end());
    printf("process list of %zu processes alone: median %.3f ms\n", table.RunningPaths().size(),
           1000 * listTimes[listTimes.size() / 2]);

    std::sort(times.begin(), times.end());
    double total = 0;
    for (double t : times) total += t;
    printf("refresh of %zu records: mean %.3f ms, median %.3f ms, min %.3f ms, max %.3f ms\n", table.Count(),
           1000 * total / times.size(), 1000 * times[times.size() / 2], 1000 * times.front(), 1000 * times.back());
    printf("CPU time of this process per refresh: %.3f ms\n", double(cpuInRefreshes) / 1e4 / Refreshes);

    const bool flat = counts.handles <= before.handles && counts.gdi <= before.gdi && counts.user <= before.user;
    const bool complete = table.Count() == size_t(Programs * IconsPerProgram);
    printf("counts %s; table %s\n", flat ? "flat" : "GREW", complete ? "complete" : "INCOMPLETE");
    if (unfinished > 0) printf("%d refreshes did not run to their end\n", unfinished);

    for (auto& owner : owners) owner->Close();
    host.Stop();
    return flat && complete && unfinished == 0 ? 0 : 1;
}
