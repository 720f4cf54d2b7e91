// Measures reading and converting document files and loading the state file:
// time per operation for growing sizes. Prints; asserts nothing.
//
//   document_file_bench [DIRECTORY]   (files are made there and removed)
#include "encoding/text_encoding.h"
#include "platform/text_services.h"
#include "trayicons/model/tray_icon_state.h"
#include "xml/read_text_file.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Keeps the shortest of the runs, since other load on the machine can only lengthen a run. `runs`
// must be at least 1, or the starting 1e300 comes back.
template <typename Action>
double BestOf(int runs, Action action) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        action();
        const double took = Milliseconds(start);
        if (took < best) best = took;
    }
    return best;
}

// Binary mode keeps line ends untranslated, so the file's size equals the byte count printed. The
// stream closes on return, before anything reads the file.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Refills one static table, so the reference holds this content only until the next call.
TrayIconStateTable& TableOf(int records) {
    static TrayIconStateTable table;
    table.Empty();
    for (int i = 0; i < records; ++i) {
        TrayIconState state;
        state.path = "C:\\Program Files\\\xB3\xCC\xD0\xF2\\app" + std::to_string(i) + ".exe";
        state.tips = "\xD2\xF4\xC1\xBF\xA3\xBA 50% & <ok>";
        // Every third record from 0 on is false: 34 of 100.
        state.bShow = i % 3 != 0;
        state.hWnd = 0x10000u + unsigned(i);
        state.hIcon = 0x20000u + unsigned(i);
        state.uID = unsigned(i);
        state.uCallbackMessage = 0x400;
        table.Append(state);
    }
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "quillmere_document_bench";
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    // LoadStateFile takes no path, so the working directory decides which file it finds.
    fs::current_path(dir);
    std::printf("ANSI code page %u\n", textsvc::AnsiCodePage());

    std::printf("%-34s %10s %12s %10s\n", "operation", "bytes", "ms (best)", "MB/s");
    for (int records : {100, 10000, 100000}) {
        const std::string file = FormatStateFile(TableOf(records));
        WriteFile(StateFileName, file);
        // Units of 2^20 bytes; 20 of them in 50 ms print as 20 / 0.05 = 400 MB/s.
        const double mb = double(file.size()) / (1 << 20);

        std::string text, log;
        const double read = BestOf(5, [&] { ReadTextFile(StateFileName, text, &log); });
        std::printf("%-34s %10zu %12.2f %10.1f\n", ("ReadTextFile, " + std::to_string(records) + " records").c_str(),
                    file.size(), read, mb / (read / 1000));

        TrayIconStateTable loaded;
        // `loaded` outlives the runs, so the second and third start with a table already used.
        const double load = BestOf(3, [&] { loaded.LoadStateFile(); });
        std::printf("%-34s %10zu %12.2f %10.1f\n", ("LoadStateFile, " + std::to_string(records) + " records").c_str(),
                    file.size(), load, mb / (load / 1000));

        const double toUtf8 = BestOf(5, [&] {
            TextConversion conversion("GB2312", file.data(), int32_t(file.size()));
            // The first call, without a buffer, gives the size to allocate; the second fills it.
            // Both passes and the allocation are timed.
            std::vector<char> out(size_t(conversion.ConvertText(nullptr, "UTF-8")));
            conversion.ConvertText(out.data());
        });
        std::printf("%-34s %10zu %12.2f %10.1f\n", "ConvertText GB2312 -> UTF-8", file.size(), toUtf8,
                    mb / (toUtf8 / 1000));
    }
    // The order matters: the file is removed by its relative name while its folder is still
    // current, and the folder is left before its own removal, which Windows refuses for a current
    // directory. fs::remove takes only an empty folder, so a given DIRECTORY with other files
    // stays, and that error is ignored.
    std::remove(StateFileName);
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove(dir, ignored);
    return 0;
}
