// Elsewhere a directory opens as a stream; refuse it as Windows does.
#include "platform/open_for_reading.h"

#include <sys/stat.h>

#include <cerrno>

namespace filesys {

std::FILE* OpenForReading(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    struct stat status;
    if (file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

}  // namespace filesys
