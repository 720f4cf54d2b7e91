// Measures formatting, saving and loading the state file at growing sizes,
// for records that all differ, for copies of one record (which loading
// merges), and for records whose texts are UTF-8 too (which loading must
// tell from an editor's UTF-8: on a single-byte code page it reads the file
// twice to find it is the program's own, on 936 it reads it as UTF-8 and
// compares it with the copy kept at the first load): the median of a few
// runs in ms and records per second. Prints; asserts nothing.
//
//   state_file_bench [--acp N] [DIRECTORY]   (files are made there and removed)
#include "platform/text_services.h"
#include "trayicons/model/tray_icon_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Runs = 5;

struct Timing {
    double median;
    double best;   // on a shared machine the steadier figure
};

template <typename Action>
Timing Measure(Action action) {
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const auto start = Clock::now();
        action();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

enum class Kind { Different, Identical, Utf8Too };

// Texts in GBK, which are characters of code page 1252 too; or texts that
// are UTF-8 as well as GBK (茅) and 1252 ("Ã©").
void FillTable(TrayIconStateTable& table, int records, Kind kind) {
    table.Empty();
    const std::string folder = kind == Kind::Utf8Too ? "\xC3\xA9" : "\xB3\xCC\xD0\xF2";
    const std::string tips = kind == Kind::Utf8Too ? "\xC3\xA9\xC3\xA9" : "\xD2\xF4\xC1\xBF\xA3\xBA";
    for (int i = 0; i < records; ++i) {
        const int n = kind == Kind::Identical ? 0 : i;
        TrayIconState state;
        state.path = "C:\\Program Files\\" + folder + "\\app" + std::to_string(n) + ".exe";
        state.tips = tips + " 50% & <ok> " + std::to_string(i);
        state.bShow = i % 3 != 0;
        state.hWnd = 0x10000u + unsigned(n);
        state.hIcon = 0x20000u + unsigned(i);
        state.uID = unsigned(n);
        state.uCallbackMessage = 0x400;
        table.Append(state);
    }
}

void PrintRow(const char* operation, const char* kind, int records, Timing timing, size_t bytes) {
    std::printf("%-6s %-10s %8d %12zu %10.2f %10.2f %14.0f\n", operation, kind, records, bytes, timing.median,
                timing.best, double(records) / (timing.median / 1000));
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    int arg = 1;
    if (argc > 2 && std::strcmp(argv[1], "--acp") == 0) {
        textsvc::SetAnsiCodePage(unsigned(std::atoi(argv[2])));
        arg = 3;
    }
    const fs::path dir = arg < argc ? fs::path(argv[arg]) : fs::temp_directory_path() / "quillmere_state_file_bench";
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);   // the state file lives in the working directory

    std::printf("ANSI code page %u, median of %d runs\n", textsvc::AnsiCodePage(), Runs);
    std::printf("%-6s %-10s %8s %12s %10s %10s %14s\n", "", "records", "count", "file bytes", "median ms", "best ms",
                "records/s");
    for (const Kind filled : {Kind::Different, Kind::Identical, Kind::Utf8Too}) {
        const char* kind = filled == Kind::Different   ? "different"
                           : filled == Kind::Identical ? "identical"
                                                       : "UTF-8 too";
        for (int records : {10000, 100000, 200000}) {
            TrayIconStateTable table;
            FillTable(table, records, filled);
            size_t formatted = 0;
            const Timing format = Measure([&] { formatted += FormatStateFile(table).size(); });
            PrintRow("format", kind, records, format, formatted / Runs);
            bool saved = true;
            // FormatStateFile and the write that replaces the file (flushed to
            // the disk, so this row depends on the disk).
            const Timing save = Measure([&] { saved = table.SaveStateFile() && saved; });
            const size_t bytes = size_t(fs::file_size(StateFileName));
            PrintRow("save", kind, records, save, bytes);
            if (!saved) std::printf("  (the file could not be written)\n");

            TrayIconStateTable loaded;
            const Timing load = Measure([&] { loaded.LoadStateFile(); });
            PrintRow("load", kind, records, load, bytes);
            std::printf("  loaded %zu record(s)\n", loaded.Count());
        }
    }
    std::remove(StateFileName);
    // The copies that loading kept aside.
    const std::string kept = std::string(StateFileName) + ".repaired-";
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().compare(0, kept.size(), kept) == 0) fs::remove(entry.path());
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove(dir, ignored);
    return 0;
}
