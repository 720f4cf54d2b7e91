#include "platform/keep_aside.h"

#include "platform/file_error.h"
#include "platform/file_moves.h"

#include <ctime>

namespace filesys {

namespace {

// Names tried after the plain one before giving up: far more than seconds
// could bring together.
constexpr int MostSuffixes = 999;

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = "00000000-000000";
    if (const std::tm* parts = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", parts);
    return stamp;
}

}  // namespace

KeptFile KeepAside(const std::string& path, const char* label, KeepBy how) {
    const std::string base = path + "." + label + "-" + LocalTimeStamp();
    KeptFile kept;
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
