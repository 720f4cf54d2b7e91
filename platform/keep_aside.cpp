#include "platform/keep_aside.h"

#include "platform/file_error.h"
#include "platform/file_moves.h"
#include "platform/folder_files.h"
#include "platform/open_for_reading.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace filesys {

namespace {

// Names tried after the plain one before giving up: far more than seconds
// could bring together.
constexpr int MostSuffixes = 999;

// Whether two files hold the same bytes; false when either cannot be read.
bool SameBytes(const std::string& a, const std::string& b) {
    std::FILE* first = OpenForReading(a.c_str());
    std::FILE* second = first ? OpenForReading(b.c_str()) : nullptr;
    bool same = second != nullptr;
    std::vector<char> bytesA(65536), bytesB(65536);
    while (same) {
        const size_t countA = std::fread(bytesA.data(), 1, bytesA.size(), first);
        const size_t countB = std::fread(bytesB.data(), 1, bytesB.size(), second);
        same = countA == countB && std::memcmp(bytesA.data(), bytesB.data(), countA) == 0 && !std::ferror(first) &&
               !std::ferror(second);
        if (countA < bytesA.size()) break;
    }
    if (second) std::fclose(second);
    if (first) std::fclose(first);
    return same;
}

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = "00000000-000000";
    if (const std::tm* parts = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", parts);
    return stamp;
}

}  // namespace

KeptFile KeepAside(const std::string& path, const char* label, KeepBy how, const std::string& namedAfter) {
    const std::string prefix = (namedAfter.empty() ? path : namedAfter) + "." + label + "-";
    KeptFile kept;
    // A copy of bytes kept before already keeps them: the file found doubtful
    // at every start until a save replaces it is kept once, not once a start.
    if (how == KeepBy::Copying) {
        for (const std::string& earlier : FilesStartingWith(prefix)) {
            if (!SameBytes(path, earlier)) continue;
            kept.path = earlier;
            return kept;
        }
    }
    const std::string base = prefix + LocalTimeStamp();
    for (int suffix = 1; suffix <= MostSuffixes; ++suffix) {
        const std::string target = suffix == 1 ? base : base + "-" + std::to_string(suffix);
        const bool done = how == KeepBy::Moving ? MoveWithoutReplacing(path.c_str(), target.c_str())
                                                : CopyWithoutReplacing(path.c_str(), target.c_str());
        if (done) {
            kept.path = target;
            kept.error = 0;   // a name taken before is no failure once another one served
            return kept;
        }
        kept.error = LastFileError();
        if (kept.error != ErrorAlreadyExists && kept.error != ErrorFileExists) return kept;
    }
    return kept;
}

}  // namespace filesys
