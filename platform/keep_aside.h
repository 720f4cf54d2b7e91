// Keeping a file the program must not lose under a name of its own, beside it.
#pragma once

#include <string>

namespace filesys {

enum class KeepBy { Moving, Copying };

struct KeptFile {
    std::string path;     // where the file is kept; "" when it could not be
    unsigned error = 0;   // then the system's reason (platform/file_error.h)
};

// Keeps the file at `path` as "<path>.<label>-YYYYMMDD-HHMMSS" (local time)
// in the same folder, by moving or copying it. When that name is taken, "-2",
// "-3", ... are added: a file kept earlier is never replaced. A copy is not
// made again when a file kept under the same label holds the same bytes:
// that one is named. With `namedAfter`, the kept name is made from that path
// instead of `path`.
KeptFile KeepAside(const std::string& path, const char* label, KeepBy how, const std::string& namedAfter = "");

}  // namespace filesys
